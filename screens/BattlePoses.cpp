#include "screens/BattlePoses.h"

#include <algorithm>
#include <string>

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "shared/Resources.h"

namespace {

constexpr int32_t kCell = 48;
constexpr int32_t kStripWidth = 3 * kCell;
const std::string kFloatTemplate = "BattleCharSet/Float_Template.png";

// Pose p of an animation set, in the order of its pose list.
const BattlePose* poseRecord(int32_t setId, int32_t pose) {
    auto* set = recordOf<BattleAnimationSet>(*hostObjects().battleAnimationDatabase, setId);
    if (set == nullptr || pose < 0 || pose >= listCount(set->poses)) return nullptr;
    return static_cast<const BattlePose*>(set->poses->list->records[pose]);
}

std::string sheetPath(const BattlePose& pose) { return "BattleCharSet/" + textOf(pose.sheetFile) + ".png"; }

// Copies a block of the source (colour index 0 left out) to (x, y) of the
// target, cut to the part that lies inside both: rows and columns of the
// block outside the source leave the target's pixels as they are.
void copyBlock(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int64_t srcY, int32_t width,
               int32_t height) {
    if (!imageUsable(target) || !imageUsable(source)) return;
    const int64_t left = std::max<int64_t>({0, srcX, int64_t{srcX} - x});
    const int64_t top = std::max<int64_t>({0, srcY, srcY - y});
    const int64_t right = std::min<int64_t>({int64_t{srcX} + width, source->width, int64_t{srcX} - x + target->width});
    const int64_t bottom = std::min<int64_t>({srcY + height, source->height, srcY - y + target->height});
    if (left >= right || top >= bottom) return;
    blitImage(target, static_cast<int32_t>(x + left - srcX), static_cast<int32_t>(y + top - srcY), source,
              static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
              static_cast<int32_t>(bottom - top), 0);
}

// The assembled strip into the hero's first facing, then mirrored into the
// second; a facing without an image is skipped.
void storePose(Hero& hero, int32_t pose, Image* strip) {
    if (Image* first = hero.poseImages[0][pose]) copyImage(first, strip);
    mirrorImageHorizontally(strip);
    if (Image* second = hero.poseImages[1][pose]) copyImage(second, strip);
}

// A fresh, cleared 144x48 strip.
Image* freshStrip() {
    Image* strip = persistentImages().poseScratchImage;
    initImage(strip, kStripWidth, kCell);
    clearImage(strip);
    return strip;
}

bool knownPose(int32_t pose) { return pose >= 0 && pose < kBattlePoses; }

}  // namespace

void loadBattlePose(int32_t actorId, int32_t setId, int32_t pose) {
    Hero* hero = actor(actorId);
    const BattlePose* record = poseRecord(setId, pose);
    Image* sheet = persistentImages().scratchImage;
    if (hero == nullptr || record == nullptr || !knownPose(pose) || sheet == nullptr) return;
    clearImage(sheet);
    loadImage(sheet, sheetPath(*record), true, true);
    Image* strip = freshStrip();
    setImagePalette(strip, sheet->palette);
    copyBlock(strip, 0, 0, sheet, 0, int64_t{record->stripRow} * kCell, kStripWidth, kCell);
    storePose(*hero, pose, strip);
}

void buildFloatPoses(int32_t actorId) {
    Hero* hero = actor(actorId);
    Image* sheet = persistentImages().scratchImage;
    if (hero == nullptr || sheet == nullptr) return;
    for (int32_t pose = 0; pose < kBattlePoses; ++pose) {
        const BattlePose* record = poseRecord(actorId, pose);
        if (record == nullptr) continue;
        Image* strip = freshStrip();
        clearImage(sheet);
        loadImage(sheet, kFloatTemplate, true, true);
        setImagePalette(strip, sheet->palette);
        copyBlock(strip, 0, 0, sheet, 0, 0, kStripWidth, kCell);
        clearImage(sheet);
        loadImage(sheet, sheetPath(*record), true, true);
        setImagePalette(strip, sheet->palette);
        // Each frame raised a little over the template: by 5, 4 and 5 rows.
        const int64_t top = int64_t{record->stripRow} * kCell;
        copyBlock(strip, 0, 0, sheet, 0, top + 5, kCell, kCell);
        copyBlock(strip, kCell, 0, sheet, kCell, top + 4, kCell, kCell);
        copyBlock(strip, 2 * kCell, 0, sheet, 2 * kCell, top + 5, kCell, kCell);
        storePose(*hero, pose, strip);
    }
}

void knockOutAndResetPoses(int32_t actorId) {
    Hero* hero = actor(actorId);
    if (hero == nullptr) return;
    for (int32_t pose = 0; pose < kBattlePoses; ++pose) loadBattlePose(actorId, actorId, pose);
    knockOut(hero->battler);
    hero->battler.pose = kPoseDead;
}

/*
 * Cuts small bars out of one sheet picture and draws them for the party and the monsters. The
 * images are made once for all slots; frames of the menu and stagger bars are cut then, while
 * fills are cut again as values change. The scratch image that holds the sheet is shared, so the
 * drawing code loads the sheet anew before it cuts, whereas makeGaugeImages relies on the sheet
 * being there already. The menu bars all pass through drawHudBar; the two battle functions load
 * the sheet once per call and serve all their slots from it.
 */
#include "screens/Gauges.h"

#include <array>
#include <string>

#include "battle/Stagger.h"
#include "engine/Arithmetic.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/ExpCurve.h"
#include "shared/Config.h"
#include "shared/Resources.h"
#include "shared/Scenes.h"

namespace {

// Gives a piece the HUD sheet's palette and copies one of the sheet's cells
// to its top-left corner; index 0 of the sheet is transparent.
void takeSheetCell(Image* image, int32_t cellX, int32_t cellY, int32_t width, int32_t height) {
    // Uses whatever the scratch image holds at this moment; nothing is loaded here.
    const Image* sheet = persistentImages().scratchImage;
    if (image != nullptr && sheet != nullptr) setImagePalette(image, sheet->palette);
    blitImage(image, 0, 0, sheet, cellX, cellY, width, height, 0);
}

}  // namespace

void makeGaugeImages() {
    GaugeImages& g = gaugeImages();
    const std::string& black = pictures().battleMessageBoxPicture;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        g.statusHpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusHpBackImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusMpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusMpBackImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusShadowImages[slot] = makePictureImage(85, 5, 255, black);
        g.hudHpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudMpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudExpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudHpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudMpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudExpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        // The shadow is one pixel wider and higher than the 22x2 bar, and drawHudBar keeps that
        // margin when it stretches both, so the shadow shows along the right and bottom edges.
        for (Image*& shadow : g.hudBarShadowImages[slot]) shadow = makePictureImage(23, 3, 255, black);
        takeSheetCell(g.hudHpFrameImages[slot], 3, 4, 22, 2);
        takeSheetCell(g.hudMpFrameImages[slot], 3, 8, 22, 2);
        takeSheetCell(g.hudExpFrameImages[slot], 3, 12, 22, 2);
    }
    const Image* sheet = persistentImages().scratchImage;
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        g.staggerFillImages[slot] = makeMaskedImage(22, 2, 0);
        g.staggerFrameImages[slot] = makeMaskedImage(24, 4, 0);
        takeSheetCell(g.staggerFrameImages[slot], 2, 17, 24, 4);
        // The 22x2 cell goes one pixel inside the 24x4 frame. drawStaggerGauges places the fill at
        // the same offset of 1, so the two must change together.
        blitImage(g.staggerFrameImages[slot], 1, 1, sheet, 3, 8, 22, 2, 0);
    }
}

// Walks the same arrays as makeGaugeImages; an image added there needs its line here too.
void releaseGaugeImages() {
    GaugeImages& g = gaugeImages();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        destroyImage(g.statusHpFillImages[slot]);
        destroyImage(g.statusHpBackImages[slot]);
        destroyImage(g.statusMpFillImages[slot]);
        destroyImage(g.statusMpBackImages[slot]);
        destroyImage(g.statusShadowImages[slot]);
        destroyImage(g.hudHpFillImages[slot]);
        destroyImage(g.hudMpFillImages[slot]);
        destroyImage(g.hudExpFillImages[slot]);
        destroyImage(g.hudHpFrameImages[slot]);
        destroyImage(g.hudMpFrameImages[slot]);
        destroyImage(g.hudExpFrameImages[slot]);
        for (Image*& shadow : g.hudBarShadowImages[slot]) destroyImage(shadow);
    }
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        destroyImage(g.staggerFillImages[slot]);
        destroyImage(g.staggerFrameImages[slot]);
    }
}

// Alpha 0 also restarts the fade-in, because drawStaggerGauges adds 1 per call: a gauge is fully
// opaque after 255 draws. Slots out of range and images that do not exist are passed over.
void hideStaggerGauge(int32_t monsterSlot) {
    if (monsterSlot < 0 || monsterSlot >= kMonsterSlots) return;
    GaugeImages& g = gaugeImages();
    if (Image* fill = g.staggerFillImages[monsterSlot]) fill->alpha = 0;
    if (Image* frame = g.staggerFrameImages[monsterSlot]) frame->alpha = 0;
}

namespace {

constexpr int32_t kFillWidth = 22;
constexpr int32_t kBarHeight = 2;
// At level 99 there is no next total to measure progress against, so the EXP bar is left out
// there.
constexpr int32_t kTopBarLevel = 98;  // EXP bars up to this level
const char* const kSheet = "Picture/MonsterHudOther.png";

// The fill and frame cells of the sheet, by bar.
struct BarCells {
    int32_t fillY;
    int32_t frameY;
};
constexpr BarCells kHpCells{2, 4};
constexpr BarCells kMpCells{6, 8};
constexpr BarCells kExpCells{10, 12};
constexpr int32_t kStaggeredFillY = 42;
constexpr int32_t kStaggerFillY = 44;

// The EXP bar's width: p * 22.0 / 100.0 truncated, kept in 0..22.
int32_t truncatePercentWidth(double percent) {
    // 37 percent gives 8.14 and so 8 pixels. The negated comparison sends NaN to 0 as well, and
    // both ends are settled before the cast, since converting a double outside the int32_t range
    // is undefined.
    const double width = percent * 22.0 / 100.0;
    return !(width > 0.0) ? 0 : width >= kFillWidth ? kFillWidth : static_cast<int32_t>(width);
}

// refreshRate below 1 acts as 1.
bool refreshDue() {
    // A rate of 0 would divide by zero in the next line. With a rate of 10 the fills are due on
    // frames 0, 10, 20 and so on.
    const int32_t rate = cfg().refreshRate >= 1 ? cfg().refreshRate : 1;
    return gameSystem()->frameCounter % rate == 0;
}

// The sheet, loaded anew into the cleared scratch image.
const Image* loadSheet() {
    // Other code loads its own pictures here, such as the hero info's condition icon, so the sheet
    // cannot be assumed to have survived since the last call.
    Image* scratch = persistentImages().scratchImage;
    clearImage(scratch);
    loadImage(scratch, kSheet, false, true);
    return scratch;
}

// The image takes the sheet's palette and a width-wide cell at (3, cellY);
// a width of 0 copies nothing, and neither does a cell the sheet does not
// hold (the sheet's picture is missing and the scratch image holds another).
void copyCell(Image* image, const Image* sheet, int32_t cellY, int32_t width) {
    if (image == nullptr || !imageUsable(sheet)) return;
    setImagePalette(image, sheet->palette);
    // A full fill of 22 pixels needs a sheet at least 25 wide, and the cell at 44 needs 46 rows.
    const bool inside = 3 + width <= sheet->width && cellY + kBarHeight <= sheet->height;
    if (width > 0 && inside) blitImage(image, 0, 0, sheet, 3, cellY, width, kBarHeight, 0);
}

void rebuildFill(Image* fill, int32_t cellY, int32_t width) {
    // The copy covers just the new width. Without the clearing, a fill that falls from 22 to 10
    // pixels would keep its old right-hand 12.
    clearImage(fill);
    const Image* sheet = loadSheet();
    copyCell(fill, sheet, cellY, width);
}

// The image is stretched with its empty right part included, which keeps the proportion at any
// size: 11 filled pixels of 22 cover 75 of a 150-pixel bar.
void drawWhole(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!imageUsable(image)) return;
    drawToScreenScaled(screenCanvas(), x, y, width, height, image, 0, 0, image->width, image->height);
}

// bar is 0 for HP, 1 for MP and 2 for EXP. It indexes the fills, frames, cells and shadows alike,
// so all four must keep this order.
void drawHudBar(int32_t slot, int32_t bar, int32_t x, int32_t y, int32_t width, int32_t height) {
    const Hero* hero = partyMember(slot);
    if (hero == nullptr) return;
    GaugeImages& im = gaugeImages();
    const std::array<Image*, 3> fills{im.hudHpFillImages[slot], im.hudMpFillImages[slot], im.hudExpFillImages[slot]};
    const std::array<Image*, 3> frames{im.hudHpFrameImages[slot], im.hudMpFrameImages[slot],
                                       im.hudExpFrameImages[slot]};
    const std::array<BarCells, 3> cells{kHpCells, kMpCells, kExpCells};
    // Between refreshes the fill keeps its last width, so a changed value can show up to
    // refreshRate - 1 frames late.
    if (refreshDue()) {
        int32_t fillWidth = 0;
        if (bar == 0) fillWidth = gaugeFillWidth(actorHpPercent(hero->battler.id));
        if (bar == 1) fillWidth = gaugeFillWidth(actorMpPercent(hero->battler.id));
        if (bar == 2) fillWidth = truncatePercentWidth(expProgressPercent(slot));
        rebuildFill(fills[bar], cells[bar].fillY, fillWidth);
    }
    drawWhole(im.hudBarShadowImages[slot][bar], x, y, saturatedAdd(width, 1), saturatedAdd(height, 1));
    drawWhole(frames[bar], x, y, width, height);
    drawWhole(fills[bar], x, y, width, height);
}

// The three bars of a member in one row of sub-screens 0, 2 and 4, or of
// the status screen.
void drawMemberBars(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t mpDy, int32_t expDy) {
    const Hero* hero = partyMember(slot);
    if (hero == nullptr) return;
    // Both offsets count from y, not from the bar above: with y 22 and offsets 16 and 32 the bars
    // stand at 22, 38 and 54.
    drawHudHpBar(slot, x, y, width, kBarHeight);
    drawHudMpBar(slot, x, y + mpDy, width, kBarHeight);
    if (hero->level <= kTopBarLevel) drawHudExpBar(slot, x, y + expDy, width, kBarHeight);
}

void drawPartyRows(int32_t x, int32_t width) {
    // The image arrays have kPartySlots entries, so a larger member count must not reach them.
    // Rows are 58 pixels apart: index 2 starts at 22 + 116 = 138.
    const int32_t members = party()->memberCount < kPartySlots ? party()->memberCount : kPartySlots;
    for (int32_t i = 0; i < members; ++i) drawMemberBars(i, x, 22 + 58 * i, width, 16, 32);
}

// The party slot of the hero a menu window shows; -1 when that hero is not
// in the party (it then gets no bars).
int32_t windowHeroSlot(const MenuWindow* window) {
    return window != nullptr ? partySlotOfActor(window->heroId) : -1;
}

}  // namespace

int32_t gaugeFillWidth(int32_t percent) {
    // Widened to 64 bits so that no percentage overflows the product. The division truncates: 50
    // gives 11, 99 gives 21, and 4 gives 0, so a bar can look empty before its value is 0.
    const int64_t width = int64_t{percent} * kFillWidth / 100;
    return width < 0 ? 0 : width > kFillWidth ? kFillWidth : static_cast<int32_t>(width);
}

double expProgressPercent(int32_t partySlot) {
    const Hero* hero = partyMember(partySlot);
    if (hero == nullptr) return 0.0;
    const int64_t current = expForCurrentLevel(partySlot);
    const int64_t span = int64_t{expForNextLevel(partySlot)} - current;
    // Covers level 99, where the next total is 0, and flat curves, which would otherwise divide by
    // zero.
    if (span <= 0) return 0.0;
    // The division is done in integers before the cast, hence whole percents: totals 100 and 250
    // with 190 EXP give 90 * 100 / 150 = 60. The result is not clamped here; truncatePercentWidth
    // does that for the bar.
    return static_cast<double>((hero->exp - current) * 100 / span);
}

void drawHudHpBar(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawHudBar(slot, 0, x, y, width, height);
}
void drawHudMpBar(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawHudBar(slot, 1, x, y, width, height);
}
void drawHudExpBar(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawHudBar(slot, 2, x, y, width, height);
}

void drawMenuHudBars() {
    const MenuScene* menu = menuScene();
    if (menu == nullptr || sceneFlags().inBattle) return;
    switch (menu->subScreen) {
        case kMenuTopScreen: drawPartyRows(150, 150); break;
        case kMenuNarrowPartyScreen:
        case kMenuSecondNarrowPartyScreen: drawPartyRows(200, 100); break;
        case kMenuSkillScreen:
            if (const int32_t s = windowHeroSlot(menu->skillWindow); s >= 0) {
                // The two bars lie side by side, over columns 6..155 and 161..310, and this screen
                // has no EXP bar.
                drawHudHpBar(s, 6, 55, 150, kBarHeight);
                drawHudMpBar(s, 161, 55, 150, kBarHeight);
            }
            break;
        case kMenuStatusScreen:
            if (const int32_t s = windowHeroSlot(menu->statusWindow); s >= 0) drawMemberBars(s, 180, 22, 90, 16, 32);
            break;
        default: break;
    }
}

void drawBattleStatusGauges(int32_t x, bool visible) {
    const StatusWindowState* window = statusWindowState();
    if (!visible || window == nullptr || window->gaugesHidden != 0) return;
    const bool wide = window->layout == 0;
    // The row at index 3 starts at 181 + 48 = 229 in layout 0 and at 187 + 45 = 232 in the others.
    const int32_t top = wide ? 181 : 187;
    const int32_t spacing = wide ? 16 : 15;
    const int32_t gx = saturatedAdd(x, 84);
    const Image* sheet = loadSheet();
    GaugeImages& im = gaugeImages();
    GaugeBattle& state = gaugeBattle();
    // The flag forces a build on the first draw of a battle, whatever the frame number; otherwise
    // the images would show old contents until the next refresh.
    const bool rebuild = refreshDue() || state.statusGaugesBuilt == 0;
    const int32_t members = party()->memberCount < kPartySlots ? party()->memberCount : kPartySlots;
    for (int32_t i = 0; i < members; ++i) {
        const Hero* hero = partyMember(i);
        if (hero == nullptr) continue;
        const int32_t y = top + spacing * i;
        if (rebuild) {
            for (Image* image : {im.statusHpFillImages[i], im.statusHpBackImages[i], im.statusMpFillImages[i],
                                 im.statusMpBackImages[i]})
                clearImage(image);
            copyCell(im.statusHpFillImages[i], sheet, kHpCells.fillY, gaugeFillWidth(actorHpPercent(hero->battler.id)));
            copyCell(im.statusHpBackImages[i], sheet, kHpCells.frameY, kFillWidth);
            copyCell(im.statusMpFillImages[i], sheet, kMpCells.fillY, gaugeFillWidth(actorMpPercent(hero->battler.id)));
            copyCell(im.statusMpBackImages[i], sheet, kMpCells.frameY, kFillWidth);
        }
        // Drawn unscaled at 85x5. The bars on it take 84x4, HP in the upper two rows and MP in the
        // lower two, which leaves a one-pixel edge at the right and bottom.
        drawToScreen(screenCanvas(), gx, y, im.statusShadowImages[i], 0, 0, -1, -1);
        drawWhole(im.statusMpBackImages[i], gx, y + 2, 84, kBarHeight);
        drawWhole(im.statusMpFillImages[i], gx, y + 2, 84, kBarHeight);
        drawWhole(im.statusHpBackImages[i], gx, y, 84, kBarHeight);
        drawWhole(im.statusHpFillImages[i], gx, y, 84, kBarHeight);
    }
    // Set after the loop, since one decision holds for all members of this call.
    if (rebuild) state.statusGaugesBuilt = 1;
}

void drawStaggerGauges() {
    const BattleScene* scene = battleScene();
    if (!sceneFlags().inBattle || scene == nullptr || scene->phase != kPhaseRunning) return;
    const Image* sheet = loadSheet();
    GaugeImages& im = gaugeImages();
    const Configuration& c = cfg();
    for (int32_t s = 0; s < kMonsterSlots; ++s) {
        Monster* monster = monsterInSlot(s);
        if (monster == nullptr || monster->sprite == nullptr || !hasStaggerEntry(s)) continue;
        const Battler& b = monster->battler;
        if (arrayPeek(b.conditions, kDeathConditionId) > 0 || b.visible == 0) continue;
        Image* fill = im.staggerFillImages[s];
        Image* frame = im.staggerFrameImages[s];
        // Unlike the party's bars, the whole cell is cut on every call and the width applied when
        // drawing, so a change between staggered and not staggered shows at once.
        copyCell(fill, sheet, isStaggered(monster) ? kStaggeredFillY : kStaggerFillY, kFillWidth);
        // Steps back half the sprite's size from the monster's position: x 160 with a 48-pixel
        // sprite and no shift gives 136. The 64-bit sum is saturated because the configured shift
        // may be of any size.
        const int32_t gx = saturated(int64_t{b.x} - monster->sprite->width / 2 + c.staggerBarXShift);
        const int32_t gy = saturated(int64_t{b.y} - monster->sprite->height / 2 + c.staggerBarYShift);
        for (Image* image : {fill, frame})
            if (image != nullptr && image->alpha < 255) ++image->alpha;
        drawToScreen(screenCanvas(), gx, gy, frame, 0, 0, -1, -1);
        // The gauge value is used as a percentage, so 50 draws 11 pixels. At 0 just the empty
        // frame shows.
        const int32_t width = gaugeFillWidth(staggerState().staggerGauges[static_cast<size_t>(s)]);
        if (width > 0) drawToScreen(screenCanvas(), gx + 1, gy + 1, fill, 0, 0, width, -1);
    }
}

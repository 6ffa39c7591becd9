#include "screens/MonsterInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "battle/BattleHold.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/RankRates.h"
#include "shared/Config.h"
#include "shared/GameNumbers.h"
#include "shared/Resources.h"

namespace {

// A drop rate scale of this value means the scan shows no loot.
constexpr int32_t kNoLootDropScale = -100000;
// Above this maximum MP a monster's AP shows as infinite.
constexpr int32_t kInfiniteApAbove = 100000;
// The logical key that closes the scan panel.
constexpr int32_t kScanCloseKey = 5;

constexpr int32_t kPageWidth = 640;
constexpr int32_t kPageHeight = 480;

constexpr std::array<int32_t, 19> kGridAttributes = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                     21, 36, 37, 39, 57, 60, 61, 62, 63};
constexpr std::array<int32_t, 21> kGridConditions = {1,  12, 13, 14, 15, 16, 17, 22, 23, 24, 25,
                                                     26, 27, 28, 29, 30, 31, 32, 42, 43, 44};
constexpr std::array<int32_t, 20> kWeakAttributes = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                                                     50, 64, 65, 66, 67, 68, 69, 70, 75, 76};

// ---- page texts ---------------------------------------------------------------

std::string number(int64_t value) { return std::to_string(value); }

// value * scale / 1000, product first; 64 bits so that large records cannot
// wrap into a negative figure.
int64_t perMille(int32_t value, int32_t scale) { return static_cast<int64_t>(value) * scale / 1000; }

std::string nameOf(const HostText* name) { return textOf(name); }

std::string itemName(int64_t id) {
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) return {};
    const ItemRecord* item = itemRecord(static_cast<int32_t>(id));
    return item != nullptr ? nameOf(item->name) : std::string();
}

// "None" below 0, the record's reward at 0, the reward scaled in per mille above.
std::string scaledReward(int32_t reward, int32_t scale) {
    if (scale < 0) return "None";
    if (scale == 0) return number(reward);
    return number(perMille(reward, scale));
}

// One hit in N; a denominator of 0 from the database counts as 1.
int32_t criticalRate(const MonsterTemplate& record) {
    if (!record.criticalsEnabled) return 0;
    const int32_t denominator = record.criticalChance != 0 ? record.criticalChance : 1;
    return 100 / denominator;
}

std::string dropLine(const MonsterTemplate& record, int64_t itemId) {
    const int64_t percent = std::min<int64_t>(perMille(record.dropPercent, variableValue(kDropRateScaleVariable)), 100);
    return "Drops " + itemName(itemId) + " " + number(percent) + "%";
}

// The lines that differ between the live battler and the database record.
struct MonsterPageLines {
    std::string title, hp, ap, str, def, mag, spd, drop;
};

MonsterPageLines scanLines(const Monster& monster, const MonsterTemplate& record) {
    const Battler* battler = &monster.battler;
    MonsterPageLines lines;
    lines.title = battlerName(battler);
    lines.hp = "HP " + number(battler->hp) + "/" + number(battlerMaxHp(battler));
    const int32_t maxMp = battlerMaxMp(battler);
    lines.ap = maxMp > kInfiniteApAbove ? "AP Infinite" : "AP " + number(battler->mp) + "/" + number(maxMp);
    lines.str = "STR " + number(battlerAttack(battler));
    lines.def = "DEF " + number(battlerDefense(battler));
    lines.mag = "MAG " + number(battlerMagic(battler));
    lines.spd = "SPD " + number(battlerSpeed(battler));
    if (record.dropItemId == 0 || variableValue(kDropRateScaleVariable) == kNoLootDropScale)
        lines.drop = "No Loot";
    else
        lines.drop = dropLine(record, static_cast<int64_t>(record.dropItemId) + variableValue(kDropIdOffsetVariable));
    return lines;
}

MonsterPageLines bestiaryLines(int32_t monsterId, const MonsterTemplate& record) {
    // The six figures scale by variables 4036 to 4041 in page order.
    auto scaled = [](int32_t value, int32_t offset) {
        return number(perMille(value, variableValue(kMonsterHpScaleVariable + offset)));
    };
    MonsterPageLines lines;
    lines.title = nameOf(record.name) + " #" + number(monsterId);
    lines.hp = "HP " + scaled(record.maxHp, 0);
    lines.ap = record.maxMp > kInfiniteApAbove ? "AP Infinite" : "AP " + scaled(record.maxMp, 1);
    lines.str = "STR " + scaled(record.attack, 2);
    lines.def = "DEF " + scaled(record.defense, 3);
    lines.mag = "MAG " + scaled(record.intelligence, 4);
    lines.spd = "SPD " + scaled(record.agility, 5);
    lines.drop = record.dropItemId == 0 ? "No Loot" : dropLine(record, record.dropItemId);
    return lines;
}

// The weak attributes: each of rank A or B, followed by one blank.
std::string weakLine(const MonsterTemplate& record) {
    std::string line;
    for (int32_t id : kWeakAttributes) {
        const uint8_t rank = arrayPeek<uint8_t>(record.attributeRanks, id, kDefaultRank);
        if (rank == 0 || rank == 1) line += attributeName(id) + " ";
    }
    return line;
}

// A cleared, transparent text layer with the system graphic's palette.
void prepareTextLayer(Image* layer) {
    clearImage(layer);
    if (layer != nullptr) layer->useMask = 1;
    useSystemPalette(layer);
}

void loadMonsterPicture(Image* picture, const MonsterTemplate& record) {
    loadImage(picture, "Monster/" + nameOf(record.pictureFile) + ".png", true, true);
}

// The page of both uses: the lines, the attribute grid, the weak line, the
// condition grid, then the notes at the bottom.
void drawMonsterPage(Image* layer, int32_t monsterId, const MonsterTemplate& record, const MonsterPageLines& lines,
                     bool defaultResistNote) {
    drawText(layer, 0, 0, lines.title, 4);
    drawText(layer, 0, 12, lines.hp, 9);
    drawText(layer, 0, 24, lines.ap, 7);
    drawText(layer, 0, 36, lines.str, 14);
    drawText(layer, 0, 48, lines.def, 1);
    drawText(layer, 0, 60, lines.mag, 12);
    drawText(layer, 0, 72, lines.spd, 11);
    drawText(layer, 0, 84, "Critical Rate " + number(criticalRate(record)) + "%", 0);
    drawText(layer, 0, 96, "EXP " + scaledReward(record.expReward, variableValue(kExpScaleVariable)), 0);
    drawText(layer, 0, 108, "GP " + scaledReward(record.goldReward, variableValue(kGoldScaleVariable)), 0);
    drawText(layer, 0, 120, lines.drop, 0);

    for (int32_t k = 0; k < static_cast<int32_t>(kGridAttributes.size()); ++k) {
        const int32_t id = kGridAttributes[k];
        const int32_t x = 112 + 51 * (k % 4), y = 24 * (k / 4);
        const int32_t colour = attributeRankColor(monsterId, id, cfg().resistTextColor != 0);
        drawText(layer, x, y, attributeName(id), colour);
        drawText(layer, x + 13, y + 12, number(monsterAttributeRate(monsterId, id)) + "%", colour);
    }
    drawText(layer, 0, 132, weakLine(record), 0);
    for (int32_t k = 0; k < static_cast<int32_t>(kGridConditions.size()); ++k) {
        const int32_t id = kGridConditions[k];
        const int32_t x = 51 * (k % 6), y = 144 + 24 * (k / 6);
        const int32_t colour = conditionRankColor(monsterId, id);
        drawText(layer, x, y, conditionName(id), colour);
        drawText(layer, x + 13, y + 12, number(monsterConditionRate(monsterId, id)) + "%", colour);
    }

    if (defaultResistNote) drawText(layer, 153, 216, "(Default Resist Displayed)", 0);
    drawText(layer, 153, 228, "(Shift = Hide Text)", 0);
}

// The three layers of a page: the box, the picture centred on the screen and,
// unless Shift is held, the text layer. Layers without pixels are skipped.
void drawPanelLayers(const Image* box, const Image* picture, const Image* text) {
    drawOnScreen(0, 0, box, 0, 0, -1, -1);
    if (imageUsable(picture)) drawOnScreen(160 - picture->width / 2, 120 - picture->height / 2, picture, 0, 0, -1, -1);
    const Input* input = inputState();
    const bool textHidden = input != nullptr && input->shiftHeld != 0;
    if (!textHidden) drawOnScreen(2, 0, text, 0, 0, -1, -1);
}

// The three images of a page, made anew: a 320x240 box with the box picture,
// the monster picture and the text layer.
void remakePageImages(Image*& box, Image*& picture, Image*& text, int32_t boxAlpha, int32_t pictureAlpha,
                      const std::string& boxPicture) {
    destroyImage(box);
    destroyImage(picture);
    destroyImage(text);
    box = makePictureImage(320, 240, boxAlpha, boxPicture);
    picture = makeMaskedImage(0, 0, pictureAlpha);
    text = makeMaskedImage(kPageWidth, kPageHeight);
}

void freePageImagePixels(Image* box, Image* picture, Image* text) {
    freeImagePixels(box);
    freeImagePixels(picture);
    freeImagePixels(text);
}

void destroyPageImages(Image*& box, Image*& picture, Image*& text) {
    destroyImage(picture);
    destroyImage(text);
    destroyImage(box);
}

// ---- scan fades -----------------------------------------------------------------

// The configured step; below 1 the panel fades at once instead of never.
int32_t scanFadeStep() {
    const int32_t speed = cfg().scanFadeSpeed;
    return speed < 1 ? 255 : speed;
}

void closeScanPanel(ScanPanelState& scan) {
    scan.scanClosing = 0;
    scan.scanActive = 0;
    if (BattleScene* scene = battleScene()) scene->scanFlag = 1;
    endBattleHold(BattleHoldOwner::ScanPanel);
}

}  // namespace

// ---- scan -----------------------------------------------------------------------

void createScanImages() {
    ScanImages& scan = scanImages();
    remakePageImages(scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage, 0, 0, pictures().scanBoxPicture);
}

void startScanPanel(int32_t targetIndex) {
    ScanPanelState& panel = scanPanelState();
    const ScanImages& scan = scanImages();
    const Monster* monster = monsterInSlot(targetIndex);
    BattleScene* scene = battleScene();
    // Without a monster to show, images to show it in or a battle to hold,
    // nothing starts: the panel would otherwise hold the battle for nothing.
    if (monster == nullptr || monsterTemplate(monster->templateId) == nullptr || scene == nullptr) return;
    if (scan.scanBoxImage == nullptr || scan.scanMonsterImage == nullptr || scan.scanTextImage == nullptr) return;
    scene->scanFlag = 0;
    holdBattle(BattleHoldOwner::ScanPanel);
    renderScanPanel(targetIndex);
    panel.scanActive = 1;
    panel.scanTimer = 0;
}

void renderScanPanel(int32_t slot) {
    const ScanImages& scan = scanImages();
    const Monster* monster = monsterInSlot(slot);
    const MonsterTemplate* record = monster != nullptr ? monsterTemplate(monster->templateId) : nullptr;
    if (record == nullptr) return;
    prepareTextLayer(scan.scanTextImage);
    loadMonsterPicture(scan.scanMonsterImage, *record);
    drawMonsterPage(scan.scanTextImage, monster->templateId, *record, scanLines(*monster, *record), true);
    for (Image* image : {scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage})
        if (image != nullptr) image->alpha = 0;
}

void updateScanPanel() {
    ScanPanelState& panel = scanPanelState();
    const ScanImages& scan = scanImages();
    const BattleScene* scene = battleScene();
    if (!panel.scanActive || scene == nullptr || scene->phase != kPhaseRunning) return;
    const Configuration& c = cfg();
    const int32_t step = scanFadeStep();

    if (panel.scanTimer > c.scanDelay && isKeyPressed(kScanCloseKey) && !panel.scanClosing) {
        panel.scanClosing = 1;
        playSound(sounds().scanCloseSound);
    }
    if (panel.scanClosing) {
        fadeAlphaOut(scan.scanBoxImage, step);
        fadeAlphaOut(scan.scanMonsterImage, step);
        fadeAlphaOut(scan.scanTextImage, step);
        if (alphaOf(scan.scanBoxImage) == 0 && alphaOf(scan.scanMonsterImage) == 0 &&
            alphaOf(scan.scanTextImage) == 0)
            closeScanPanel(panel);
    } else {
        fadeAlphaIn(scan.scanBoxImage, c.scanBoxAlpha, step);
        fadeAlphaIn(scan.scanMonsterImage, c.scanMonsterAlpha, step);
        fadeAlphaIn(scan.scanTextImage, 255, step);
        // A picture at or above its target counts as faded in, so that a
        // negative target cannot keep the panel from ever becoming full.
        if (alphaOf(scan.scanTextImage) == 255 && alphaOf(scan.scanMonsterImage) >= c.scanMonsterAlpha &&
            panel.scanTimer < std::numeric_limits<int32_t>::max())
            ++panel.scanTimer;
    }
    drawPanelLayers(scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage);
}

void releaseScanImagePixels() {
    const ScanImages& scan = scanImages();
    freePageImagePixels(scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage);
}

void releaseScanImages() {
    ScanImages& scan = scanImages();
    destroyPageImages(scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage);
}

// ---- bestiary ---------------------------------------------------------------------

void bestiaryOpen() {
    BestiaryImages& bestiary = bestiaryImages();
    remakePageImages(bestiary.bestiaryBoxImage, bestiary.bestiaryMonsterImage, bestiary.bestiaryTextImage,
                     cfg().bestiaryBoxAlpha, cfg().bestiaryMonsterAlpha, pictures().bestiaryBoxPicture);
}

void bestiaryDisplay(int32_t monsterId) {
    const BestiaryImages& bestiary = bestiaryImages();
    // Before the first open, or after a close released the pixels, the images
    // are made first as the open command makes them.
    if (!imageUsable(bestiary.bestiaryBoxImage) || !imageUsable(bestiary.bestiaryTextImage) ||
        bestiary.bestiaryMonsterImage == nullptr)
        bestiaryOpen();
    renderBestiaryPage(monsterId);
}

void renderBestiaryPage(int32_t monsterId) {
    BestiaryImages& bestiary = bestiaryImages();
    const int64_t seenSwitch = static_cast<int64_t>(kBestiarySeenSwitchBase) + monsterId;
    const bool encountered = seenSwitch >= 1 && seenSwitch <= std::numeric_limits<int32_t>::max() &&
                             switchOn(static_cast<int32_t>(seenSwitch));
    // A switch that is on for an id without a monster record shows the
    // unknown page: there are no figures to show.
    const MonsterTemplate* record = encountered ? monsterTemplate(monsterId) : nullptr;
    if (record != nullptr) {
        loadMonsterPicture(bestiary.bestiaryMonsterImage, *record);
        prepareTextLayer(bestiary.bestiaryTextImage);
        drawMonsterPage(bestiary.bestiaryTextImage, monsterId, *record, bestiaryLines(monsterId, *record), false);
    } else {
        loadImage(bestiary.bestiaryMonsterImage, "Picture/BA_Unknown.png", true, true);
        prepareTextLayer(bestiary.bestiaryTextImage);
        drawText(bestiary.bestiaryTextImage, 0, 0, "Monster #" + number(monsterId) + " not yet encountered!", 4);
        drawText(bestiary.bestiaryTextImage, 153, 228, "(Shift = Hide Text)", 0);
    }
    bestiary.bestiaryShown = 1;
}

void releaseBestiaryImages() {
    BestiaryImages& bestiary = bestiaryImages();
    destroyPageImages(bestiary.bestiaryBoxImage, bestiary.bestiaryMonsterImage, bestiary.bestiaryTextImage);
}

void bestiaryClose() {
    BestiaryImages& bestiary = bestiaryImages();
    bestiary.bestiaryShown = 0;
    freePageImagePixels(bestiary.bestiaryBoxImage, bestiary.bestiaryMonsterImage, bestiary.bestiaryTextImage);
}

void drawBestiaryPage() {
    const BestiaryImages& bestiary = bestiaryImages();
    drawPanelLayers(bestiary.bestiaryBoxImage, bestiary.bestiaryMonsterImage, bestiary.bestiaryTextImage);
}

void drawShownBestiaryPage() {
    if (bestiaryImages().bestiaryShown) drawBestiaryPage();
}

#include "screens/VictoryPanels.h"

#include <string>

#include "engine/Arithmetic.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/ExpCurve.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

// Where a panel comes to rest, and where slot 0 starts below the screen.
constexpr int32_t kPanelRestY = 32;
constexpr int32_t kPanelStartY = 800;

// The text rows of a panel: label and y of the level and the six stats, and
// the colour of a gain on that row.
struct StatRow {
    const char* label;
    int32_t y;
    int32_t gainColour;
};
constexpr StatRow kStatRows[7] = {{"LvL", 12, 4}, {"mHP", 24, 9}, {"mAP", 36, 7}, {"STR", 48, 14},
                                  {"DEF", 60, 1}, {"MAG", 72, 12}, {"SPD", 84, 11}};

VictoryPanelImages& panels() { return victoryPanelImages(); }

// The panel images of a slot that were made and still have pixels.
bool panelUsable(int32_t slot) {
    const VictoryPanelImages& p = panels();
    return imageUsable(p.victoryBackgroundImages[slot]) && imageUsable(p.victoryFlashImages[slot]) &&
           imageUsable(p.victoryFaceImages[slot]) && imageUsable(p.victoryTextImages[slot]);
}

void destroyPanel(int32_t slot) {
    VictoryPanelImages& p = panels();
    destroyImage(p.victoryBackgroundImages[slot]);
    destroyImage(p.victoryTextImages[slot]);
    destroyImage(p.victoryFaceImages[slot]);
    destroyImage(p.victoryFlashImages[slot]);
}

// Row 0 of a snapshot is the level, rows 1..6 the six stats.
int32_t rowValue(const HeroStatSnapshot& s, int32_t row) { return row == 0 ? s.level : s.stats[row - 1]; }

// The member's database name, as the panels show it.
std::string databaseName(const Hero& hero) {
    const HeroTemplate* record = heroTemplate(hero.battler.id);
    return record != nullptr ? textOf(record->name) : std::string();
}

// The text rows of a panel from the shown values; the EXP row shows the
// value given, the "Next" row follows the member's current level and EXP.
void drawPanelRows(Image* text, int32_t slot, const Hero& hero, const HeroStatSnapshot& shown, int32_t exp) {
    drawText(text, 0, 0, databaseName(hero), 0);
    for (int32_t row = 0; row < 7; ++row)
        drawText(text, 0, kStatRows[row].y, kStatRows[row].label + std::to_string(rowValue(shown, row)), 0);
    drawText(text, 0, 96, "EXP" + std::to_string(exp), 0);
    if (hero.level != kTopLevel)
        drawText(text, 0, 108, "Next" + std::to_string(saturated(int64_t{expForNextLevel(slot)} - hero.exp)), 0);
}

void buildPanel(int32_t slot, const Hero& hero, int32_t memberCount, int32_t startY) {
    const Configuration& c = cfg();
    VictoryPanelImages& p = panels();
    VictoryBattle& v = victoryBattle();
    // A hero without an entry in the colour table gets the black background.
    std::string background = c.victoryInfoBackgroundColor ? heroBackgroundOf(hero.battler.id) : std::string();
    if (background.empty()) background = "Picture/Black.png";
    p.victoryBackgroundImages[slot] = makePictureImage(80, 240, c.victoryInfoAlpha, background);
    p.victoryFlashImages[slot] = makePictureImage(80, 240, 0, pictures().whitePicture);
    p.victoryFaceImages[slot] = makeMaskedImage(0, 0);
    loadImage(p.victoryFaceImages[slot], "FaceSet/" + actorFaceFile(&hero) + ".png", true, true);
    p.victoryTextImages[slot] = makeMaskedImage(320, 240);
    useSystemPalette(p.victoryTextImages[slot]);
    drawPanelRows(p.victoryTextImages[slot], slot, hero, v.victoryStatSnapshot[slot], v.victoryStatSnapshot[slot].exp);
    v.victoryPanelX[slot] = 160 + 80 * slot - 40 * memberCount;
    v.victoryPanelY[slot] = startY;
}

// Detect, slide, flash and draw one member's panel.
void stepPanel(int32_t slot, const Hero& hero) {
    const Configuration& c = cfg();
    VictoryBattle& v = victoryBattle();
    VictoryPanelImages& p = panels();
    if (hero.level != v.victoryStatSnapshot[slot].level) v.victoryLevelUpSeen = 1;
    if (hero.exp != v.victoryStatSnapshot[slot].exp) v.victoryRedrawPending = 1;

    // A panel may pass its resting place for one frame and is set onto it on
    // the next; a flash may pass 0 the same way.
    int32_t& y = v.victoryPanelY[slot];
    if (y > kPanelRestY) {
        y = saturated(int64_t{y} - c.victoryInfoSpeed);
    } else if (y < kPanelRestY) {
        y = kPanelRestY;
    }
    Image* flash = p.victoryFlashImages[slot];
    if (flash->alpha > 0) {
        flash->alpha = saturated(int64_t{flash->alpha} - c.victoryInfoFlashSpeed);
    } else if (flash->alpha < 0) {
        flash->alpha = 0;
    }

    Canvas* canvas = screenCanvas();
    const int32_t x = v.victoryPanelX[slot];
    drawToScreen(canvas, x + 1, y, p.victoryBackgroundImages[slot], 2, 0, 78, 240);
    drawToScreen(canvas, x + 2, saturated(int64_t{y} + 1), p.victoryFaceImages[slot], 0, 0, 48, 48);
    drawToScreen(canvas, x + 2, saturated(int64_t{y} + 49), p.victoryTextImages[slot], 0, 0, -1, -1);
    if (flash->alpha > 0) drawToScreen(canvas, x + 1, y, flash, 2, 0, 78, 240);
}

// The redraw of a pending EXP change: the level-up sound when a level was
// seen, then the gains, the panels and a new snapshot.
void redrawPending() {
    VictoryBattle& v = victoryBattle();
    if (v.victoryLevelUpSeen) {
        const SoundEffect levelUp{cfg().levelUpSound, 100, 100, 50};
        playSound(levelUp);
    }
    victoryStatDeltas();
    redrawVictoryInfoPanels();
    victorySnapshotStats();
    v.victoryRedrawPending = 0;
    v.victoryLevelUpSeen = 0;
}

}  // namespace

void victorySnapshotStats() {
    const bool baseStats = cfg().victoryInfoBaseStats != 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        HeroStatSnapshot& s = victoryBattle().victoryStatSnapshot[slot];
        s.level = hero->level;
        if (baseStats) {
            const ClassRecord* c = heroClass(hero);
            const int32_t mods[6] = {hero->maxHpMod,  hero->maxMpMod,        hero->attackMod,
                                     hero->defenseMod, hero->intelligenceMod, hero->agilityMod};
            for (int32_t k = 0; k < 6; ++k)
                s.stats[k] = saturated(int64_t{classStatCurve(c, k, hero->level)} + mods[k]);
        } else {
            const Battler* b = &hero->battler;
            s.stats = {battlerMaxHp(b), battlerMaxMp(b), battlerAttack(b),
                       battlerDefense(b), battlerMagic(b), battlerSpeed(b)};
        }
        s.exp = hero->exp;
    }
}

void victoryStatDeltas() {
    VictoryBattle& v = victoryBattle();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        const HeroStatSnapshot& before = v.victoryStatSnapshot[slot];
        HeroStatSnapshot& gain = v.victoryStatGains[slot];
        const ClassRecord* c = heroClass(hero);
        gain.level = saturated(int64_t{hero->level} - before.level);
        // Only the class curves count: equipment and modifiers never make a gain.
        for (int32_t k = 0; k < 6; ++k)
            gain.stats[k] = classStatCurve(c, k, hero->level) - classStatCurve(c, k, before.level);
        gain.exp = saturated(int64_t{hero->exp} - before.exp);
    }
}

void buildVictoryInfoPanels() {
    const int32_t memberCount = partyMemberCount();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        // A slot's images from an earlier victory go, also where the slot is
        // empty now: a member who joins later must not get a stale panel.
        destroyPanel(slot);
        const Hero* hero = partyMember(slot);
        if (hero != nullptr) buildPanel(slot, *hero, memberCount, kPanelStartY + 100 * slot);
    }
}

void redrawVictoryInfoPanels() {
    const VictoryBattle& v = victoryBattle();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr || !panelUsable(slot)) continue;
        Image* text = panels().victoryTextImages[slot];
        const HeroStatSnapshot& shown = v.victoryStatSnapshot[slot];
        const HeroStatSnapshot& gain = v.victoryStatGains[slot];
        clearImage(text);
        drawPanelRows(text, slot, *hero, shown, hero->exp);
        for (int32_t row = 0; row < 7; ++row) {
            const int32_t up = rowValue(gain, row);
            if (up <= 0) continue;
            const auto valueLength = static_cast<int32_t>(std::to_string(rowValue(shown, row)).size());
            std::string gainText = "+";
            gainText += std::to_string(up);
            drawText(text, 18 + 6 * valueLength, kStatRows[row].y, gainText, kStatRows[row].gainColour);
        }
        if (gain.level > 0) panels().victoryFlashImages[slot]->alpha = 255;
    }
}

void updateVictoryPanels() {
    if (!cfg().victoryInfo) return;
    if (victoryBattle().victoryRedrawPending) redrawPending();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        // A member without a panel (joined after the build, or its pixels
        // given back) is skipped.
        if (hero != nullptr && panelUsable(slot)) stepPanel(slot, *hero);
    }
}

void releaseVictoryPanelPixels() {
    VictoryPanelImages& p = panels();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        if (partyMember(slot) == nullptr) continue;
        for (Image* image : {p.victoryBackgroundImages[slot], p.victoryFlashImages[slot], p.victoryFaceImages[slot],
                             p.victoryTextImages[slot]})
            if (imageUsable(image)) freeImagePixels(image);
    }
}

void releaseVictoryPanelImages() {
    for (int32_t slot = 0; slot < kPartySlots; ++slot) destroyPanel(slot);
}

/*
 * Composes an overlay with one 80-pixel column per party slot and a line of location, gold and
 * scale percentages below. buildHeroInfo frees the old images and makes new ones from the current
 * party, variables and configuration; drawHeroInfo then only places them on the screen. Layout and
 * top travel between the two through the shared state. The text layer has the top built into its
 * rows, while the columns, faces and icons are moved to it when drawn, so a new top takes a
 * rebuild. updateHeroInfoKey rebuilds on each call that finds the key pressed, showHeroInfo just
 * once.
 */
#include "screens/HeroInfo.h"

#include <algorithm>
#include <string>

#include "battle/Statistics.h"
#include "engine/Arithmetic.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/ExpCurve.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

constexpr int32_t kHeroInfoKey = 7;  // the number key "1"
constexpr int32_t kWorldMapId = 68;
// An accessory that keeps the two-weapon highlight off the STR row.
constexpr int32_t kTwoWeaponPlainAccessory = 876;
// Together with the 12-pixel bottom bar this fills the 240 rows of the text layer.
constexpr int32_t kFullHeight = 228;
// Ends just below the row at 70, the last one the compact layout draws.
constexpr int32_t kCompactHeight = 84;
const char* const kBlackPicture = "Picture/Black.png";
const char* const kConditionIconPicture = "Picture/heroInfoConditionIcon.png";

HeroInfoImages& images() { return heroInfoImages(); }

// showHeroInfo accepts any top, so the sum is made in 64 bits and saturated instead of
// overflowing.
int32_t below(int32_t top, int32_t offset) { return saturated(int64_t{top} + offset); }

// The hero's value in a block of game variables by hero id; 0 where the
// block names no variable. Reads never grow the variables.
int32_t heroVariable(int32_t start, int32_t heroId) { return variableValue(heroBlockVariableId(start, heroId)); }

// A condition id below 1 names no condition, so its rule never matches.
bool holdsAny(const Battler& battler, int32_t conditionId) {
    return conditionId >= 1 && arrayPeek(battler.conditions, conditionId) != 0;
}

// The first rule the hero matches tones its face: petrified grey, poisoned
// green, frozen blue, dead red.
void toneFace(Image* face, const Battler& battler) {
    ColorRecord* tone = face != nullptr ? face->tone : nullptr;
    if (tone == nullptr) return;
    // A rule sets only the channels it changes, so all four start from 100; poison, for one,
    // leaves green and saturation there.
    tone->red = tone->green = tone->blue = tone->saturation = 100;
    const Configuration& c = cfg();
    // The order decides between conditions held together: a hero both petrified and dead turns
    // grey, not red.
    if (holdsAny(battler, c.petrifyConditionId)) {
        tone->saturation = 0;
    } else if (holdsAny(battler, c.poisonConditionId)) {
        tone->red = 25;
        tone->blue = 25;
    } else if (holdsAny(battler, c.frozenConditionId)) {
        tone->red = 25;
        tone->green = 50;
        tone->blue = 200;
    } else if (holdsAny(battler, kDeathConditionId)) {
        tone->green = 25;
        tone->blue = 25;
    }
}

// The condition icon of a column, copied whole (as far as the layer
// reaches) from its picture, loaded into the scratch image.
void drawConditionIcon(int32_t x) {
    Image* scratch = persistentImages().scratchImage;
    Image* icons = images().heroInfoIconImage;
    if (scratch == nullptr || !imageUsable(icons)) return;
    // This overwrites whatever the shared scratch image held, so its other users have to load
    // their picture again, as the gauges do.
    clearImage(scratch);
    loadImage(scratch, kConditionIconPicture, true, true);
    if (!imageUsable(scratch)) return;
    // All columns share this one layer and so one palette, which works because every icon comes
    // from the same picture.
    setImagePalette(icons, scratch->palette);
    // Keeps the copy inside the layer: at x 240 a 320-pixel layer leaves 320 - 241 = 79 columns.
    const int32_t width = std::min(scratch->width, icons->width - (x + 1));
    const int32_t height = std::min(scratch->height, icons->height - 1);
    if (width > 0 && height > 0) blitImage(icons, x + 1, 1, scratch, 0, 0, width, height, 0);
}

const MapInfo* mapInfoOf(int32_t mapId) {
    const int32_t index = findMapTreeIndex(mapId);
    // Null stands for a map that is not in the tree, so callers check before they read a name.
    return index >= 0 ? static_cast<const MapInfo*>(mapTree()->list->records[index]) : nullptr;
}

// On the world map, the last child area that holds the player; elsewhere the
// map's own name (without its first "@", or as it stands with name mode 1)
// or its parent's name. A map outside the map tree names no location.
std::string locationName() {
    const CurrentMapInfo* current = currentMapInfo();
    if (current == nullptr) return {};
    if (current->mapId == kWorldMapId) {
        // This name stays when no area holds the player, or when the tree or the player is
        // missing.
        std::string name = "World Map";
        const MapTree* tree = mapTree();
        const HostListData* list = tree != nullptr ? tree->list : nullptr;
        const MapPlayer* player = mapPlayer();
        if (list == nullptr || player == nullptr) return name;
        for (int32_t i = 0; i < list->count; ++i) {
            const auto* area = static_cast<const MapInfo*>(list->records[i]);
            if (area == nullptr || area->parentMapId != kWorldMapId || area->unknownAreaFlag != 0) continue;
            // Left and top belong to the area, right and bottom do not: bounds 10 and 20 hold
            // tiles 10 to 19, so two areas that share an edge never both hold a tile.
            if (area->areaLeft <= player->tileX && player->tileX < area->areaRight && area->areaTop <= player->tileY &&
                player->tileY < area->areaBottom)
                name = textOf(area->name);
        }
        return name;
    }
    const MapInfo* map = mapInfoOf(current->mapId);
    if (map == nullptr) return {};
    std::string name = textOf(map->name);
    // Tested before the name mode, so a map with the mark shows its own name whatever its mode:
    // "@Cave" becomes "Cave".
    if (const size_t at = name.find('@'); at != std::string::npos) return name.erase(at, 1);
    if (map->nameMode == kMapNameOwn) return name;
    // Goes up one level only, and the parent's name is taken as it stands, with any "@" kept.
    const MapInfo* parent = mapInfoOf(map->parentMapId);
    return parent != nullptr ? textOf(parent->name) : std::string();
}

// The three scale percentages of the bottom line.
int32_t expPercent() {
    const int32_t v = variableValue(cfg().monsterScaleVariableEXP);
    // Only an exact 0 counts as the normal 100; a negative value gives 0. Otherwise tenths are
    // dropped: 1500 gives 150 and 155 gives 15.
    if (v == 0) return 100;
    return v > 0 ? v / 10 : 0;
}
int32_t dropPercent() {
    const int32_t v = variableValue(cfg().monsterScaleVariableItemDrop);
    // Differs from the EXP figure below zero: a negative value gives 100 here, just as 0 does.
    return v > 0 ? v / 10 : 100;
}
int32_t goldPercent() {
    const int32_t key = cfg().monsterScaleVariableGP;
    // A value of 7 gives 100 and 10 gives 142. Without a configured variable the figure is 0.
    return key >= 1 ? saturated(int64_t{variableValue(key)} * 100 / 7) : 0;
}

std::string bottomLine() {
    const Party* members = party();
    const int32_t gold = members != nullptr ? members->gold : 0;
    return locationName() + " $" + std::to_string(gold) + " EXPx" + std::to_string(expPercent()) + "%" + " GPx" +
           std::to_string(goldPercent()) + "%" + " $xx" + std::to_string(dropPercent()) + "%";
}

// The rows of one member's column.
void drawMemberRows(Image* text, int32_t slot, const Hero& hero, int32_t x, int32_t top, bool full) {
    const Battler& b = hero.battler;
    // Two keys are in use below: the variable blocks go by hero id, the EXP curve by party slot.
    // Swapping them would show another hero's numbers.
    const int32_t heroId = b.id;
    const bool dead = holdsAny(b, kDeathConditionId);
    // Exactly 25 percent already counts as low. The death colour is looked at only in that range.
    const int32_t hpColour = actorHpPercent(heroId) > 25 ? 0 : dead ? 5 : 4;
    drawText(text, x, below(top, 46), battlerName(&b), 0);
    drawText(text, x, below(top, 58), "HP" + std::to_string(b.hp) + "/" + std::to_string(battlerMaxHp(&b)), hpColour);
    drawText(text, x, below(top, 70), "AP" + std::to_string(b.mp) + "/" + std::to_string(battlerMaxMp(&b)),
             b.mp == 0 ? 13 : 0);
    if (!full) return;

    const Configuration& c = cfg();
    const int32_t trueLevel = heroVariable(c.trueLevelStartVariable, heroId);
    drawText(text, x, below(top, 82), "Level " + std::to_string(hero.level) + "/" + std::to_string(trueLevel), 0);
    drawText(text, x, below(top, 94),
             hero.level == kTopLevel
                 ? std::string("Max Level")
                 : "Lv$s" + std::to_string(saturated(int64_t{expForNextLevel(slot)} - hero.exp)) + "EXP",
             0);
    drawText(text, x, below(top, 106),
             "SS" + std::to_string(heroVariable(c.skillShardCurrentStartVariable, heroId)) + "/" +
                 std::to_string(heroVariable(c.skillShardTotalStartVariable, heroId)),
             0);
    // Both highlights need a true level of at least 100. Equipment index 4 is the accessory and
    // index 1 the shield.
    const bool twoWeaponHighlight =
        trueLevel > 99 && hero.twoWeapons != 0 && hero.equipment[4] != kTwoWeaponPlainAccessory;
    const bool shieldHighlight =
        trueLevel > 99 && heroVariable(c.heroWeaponStyleStartVariable, heroId) == 1 && hero.equipment[1] > 0;
    drawText(text, x, below(top, 118), "STR " + std::to_string(battlerAttack(&b)), twoWeaponHighlight ? 5 : 0);
    drawText(text, x, below(top, 130), "DEF " + std::to_string(battlerDefense(&b)), shieldHighlight ? 14 : 0);
    drawText(text, x, below(top, 142), "MAG " + std::to_string(battlerMagic(&b)), 0);
    drawText(text, x, below(top, 154), "SPD " + std::to_string(battlerSpeed(&b)), 0);
    // An empty slot, or an id without an item record, has no row.
    for (int32_t i = 0; i < kEquipmentSlots; ++i) {
        // Each slot type keeps its own row, so an empty one leaves a gap and the others do not
        // move up. The last row is at 166 + 48 = 214, clear of the bottom line at 226.
        const ItemRecord* item = hero.equipment[i] > 0 ? itemRecord(hero.equipment[i]) : nullptr;
        if (item != nullptr) drawText(text, x, below(top, 166 + 12 * i), textOf(item->name), 0);
    }
}

void buildColumn(int32_t slot, int32_t height, int32_t top, bool full) {
    const Configuration& c = cfg();
    HeroInfoImages& im = images();
    const Hero* hero = partyMember(slot);
    // Used for the shared text and icon layers only; the column and the face are images of their
    // own, put in place by drawHeroInfo.
    const int32_t x = 80 * slot;
    // A hero without an entry in the colour table gets the black column.
    std::string background = hero != nullptr && c.heroInfoBackgroundColor ? heroBackgroundOf(hero->battler.id)
                                                                           : std::string();
    // Also reached with the background option off and for an empty party slot, so each slot has a
    // column to draw.
    if (background.empty()) background = kBlackPicture;
    im.heroInfoColumnImages[slot] = makePictureImage(80, height, c.heroInfoBackgroundAlpha, background);
    if (hero == nullptr) return;

    Image* face = makeMaskedImage(48, 48, 255);
    im.heroInfoFaceImages[slot] = face;
    toneFace(face, hero->battler);
    drawPartyFace(face, slot);
    // One icon stands for however many conditions are counted.
    if (countConditionsInPriorityRange(hero->battler.id, 55, 100) > 0) drawConditionIcon(x);
    drawMemberRows(im.heroInfoTextImage, slot, *hero, x, top, full);
}

void releaseHeroInfoImages() {
    releaseHeroInfoColumnImages();
    releaseHeroInfoLayerImages();
}

}  // namespace

void buildHeroInfo() {
    const HeroInfoState& state = heroInfoState();
    const Configuration& c = cfg();
    // Must come before the images are made: the pointers are overwritten below, and the old images
    // could then no longer be freed.
    releaseHeroInfoImages();
    HeroInfoImages& im = images();
    // The text and icon layers have to exist before the column loop, since buildColumn draws into
    // both.
    im.heroInfoTextImage = makeMaskedImage(400, 240);
    useSystemPalette(im.heroInfoTextImage);
    im.heroInfoIconImage = makeMaskedImage(320, 240, 255);

    const bool full = state.heroInfoFullMode;
    const int32_t top = state.heroInfoTop;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) buildColumn(slot, full ? kFullHeight : kCompactHeight, top, full);

    im.heroInfoBottomBarImage = makePictureImage(320, 12, c.heroInfoBottomBackgroundAlpha, kBlackPicture);
    // The line starts two pixels above the bar's place at top 0: 226 against 228 in the full
    // layout, 82 against 84 in the compact one.
    drawText(im.heroInfoTextImage, 0, below(top, full ? 226 : 82), bottomLine(), 0);
}

void drawHeroInfo() {
    const HeroInfoState& state = heroInfoState();
    const HeroInfoImages& im = images();
    const int32_t top = state.heroInfoTop;
    // The full layout's bar stays at the screen's bottom whatever the top.
    drawOnScreen(0, state.heroInfoFullMode ? 228 : below(top, kCompactHeight), im.heroInfoBottomBarImage, 0, 0,
                 -1, -1);
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        drawOnScreen(80 * slot, top, im.heroInfoColumnImages[slot], 0, 0, -1, -1);
        // The party is looked at again because it can have changed since the build; a slot now
        // empty shows no face.
        if (partyMember(slot) != nullptr && im.heroInfoFaceImages[slot] != nullptr)
            drawOnScreen(80 * slot, top, im.heroInfoFaceImages[slot], 0, 0, -1, -1);
    }
    // Drawn last so that text and icons lie over columns and faces. The text goes to row 0 because
    // its rows already include the top; the icons were drawn at row 1 of their layer and still
    // need it.
    drawOnScreen(0, 0, im.heroInfoTextImage, 0, 0, -1, -1);
    drawOnScreen(0, top, im.heroInfoIconImage, 0, 0, -1, -1);
}

void drawShownHeroInfo() {
    if (heroInfoState().heroInfoShown) drawHeroInfo();
}

void updateHeroInfoKey() {
    HeroInfoState& state = heroInfoState();
    if (!isKeyPressed(kHeroInfoKey)) {
        // This also hides an overlay that showHeroInfo put up, if this function is called while
        // the key is not pressed.
        state.heroInfoShown = false;
        return;
    }
    // The first press builds with the layout and top of before; the overlay
    // shows from the next frame on.
    buildHeroInfo();
    if (state.heroInfoShown) {
        drawHeroInfo();
    } else {
        state.heroInfoFullMode = true;
        state.heroInfoTop = 0;
        state.heroInfoShown = true;
    }
}

void showHeroInfo(int32_t fullMode, int32_t top) {
    HeroInfoState& state = heroInfoState();
    // Layout and top are stored before the build, which reads them from the state.
    state.heroInfoFullMode = fullMode != 0;
    state.heroInfoTop = top;
    buildHeroInfo();
    state.heroInfoShown = true;
}

// Only the flag changes; the images stay in memory until the next build or release.
void hideHeroInfo() { heroInfoState().heroInfoShown = false; }

void releaseHeroInfoColumnImages() {
    HeroInfoImages& im = images();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        destroyImage(im.heroInfoFaceImages[slot]);
        destroyImage(im.heroInfoColumnImages[slot]);
    }
}

// These three span all columns, so they are freed once and not per slot.
void releaseHeroInfoLayerImages() {
    HeroInfoImages& im = images();
    destroyImage(im.heroInfoTextImage);
    destroyImage(im.heroInfoIconImage);
    destroyImage(im.heroInfoBottomBarImage);
}

/*
 * Turns an item record into a page of text and compares its bonuses with those of another item.
 * drawItemInfo is the entry for a whole page: it places the title, has drawPageLines collect the
 * lines through one PageLines cursor, and uses the returned line count to place the comparison
 * block. drawEquipStatDeltas also serves callers that want only the numbers. Both write into
 * shared layers and put nothing on the screen, so makeItemScreenImages has to run first and the
 * caller draws the layers afterwards.
 */
#include "screens/ItemInfo.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Arithmetic.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "screens/EquipSnapshot.h"
#include "shared/Config.h"

namespace {

constexpr int32_t kLineHeight = 12;
// Equals the height of the portrait images, so the lines start at the portrait's lower edge.
constexpr int32_t kTitleHeight = 48;
constexpr int32_t kGainColour = 9, kLossColour = 5;
// The equipment slot of the shield (or second weapon).
constexpr int32_t kShieldSlot = 1;

// The weapon damage kinds, in the order the page looks for them.
constexpr std::array<std::pair<int32_t, const char*>, 3> kDamageKinds{
    {{11, " Slash"}, {12, " Pierce"}, {13, " Blunt"}}};

Image* pageLayer() { return itemScreenImages().itemInfoImage; }
Image* compareLayer() { return itemScreenImages().itemCompareImage; }

// Whether the set marks the id; an id below 1 is never looked up and counts
// as not carried. The set is read without growing it.
bool carries(const DArray<uint8_t>& set, int32_t id) { return id >= 1 && arrayPeek<uint8_t>(set, id) != 0; }

// The lines of a page: line n stands at (x, y + 12 n); a line not drawn
// takes no room.
class PageLines {
public:
    PageLines(int32_t x, int32_t y, int32_t colour) : x_(x), y_(y), colour_(colour) {}
    void add(const std::string& text) {
        // The position is worked out in 64 bits and then saturated, so a large y or line count
        // cannot overflow. At y 56 the third line, with count_ at 2, stands at 80.
        drawText(pageLayer(), x_, saturated(int64_t{y_} + int64_t{kLineHeight} * count_), text, colour_);
        ++count_;
    }
    int32_t count() const { return count_; }

private:
    int32_t x_, y_, colour_;
    int32_t count_ = 0;
};

// " x" and the "@" attribute's rate C as a multiplier with two decimals
// (" x1.50"), or " x1" without such an attribute or with C at 1.
std::string multiplierText(int32_t itemId) {
    const int32_t tagged = findItemAttributeTag(itemId, kTagWeaponMultiplier);
    const AttributeRecord* record = attributeRecord(tagged);
    // A rate of 1 has to leave here, as the digits below would show it as " x0.01".
    if (tagged <= 0 || record == nullptr || record->rates[2] == 1) return " x1";
    // The sign is split off before the division because -5 / 100 is 0 and would lose its minus; a
    // rate of -5 gives " x-0.05". The remainder is padded to two digits, so 105 reads " x1.05".
    const int64_t rate = record->rates[2];
    const int64_t magnitude = rate < 0 ? -rate : rate;
    const int64_t hundredths = magnitude % 100;
    return std::string(rate < 0 ? " x-" : " x") + std::to_string(magnitude / 100) + "." +
           (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
}

std::string damageKindText(const ItemRecord& item) {
    // The first match ends the search: a weapon marked with both 11 and 13 reads " Slash".
    for (const auto& [attribute, text] : kDamageKinds)
        if (carries(item.attributeSet, attribute)) return text;
    return {};
}

void addStatLines(PageLines& page, int32_t itemId, const ItemRecord& item) {
    if (item.attackBonus != 0 || item.type == kItemWeapon) {
        std::string line = "STR " + std::to_string(item.attackBonus);
        if (item.type == kItemWeapon) line += multiplierText(itemId) + damageKindText(item);
        page.add(line);
    }
    if (item.defenseBonus != 0 || item.type == kItemShield || item.type == kItemArmour || item.type == kItemHelmet)
        page.add("DEF " + std::to_string(item.defenseBonus));
    if (item.intelligenceBonus != 0) page.add("MAG " + std::to_string(item.intelligenceBonus));
    // This line is added for every item. Only a positive bonus reads as speed; zero gives "Weight
    // 0" and -3 gives "Weight 3".
    const int64_t agility = item.agilityBonus;
    page.add(agility > 0 ? "SPD " + std::to_string(agility) : "Weight " + std::to_string(-agility));
}

void addWeaponLines(PageLines& page, const ItemRecord& item) {
    page.add("Hit% " + std::to_string(item.weaponHitPercent));
    if (item.weaponCriticalPercent > 0) page.add("Critical% +" + std::to_string(item.weaponCriticalPercent));
    if (item.twoHanded != 0) page.add("Two Handed");
    if (item.weaponMpCost > 0) page.add("AP Cost " + std::to_string(item.weaponMpCost));
    if (item.initiativeFlag != 0) page.add("Initiative");
    if (item.doubleStrikeFlag != 0) page.add("Double Strike");
    if (item.cleaveFlag != 0) page.add("Cleave");
    if (item.accuracyFlag != 0) page.add("Accuracy+");
}

void addFlagLines(PageLines& page, const ItemRecord& item) {
    if (item.criticalsFlag != 0) page.add("$yCriticals");
    if (item.evadeFlag != 0) page.add("Evade+");
    if (item.halfMpCostFlag != 0) page.add("1/2 AP Cost");
    if (item.noTerrainDamageFlag != 0) page.add("Avoid Traps");
    // An unknown skill id still takes a line, with nothing after "Cast ".
    if (item.castsSkill != 0) {
        const SkillRecord* skill = skillRecord(item.castSkillId);
        page.add("Cast " + (skill != nullptr ? textOf(skill->name) : std::string()));
    }
}

// The first two characters of the name of each listed attribute the item
// carries, in list order; an attribute equal to skip is left out.
std::string glyphsOf(const ItemRecord& item, const std::vector<int32_t>& list, int32_t skip = 0) {
    std::string glyphs;
    // Names shorter than two characters go in whole, and an id listed twice adds its characters
    // twice.
    for (int32_t id : list) {
        if (carries(item.attributeSet, id) && !(skip >= 1 && id == skip)) glyphs += attributeName(id).substr(0, 2);
    }
    return glyphs;
}

void addWeaponProperties(PageLines& page, const ItemRecord& item) {
    const Configuration& c = cfg();
    if (item.conditionChance > 0) {
        const std::string chance = std::to_string(item.conditionChance) + "%";
        if (item.conditionMode != 0) {
            page.add("Dispel " + chance);
        } else {
            // Condition ids start at 1, so the loop runs up to and including size. Each carried
            // condition gets its own line with the same chance, while a dispelling weapon gets a
            // single line without names.
            for (int32_t k = 1; k <= item.conditionSet.size; ++k)
                if (carries(item.conditionSet, k)) page.add("$v" + conditionName(k) + " " + chance);
        }
    }
    const std::string glyphs = glyphsOf(item, c.elementList) + glyphsOf(item, c.symbolAttributeList);
    if (!glyphs.empty()) page.add("Element " + glyphs);
    for (int32_t id : c.namedAttributeList)
        if (carries(item.attributeSet, id)) page.add("$S" + attributeName(id));
    for (int32_t id : c.slayerList)
        if (carries(item.attributeSet, id)) page.add(attributeName(id) + " Slayer");
}

void addArmourProperties(PageLines& page, int32_t itemId, const ItemRecord& item) {
    const Configuration& c = cfg();
    // The heal attribute is left out of the glyphs because it has its own "$pHealing+" line
    // further down.
    const std::string glyphs =
        glyphsOf(item, c.elementList) + glyphsOf(item, c.symbolAttributeList, c.healAttributeId);
    if (!glyphs.empty()) page.add("Resist" + glyphs);
    for (int32_t id : c.namedAttributeList)
        if (carries(item.attributeSet, id)) page.add("Resist $S" + attributeName(id));

    std::vector<int32_t> physical;
    for (int32_t id : c.physicalAttributeList)
        if (carries(item.attributeSet, id)) physical.push_back(id);
    // Exactly three carried entries of the physical list merge into one line; one or two are named
    // separately, and so are four or more.
    if (physical.size() == 3) {
        page.add("Resist $SPhysical");
    } else {
        for (int32_t id : physical) page.add("Resist $S" + attributeName(id));
    }

    if (carries(item.attributeSet, c.shellAttributeId)) page.add("Resist $SMagic");
    if (carries(item.attributeSet, c.healAttributeId)) page.add("$pHealing+");
    if (carries(item.attributeSet, c.boostAttributeId)) page.add("$SBoost+");

    // Without a positive chance the condition set is ignored, and so are the immunity and boon
    // tags below.
    if (item.conditionChance <= 0) return;
    const bool inflicts = item.conditionMode == 0;
    // The tag replaces the named conditions with one summary line, even if the set marks several.
    // The boons below follow the same pattern independently, so an item can show a summary for one
    // group and names for the other.
    if (findItemConditionTag(itemId, kTagImmunity) != 0) {
        page.add("$yImmunity");
    } else {
        for (int32_t id : c.conditionList)
            if (carries(item.conditionSet, id)) page.add((inflicts ? "$y" : "$t") + conditionName(id));
    }
    if (findItemConditionTag(itemId, kTagBoons) != 0) {
        page.add("$tBoons");
    } else {
        for (int32_t id : c.boonList)
            if (carries(item.conditionSet, id)) page.add((inflicts ? "$t" : "$v") + conditionName(id));
    }
}

// The lines of an existing item; the number of lines drawn.
int32_t drawPageLines(int32_t itemId, const ItemRecord& item, int32_t x, int32_t y, int32_t colour) {
    // One cursor passes through all the helpers, so the order of these calls is the order of the
    // lines on the page.
    PageLines page(x, y, colour);
    page.add(textOf(item.name));
    addStatLines(page, itemId, item);
    if (item.type == kItemWeapon) addWeaponLines(page, item);
    addFlagLines(page, item);
    if (item.type == kItemWeapon)
        addWeaponProperties(page, item);
    else
        addArmourProperties(page, itemId, item);
    return page.count();
}

// A sign followed by a magnitude.
std::string withSign(char sign, int64_t magnitude) {
    std::string text(1, sign);
    text += std::to_string(magnitude);
    return text;
}

// Bonuses in the order attack, defense, intelligence, agility, which the labels in drawItemInfo
// must match. The values start at zero, so a missing item counts as one without bonuses, and 64
// bits leave room for sums and differences.
struct StatBonuses {
    std::array<int64_t, 4> values{};
};

StatBonuses bonusesOf(const ItemRecord& item) {
    return {{item.attackBonus, item.defenseBonus, item.intelligenceBonus, item.agilityBonus}};
}

}  // namespace

// Overwrites the pointers without destroying what they held, so an earlier set has to be released
// before a second call.
void makeItemScreenImages() {
    ItemScreenImages& im = itemScreenImages();
    auto systemPaletteImage = [] {
        Image* image = makeMaskedImage(320, 240, 255);
        useSystemPalette(image);
        return image;
    };
    im.itemCompareImage = systemPaletteImage();
    im.itemInfoImage = systemPaletteImage();
    im.itemHintImage = systemPaletteImage();
    im.leftPortraitImage = makeMaskedImage(48, 48, 255);
    im.rightPortraitImage = makeMaskedImage(48, 48, 255);
}

void releaseItemScreenImages() {
    ItemScreenImages& im = itemScreenImages();
    destroyImage(im.itemInfoImage);
    destroyImage(im.itemHintImage);
    destroyImage(im.itemCompareImage);
    destroyImage(im.leftPortraitImage);
    destroyImage(im.rightPortraitImage);
}

void drawItemInfo(int32_t itemId, int32_t x, int32_t y, int32_t colour, int32_t heroId, int32_t compareItemId,
                  bool showTitle, const std::string& title) {
    if (showTitle) {
        // With x and y at 8 the title stands at (61, 22), five pixels right of a portrait drawn at
        // x 8, and the lines start at y 56. The shifted y also carries into the comparison block.
        drawText(pageLayer(), saturated(int64_t{x} + 53), saturated((int64_t{y} + kTitleHeight) / 2 - 6), title, 0);
        y = saturated(int64_t{y} + kTitleHeight);
    }
    const ItemRecord* item = itemId >= 1 ? itemRecord(itemId) : nullptr;
    int32_t lines = 0;
    if (item == nullptr) {
        // The "Empty" page counts as no lines: the block follows right under it.
        drawText(pageLayer(), x, y, "Empty", colour);
    } else {
        lines = drawPageLines(itemId, *item, x, y, colour);
    }
    // A compareItemId of 0 passes: it stands for an empty slot, against which the item's full
    // bonuses count.
    if (heroId <= 0 || compareItemId < 0) return;
    // The extra line leaves a gap under the text: with y at 56 and 6 lines, the last stands at 116
    // and the block starts at 140. Under "Empty" the block starts at 68.
    const int32_t blockY = saturated(int64_t{y} + int64_t{kLineHeight} * (lines + 1));
    // The layer holds one block at a time, so this also wipes a block drawn earlier by another
    // caller. A page drawn with compareItemId -1 returns before this point and leaves the numbers
    // of its neighbour alone.
    clearImage(compareLayer());
    drawEquipStatDeltas(itemId, compareItemId, saturated(int64_t{x} + 22), blockY, kLineHeight, heroId);
    const std::array<const char*, 4> labels{"STR", "DEF", "MAG", "SPD"};
    for (int32_t i = 0; i < 4; ++i)
        drawText(pageLayer(), x, saturated(int64_t{blockY} + int64_t{kLineHeight} * i), labels[i], colour);
}

// Does not clear the layer, so callers must do it first or the new numbers land on the old ones.
void drawEquipStatDeltas(int32_t candidateItemId, int32_t currentItemId, int32_t x, int32_t y, int32_t lineStep,
                         int32_t actorId) {
    // Holds what the hero loses: the current item's bonuses minus the candidate's, plus those of a
    // shield given up. Replacing attack 10 with a two-handed 25 while a shield with only defense 8
    // is recorded gives -15 for attack and 8 for defense, drawn as "+15" and "-8".
    StatBonuses delta;
    if (const ItemRecord* current = currentItemId >= 1 ? itemRecord(currentItemId) : nullptr) delta = bonusesOf(*current);
    if (const ItemRecord* candidate = candidateItemId >= 1 ? itemRecord(candidateItemId) : nullptr) {
        const StatBonuses lost = bonusesOf(*candidate);
        for (size_t i = 0; i < 4; ++i) delta.values[i] -= lost.values[i];
        // A two-handed weapon takes the recorded shield off; a hero outside
        // the party has no recorded shield.
        const int32_t shieldId = candidate->twoHanded != 0 ? savedEquipment(kShieldSlot, partySlotOfActor(actorId)) : 0;
        if (const ItemRecord* shield = shieldId >= 1 ? itemRecord(shieldId) : nullptr) {
            const StatBonuses kept = bonusesOf(*shield);
            for (size_t i = 0; i < 4; ++i) delta.values[i] += kept.values[i];
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        const int64_t d = delta.values[static_cast<size_t>(i)];
        // The row depends on the stat's index and not on how many numbers were drawn, so an
        // unchanged stat leaves its row blank and the others stay beside their labels.
        const int32_t lineY = saturated(int64_t{y} + int64_t{i} * lineStep);
        if (d < 0) drawText(compareLayer(), x, lineY, withSign('+', -d), kGainColour);
        if (d > 0) drawText(compareLayer(), x, lineY, withSign('-', d), kLossColour);
    }
}

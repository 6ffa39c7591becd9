#include "battle/Steal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/AfterAction.h"
#include "battle/BattleSetup.h"
#include "battle/Loot.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "screens/MessageLog.h"
#include "shared/Config.h"
#include "shared/GameNumbers.h"
#include "shared/Resources.h"

namespace {

enum class StealKind { None, Common, Rare, Money };

// The first of common, rare and money whose switch the row turns ON. A key
// below 1 marks no row, as at battle start.
StealKind kindOf(const MonsterAction* row) {
    if (row == nullptr) return StealKind::None;
    const Configuration& c = cfg();
    const int32_t id = row->switchOnId;
    if (c.stealCommonSwitch >= 1 && id == c.stealCommonSwitch) return StealKind::Common;
    if (c.stealRareSwitch >= 1 && id == c.stealRareSwitch) return StealKind::Rare;
    if (c.stealMoneySwitch >= 1 && id == c.stealMoneySwitch) return StealKind::Money;
    return StealKind::None;
}

// The skill's rate for a kind of row: A common, B rare, C money.
int32_t kindRate(StealKind kind, const int32_t (&rates)[5]) {
    switch (kind) {
        case StealKind::Common: return rates[0];
        case StealKind::Rare: return rates[1];
        case StealKind::Money: return rates[2];
        case StealKind::None: break;
    }
    return 0;
}

// An item given instead of the row's own: above 0 that item, below 0 a
// random one (none drawn when no item has a price), 0 leaves it.
void replaceItem(int32_t& item, int32_t code) {
    if (code > 0) {
        item = code;
    } else if (code < 0) {
        if (const int32_t drawn = randomItemId(); drawn > 0) item = drawn;
    }
}

// chance + r1 or - r1 with r1 < spread, then the sign draw.
void spreadChance(int64_t& chance, int32_t spread) {
    if (spread <= 0) return;
    const int32_t r1 = platformRand() % spread;
    const int32_t r2 = platformRand() % 100;
    chance += r2 > 49 ? r1 : -r1;
}

// The text when no row of the list suits the skill's rates (may be empty).
std::string noFitText(const std::string& monster, int32_t a, int32_t b, int32_t c) {
    if (c <= 0) {
        if (a > 0 && b > 0) return monster + " has no more items to steal!";
        if (a > 0) return monster + " has no more common items to steal!";
        if (b > 0) return monster + " has no more rare items to steal!";
    } else if (a <= 0 && b <= 0) {
        return monster + " has no more money to steal!";
    }
    return {};
}

// One steal: the thief, the monster in the target slot, its steal list and
// the skill tag's rates A to E.
struct StealAttempt {
    Battler* thief;
    int32_t slot;
    Monster* monster;
    const MonsterTemplate* monsterRecord;
    std::vector<int32_t>& list;
    const int32_t (&rates)[5];
};

// The row picked from the list and what it gives.
struct StealLoot {
    size_t pick = 0;
    const MonsterAction* row = nullptr;
    StealKind kind = StealKind::None;
    int64_t chance = 0;
    int32_t item = 0, count = 0, amount = 0;
};

StealKind kindAt(const StealAttempt& s, size_t position) {
    return kindOf(monsterActionRow(s.monsterRecord, s.list[position]));
}

// The end of every steal: the target is remembered and the text logged.
void finishSteal(const StealAttempt& s, const std::string& text) {
    stealCarried().lastStealTarget = s.slot;
    battleMessageAddLine(text);
}

void failSteal(const StealAttempt& s, const std::string& text) {
    playSound(sounds().failureSound);
    finishSteal(s, text);
}

// Survey, then pick: the forced rare row, else random positions until one
// suits the rates. The pick draws rand() % length, which reaches no position
// past rand's largest value: a list whose suiting rows all lie beyond it has
// none to pick. None when no row can be picked.
std::optional<size_t> pickRow(const StealAttempt& s) {
    const Configuration& c = cfg();
    const bool masterThief = c.masterThiefSwitch >= 1 && switchOn(c.masterThiefSwitch);
    bool fits = false, drawable = false;
    std::optional<size_t> forced;
    for (size_t j = 0; j < s.list.size(); ++j) {
        const StealKind kind = kindAt(s, j);
        if (kind == StealKind::None) continue;
        if (kindRate(kind, s.rates) > 0) {
            fits = true;
            drawable = drawable || j <= static_cast<size_t>(kRandMax);
        }
        if (kind == StealKind::Rare && masterThief) forced = j;
    }
    if (!fits || (!forced && !drawable)) return std::nullopt;
    if (forced) return forced;
    const int32_t length = static_cast<int32_t>(s.list.size());
    for (;;) {
        const size_t pick = static_cast<size_t>(platformRand() % length);
        const StealKind kind = kindAt(s, pick);
        if (kind != StealKind::None && kindRate(kind, s.rates) > 0) return pick;
    }
}

// The picked row's money or item, with the skill's and the monster's item
// replacements.
StealLoot lootOf(const StealAttempt& s, size_t pick) {
    StealLoot loot;
    loot.pick = pick;
    loot.row = monsterActionRow(s.monsterRecord, s.list[pick]);
    loot.kind = kindOf(loot.row);
    loot.chance = kindRate(loot.kind, s.rates);
    if (loot.kind == StealKind::Money) {
        const int32_t share = goldShareOf(s.monsterRecord, variableValue(kGoldScaleVariable), loot.row->skillId);
        loot.amount = spreadMoney(share, loot.row->rating);
        return loot;
    }
    loot.item = loot.row->skillId;
    loot.count = loot.row->rating;
    if (s.rates[4] != 0) replaceItem(loot.item, s.rates[4]);
    if (const AttributeRecord* own = attributeRecord(findMonsterAttributeTag(s.monster->templateId, kTagSteal))) {
        const int32_t code = loot.kind == StealKind::Common ? own->rates[0] : own->rates[1];
        if (code != 0) replaceItem(loot.item, code);
    }
    return loot;
}

// The thief's equipment adds to the chance, spreads it and may replace the
// item; a monster thief has none.
void addThiefGear(const StealAttempt& s, StealLoot& loot) {
    if (isMonster(s.thief)) return;
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const int32_t equipped = equippedItem(s.thief->id, slot);
        if (equipped <= 0) continue;
        const AttributeRecord* gear = attributeRecord(findItemAttributeTag(equipped, kTagSteal));
        if (gear == nullptr) continue;
        loot.chance += kindRate(loot.kind, gear->rates);
        spreadChance(loot.chance, gear->rates[3]);
        if (gear->rates[4] != 0 && loot.kind != StealKind::Money) replaceItem(loot.item, gear->rates[4]);
    }
}

// The failed rolls' bonus and the skill's spread, then the roll.
bool rollSteal(const StealAttempt& s, StealLoot& loot) {
    const int32_t failures = stealBattle().stealFailCount;
    if (failures > 0) loot.chance += int64_t{failures} * cfg().stealFailBonus;
    spreadChance(loot.chance, s.rates[3]);
    const int32_t roll = platformRand() % 100;
    return loot.chance > roll;
}

// A success: the count, the money or the items with their sound, and the row
// leaves the list unless it repeats. Returns the text.
std::string giveLoot(const StealAttempt& s, const StealLoot& loot, const std::string& thiefName) {
    const Configuration& c = cfg();
    addWrapping(variableRef(c.heroTotalStealsVariable), 1);
    stealBattle().stealFailCount = 0;
    std::string text;
    if (loot.kind == StealKind::Money) {
        text = thiefName + " stole " + std::to_string(loot.amount) + " GP.";
        giveMoney(loot.amount);
    } else {
        const int32_t count = giveItems(loot.item, loot.count);
        text = thiefName + " stole " + itemNameOf(loot.item) + " (" + std::to_string(count) + ").";
    }
    if (loot.row->switchOffId != c.stealRepeatSwitch)
        s.list.erase(s.list.begin() + static_cast<std::ptrdiff_t>(loot.pick));
    return text;
}

}  // namespace

int32_t randomItemId() {
    const int32_t count = itemCount();
    // rand() % count + 1 reaches no id above rand's largest value + 1, so
    // only the items up to there can be drawn.
    const int32_t reachable = std::min(count, kRandMax + 1);
    bool anyPriced = false;
    for (int32_t id = 1; id <= reachable && !anyPriced; ++id) {
        const ItemRecord* item = itemRecord(id);
        anyPriced = item != nullptr && item->price != 0;
    }
    if (!anyPriced) return 0;
    for (;;) {
        const int32_t id = platformRand() % count + 1;
        const ItemRecord* item = itemRecord(id);
        if (item != nullptr && item->price != 0) return id;
    }
}

void stealFromMonster(Battler* thief, int32_t attributeId) {
    if (thief == nullptr || thief->action == nullptr) return;
    const int32_t t = monsterTargetSlot(*thief->action);
    MonsterSlotLists& lists = monsterSlotLists();
    // Only monster slots 0..7 have steal lists.
    if (t < 0 || t >= static_cast<int32_t>(lists.stealLists.size())) return;
    const AttributeRecord* skillTag = attributeRecord(attributeId);
    if (skillTag == nullptr) return;
    Monster* monster = monsterInSlot(t);
    const StealAttempt s{thief, t, monster, monsterTemplate(monster->templateId), lists.stealLists[t], skillTag->rates};
    if (s.list.empty()) return failSteal(s, battlerName(&monster->battler) + " has nothing to steal!");
    const std::optional<size_t> pick = pickRow(s);
    if (!pick) return failSteal(s, noFitText(battlerName(&monster->battler), s.rates[0], s.rates[1], s.rates[2]));
    StealLoot loot = lootOf(s, *pick);
    addThiefGear(s, loot);
    const bool stolen = rollSteal(s, loot);
    const std::string thiefName = battlerName(thief);
    if (!stolen) {
        ++stealBattle().stealFailCount;
        return failSteal(s, thiefName + " failed to steal!");
    }
    finishSteal(s, giveLoot(s, loot, thiefName));
}

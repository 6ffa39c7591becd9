#include "battle/Steal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/AfterAction.h"
#include "core/GameNumbers.h"
#include "core/Module.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "screens/MessageLog.h"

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
    ModuleState& m = mod();
    // Only monster slots 0..7 have steal lists.
    if (t < 0 || t >= static_cast<int32_t>(m.battle.slotLists.stealLists.size())) return;
    const AttributeRecord* skillTag = attributeRecord(attributeId);
    if (skillTag == nullptr) return;

    const Configuration& c = cfg();
    StealBattle& state = m.battle.steal;
    std::vector<int32_t>& list = m.battle.slotLists.stealLists[t];
    Monster* monster = monsterInSlot(t);
    const MonsterTemplate* monsterRecord = monsterTemplate(monster->templateId);
    const int32_t(&rates)[5] = skillTag->rates;
    const int32_t a = rates[0], b = rates[1], cRate = rates[2], d = rates[3], e = rates[4];

    std::string text;
    auto finish = [&] {
        m.carried.steal.lastStealTarget = t;
        battleMessageAddLine(text);
    };
    auto failQuietly = [&] {
        playSound(m.sounds.failureSound);
        finish();
    };

    if (list.empty()) {
        text = battlerName(&monster->battler) + " has nothing to steal!";
        failQuietly();
        return;
    }

    // Survey: does any row suit the rates, and is a rare row forced? The pick
    // draws rand() % length, which reaches no position past rand's largest
    // value: a list whose suiting rows all lie beyond it has none to pick.
    const bool masterThief = c.masterThiefSwitch >= 1 && switchOn(c.masterThiefSwitch);
    bool fits = false, drawable = false;
    std::optional<size_t> forced;
    for (size_t j = 0; j < list.size(); ++j) {
        const StealKind kind = kindOf(monsterActionRow(monsterRecord, list[j]));
        if (kind == StealKind::None) continue;
        if (kindRate(kind, rates) > 0) {
            fits = true;
            drawable = drawable || j <= static_cast<size_t>(kRandMax);
        }
        if (kind == StealKind::Rare && masterThief) forced = j;
    }
    if (!fits || (!forced && !drawable)) {
        text = noFitText(battlerName(&monster->battler), a, b, cRate);
        failQuietly();
        return;
    }

    // Pick: the forced rare row, else random positions until one suits.
    size_t pick = 0;
    if (forced) {
        pick = *forced;
    } else {
        const int32_t length = static_cast<int32_t>(list.size());
        for (;;) {
            pick = static_cast<size_t>(platformRand() % length);
            const StealKind kind = kindOf(monsterActionRow(monsterRecord, list[pick]));
            if (kind != StealKind::None && kindRate(kind, rates) > 0) break;
        }
    }
    const MonsterAction* row = monsterActionRow(monsterRecord, list[pick]);
    const StealKind kind = kindOf(row);

    int64_t chance = kindRate(kind, rates);
    int32_t item = 0, count = 0, amount = 0;
    if (kind == StealKind::Money) {
        const int32_t gold = saturated(int64_t{monsterRecord->goldReward} * variableValue(kGoldScaleVariable) / 1000);
        const int32_t base = saturated(int64_t{gold} * row->skillId / 100);
        // A spread of 0 from data is taken as 1; the draw still happens.
        const int32_t spreadLimit = row->rating != 0 ? row->rating : 1;
        const int32_t spread = platformRand() % spreadLimit;
        const int32_t sign = platformRand() % 100;
        const int64_t delta = sign <= 49 ? -int64_t{spread} : int64_t{spread};
        amount = saturated(base + delta * base / 100);
    } else {
        item = row->skillId;
        count = row->rating;
        if (e != 0) replaceItem(item, e);
        if (const AttributeRecord* own = attributeRecord(findMonsterAttributeTag(monster->templateId, kTagSteal))) {
            const int32_t code = kind == StealKind::Common ? own->rates[0] : own->rates[1];
            if (code != 0) replaceItem(item, code);
        }
    }

    // The thief's equipment; a monster thief has none.
    if (!isMonster(thief)) {
        for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
            const int32_t equipped = equippedItem(thief->id, slot);
            if (equipped <= 0) continue;
            const AttributeRecord* gear = attributeRecord(findItemAttributeTag(equipped, kTagSteal));
            if (gear == nullptr) continue;
            chance += kindRate(kind, gear->rates);
            spreadChance(chance, gear->rates[3]);
            if (gear->rates[4] != 0 && kind != StealKind::Money) replaceItem(item, gear->rates[4]);
        }
    }

    if (state.stealFailCount > 0) chance += int64_t{state.stealFailCount} * c.stealFailBonus;
    spreadChance(chance, d);
    const int32_t roll = platformRand() % 100;

    const std::string thiefName = battlerName(thief);
    if (chance <= roll) {
        ++state.stealFailCount;
        text = thiefName + " failed to steal!";
        playSound(m.sounds.failureSound);
        finish();
        return;
    }

    addWrapping(variableRef(c.heroTotalStealsVariable), 1);
    state.stealFailCount = 0;
    if (kind == StealKind::Money) {
        text = thiefName + " stole " + std::to_string(amount) + " GP.";
        Party* p = party();
        p->gold = saturated(int64_t{p->gold} + amount);
        playSound(m.sounds.moneySound);
    } else {
        if (c.duplicatorSwitch >= 1 && switchOn(c.duplicatorSwitch)) count = saturated(int64_t{count} * 2);
        const ItemRecord* record = itemRecord(item);
        const std::string itemName = record != nullptr ? textOf(record->name) : std::string();
        text = thiefName + " stole " + itemName + " (" + std::to_string(count) + ").";
        // An item id below 1 names no item and never reaches the engine.
        if (item >= 1) addItems(party(), item, count);
        playSound(m.sounds.itemSound);
    }
    if (row->switchOffId != c.stealRepeatSwitch) list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
    finish();
}

#include "battle/Morph.h"

#include <string>
#include <vector>

#include "battle/BattleHold.h"
#include "core/GameNumbers.h"
#include "core/Module.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/RankRates.h"
#include "engine/Tags.h"
#include "screens/MessageLog.h"

namespace {

constexpr int32_t kRemovalFrames = 60;

MorphState& morph() { return mod().battle.morph; }

// The gear's factors; without "!27!" gear, or a rate of 0 or less, the
// plain values.
struct MorphGear {
    int32_t thresholdFactor = 0;  // 0: the threshold stays
    int32_t rollBonus = 0;
    int32_t quantityFactor = 1;
    int32_t goldFactor = 100;
    int32_t forcedItem = -1;
};

MorphGear gearOf(int32_t userActorId) {
    MorphGear gear;
    if (userActorId < 1) return gear;
    const AttributeRecord* tag = attributeRecord(findEquippedAttributeTag(userActorId, kTagMorph));
    if (tag == nullptr) return gear;
    const int32_t(&r)[5] = tag->rates;
    if (r[0] > 0) gear.thresholdFactor = r[0];
    if (r[1] > 0) gear.rollBonus = r[1];
    if (r[2] > 0) gear.quantityFactor = r[2];
    if (r[3] > 0) gear.goldFactor = r[3];
    if (r[4] > 0) gear.forcedItem = r[4];
    return gear;
}

// A rating of 0 from data acts as 1; the draw is still taken.
int32_t drawBelow(int32_t rating) { return platformRand() % (rating != 0 ? rating : 1); }

std::string itemReward(const MonsterAction& row, const MorphGear& gear, const std::string& name) {
    const int32_t item = gear.forcedItem != -1 ? gear.forcedItem : row.skillId;
    int32_t quantity = saturated(int64_t{drawBelow(row.rating) + 1} * gear.quantityFactor);
    const int32_t duplicator = cfg().duplicatorSwitch;
    if (duplicator >= 1 && switchOn(duplicator)) quantity = saturated(int64_t{quantity} * 2);
    const ItemRecord* record = itemRecord(item);
    const std::string itemName = record != nullptr ? textOf(record->name) : std::string();
    // An item id below 1 names no item and never reaches the engine.
    if (item >= 1) addItems(party(), item, quantity);
    playSound(mod().sounds.itemSound);
    return name + " morphed into " + itemName + " (" + std::to_string(quantity) + ").";
}

std::string moneyReward(const MonsterAction& row, const MorphGear& gear, const MonsterTemplate* monster,
                        const std::string& name) {
    const int64_t gold = monster != nullptr ? monster->goldReward : 0;
    const int64_t scaled = saturated(gold * variableRef(kGoldScaleVariable) / 1000);
    const int64_t share = saturated(scaled * row.skillId / 100);
    const int32_t base = saturated(share * (gear.goldFactor / 100));
    const int32_t spread = drawBelow(row.rating);
    const int32_t sign = platformRand() % 100;
    const int64_t delta = sign <= 49 ? -int64_t{spread} : int64_t{spread};
    const int32_t money = saturated(base + delta * base / 100);
    Party* p = party();
    p->gold = saturatedAdd(p->gold, money);
    playSound(mod().sounds.moneySound);
    return name + " morphed into " + std::to_string(money) + " GP.";
}

void hideMorphedMonster() {
    if (Monster* earlier = monsterInSlot(morph().morphedMonsterSlot)) earlier->battler.visible = 0;
}

void fail(const std::string& text) {
    playSound(mod().sounds.failureSound);
    battleMessageAddLine(text);
}

// The morph attribute of an item's first "!27!" condition, or 0.
int32_t morphAttributeOf(int32_t itemId) {
    const ConditionRecord* condition = conditionRecord(findItemConditionTag(itemId, kTagMorph));
    return condition != nullptr ? condition->priorityLow : 0;
}

}  // namespace

void tryMorph(int32_t targetIndex, int32_t attributeId, int32_t userActorId) {
    Monster* monster = monsterInSlot(targetIndex);
    if (monster == nullptr || attributeId < 1) return;
    ModuleState& m = mod();
    std::vector<int32_t>& options = m.battle.slotLists.morphOptions[static_cast<size_t>(targetIndex)];
    const std::string name = battlerName(&monster->battler);
    if (options.empty()) return fail(name + " cannot be morphed.");

    const size_t pick = static_cast<size_t>(platformRand() % static_cast<int32_t>(options.size()));
    const MonsterTemplate* monsterRecord = monsterTemplate(monster->templateId);
    const MonsterAction* row = monsterActionRow(monsterRecord, options[pick]);
    int32_t threshold = monsterAttributeRate(monster->templateId, attributeId);
    const MorphGear gear = gearOf(userActorId);
    if (gear.thresholdFactor > 0) threshold = saturated(int64_t{gear.thresholdFactor / 100} * threshold);
    if (threshold < monsterHpPercent(targetIndex)) return fail(name + " is not weak enough to morph.");

    const int32_t roll = platformRand() % 100;
    const int32_t odds = row != nullptr ? saturatedAdd(gear.rollBonus, row->switchOffId) : gear.rollBonus;
    if (odds <= roll || row == nullptr) return fail(name + " resisted morphing.");

    const Configuration& c = cfg();
    std::string text;
    if (c.morphItemSwitch >= 1 && row->switchOnId == c.morphItemSwitch)
        text = itemReward(*row, gear, name);
    else
        text = moneyReward(*row, gear, monsterRecord, name);

    options.erase(options.begin() + static_cast<std::ptrdiff_t>(pick));
    popupText(&monster->battler, "MORPH");
    flashBattler(&monster->battler, 0, 15, 31, 33, kRemovalFrames);
    if (monster->battler.hp > 0) {
        // A monster already turned into a reward never stays in the fight.
        MorphState& state = morph();
        if (state.morphHoldTimer > 0 && state.morphedMonsterSlot != targetIndex) hideMorphedMonster();
        state.morphHoldTimer = kRemovalFrames;
        state.morphedMonsterSlot = targetIndex;
    }
    battleMessageAddLine(text);
}

void morphOnHit(const Hero* hero) {
    if (hero == nullptr || hero->battler.action == nullptr) return;
    const int32_t target = hero->battler.action->targetIndex;
    const int32_t user = hero->battler.id;
    if (const int32_t attribute = morphAttributeOf(hero->equipment[0]); attribute != 0)
        tryMorph(target, attribute, user);
    if (hero->twoWeapons == 0 || morph().morphHoldTimer != 0) return;
    const Monster* monster = monsterInSlot(target);
    if (monster == nullptr || monster->battler.hp <= 0 || monster->battler.visible == 0) return;
    if (const int32_t attribute = morphAttributeOf(hero->equipment[1]); attribute != 0)
        tryMorph(target, attribute, user);
}

void resetMorphState() {
    // A removal cut short releases the battle it held.
    if (battleHeldBy(BattleHoldOwner::MorphRemoval)) endBattleHold(BattleHoldOwner::MorphRemoval);
    morph() = MorphState{};
}

void updateMorphRemoval() {
    MorphState& state = morph();
    if (state.morphHoldTimer <= 0) return;
    if (state.morphHoldTimer == 1) {
        hideMorphedMonster();
        endBattleHold(BattleHoldOwner::MorphRemoval);
        state.morphHoldTimer = 0;
        return;
    }
    holdBattle(BattleHoldOwner::MorphRemoval);
    --state.morphHoldTimer;
}

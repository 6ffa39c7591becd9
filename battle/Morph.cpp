/*
 * Turns a weakened monster into items or gold and takes it out of the fight. morphOnHit reads the
 * morph attributes of a hero's weapons and passes them to tryMorph, which picks an option,
 * compares HP with a threshold, rolls, pays the reward and arms the shared MorphState.
 * updateMorphRemoval then counts that state's timer down, holding the battle until the monster is
 * hidden. resetMorphState drops a countdown that is still running, together with its hold.
 */
#include "battle/Morph.h"

#include <string>
#include <vector>

#include "battle/BattleHold.h"
#include "battle/BattleSetup.h"
#include "battle/Loot.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/RankRates.h"
#include "engine/Tags.h"
#include "screens/MessageLog.h"
#include "shared/Config.h"
#include "shared/GameNumbers.h"
#include "shared/Resources.h"

namespace {

constexpr int32_t kRemovalFrames = 60;

MorphState& morph() { return morphState(); }

// The gear's factors; without "!27!" gear, or a rate of 0 or less, the
// plain values.
struct MorphGear {
    int32_t thresholdFactor = 0;  // 0: the threshold stays
    int32_t rollBonus = 0;
    int32_t quantityFactor = 1;
    int32_t goldFactor = 100;
    int32_t forcedItem = -1;
};

// Rates 0 to 4 of the gear's attribute fill the fields in order; a rate of 0 or less keeps that
// field's default, so gear can change one factor alone.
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

std::string itemReward(const MonsterAction& row, const MorphGear& gear, const std::string& name) {
    const int32_t item = gear.forcedItem != -1 ? gear.forcedItem : row.skillId;
    // The draw is raised by 1 before the gear factor applies: a draw of 3 with factor 2 asks for
    // (3 + 1) * 2 = 8. The message shows the count giveItems returns.
    const int32_t quantity =
        giveItems(item, saturated(int64_t{drawBelowRating(row.rating) + 1} * gear.quantityFactor));
    return name + " morphed into " + itemNameOf(item) + " (" + std::to_string(quantity) + ").";
}

std::string moneyReward(const MonsterAction& row, const MorphGear& gear, const MonsterTemplate* monster,
                        const std::string& name) {
    const int32_t share = goldShareOf(monster, variableRef(kGoldScaleVariable), row.skillId);
    // The factor works in whole hundreds: 250 / 100 is 2, so a share of 300 becomes 600, and a
    // factor from 1 to 99 gives 0.
    const int32_t money = spreadMoney(saturated(int64_t{share} * (gear.goldFactor / 100)), row.rating);
    giveMoney(money);
    return name + " morphed into " + std::to_string(money) + " GP.";
}

void hideMorphedMonster() {
    if (Monster* earlier = monsterInSlot(morph().morphedMonsterSlot)) earlier->battler.visible = 0;
}

void fail(const std::string& text) {
    playSound(sounds().failureSound);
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
    std::vector<int32_t>& options = monsterSlotLists().morphOptions[static_cast<size_t>(targetIndex)];
    const std::string name = battlerName(&monster->battler);
    if (options.empty()) return fail(name + " cannot be morphed.");

    // Picked before the HP test and the roll, so a failed attempt also uses up a random draw. The
    // empty list has already returned, which keeps the modulo from dividing by 0.
    const size_t pick = static_cast<size_t>(platformRand() % static_cast<int32_t>(options.size()));
    const MonsterTemplate* monsterRecord = monsterTemplate(monster->templateId);
    const MonsterAction* row = monsterActionRow(monsterRecord, options[pick]);
    int32_t threshold = monsterAttributeRate(monster->templateId, attributeId);
    const MorphGear gear = gearOf(userActorId);
    // Whole hundreds again: a rate of 30 with factor 250 becomes 2 * 30 = 60. The next test lets
    // equality through, so a monster at exactly 60 percent HP can be morphed.
    if (gear.thresholdFactor > 0) threshold = saturated(int64_t{gear.thresholdFactor / 100} * threshold);
    if (threshold < monsterHpPercent(targetIndex)) return fail(name + " is not weak enough to morph.");

    const int32_t roll = platformRand() % 100;
    // The row's switchOffId serves as the success chance. Odds of 30 win on rolls 0 to 29, odds of
    // 100 or more win on every roll, and 0 or less on none.
    const int32_t odds = row != nullptr ? saturatedAdd(gear.rollBonus, row->switchOffId) : gear.rollBonus;
    if (odds <= roll || row == nullptr) return fail(name + " resisted morphing.");

    const Configuration& c = cfg();
    std::string text;
    if (c.morphItemSwitch >= 1 && row->switchOnId == c.morphItemSwitch)
        text = itemReward(*row, gear, name);
    else
        text = moneyReward(*row, gear, monsterRecord, name);

    // The option is used up only by a success, so each one pays out once; failed attempts leave
    // the list as it was.
    options.erase(options.begin() + static_cast<std::ptrdiff_t>(pick));
    popupText(&monster->battler, "MORPH");
    flashBattler(&monster->battler, 0, 15, 31, 33, kRemovalFrames);
    if (monster->battler.hp > 0) {
        // A monster already turned into a reward never stays in the fight.
        MorphState& state = morph();
        // MorphState remembers a single slot. A second morph would overwrite the first monster's
        // slot and leave it standing, so that monster is hidden now and the countdown starts over
        // for the new one.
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
    // Checked after the first weapon's attempt, so a success there, which arms the timer, stops
    // the second weapon from morphing the same target again.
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
    // Armed at 60, the timer reaches 1 after 59 runs, and the 60th hides the monster and ends the
    // hold.
    if (state.morphHoldTimer == 1) {
        hideMorphedMonster();
        endBattleHold(BattleHoldOwner::MorphRemoval);
        state.morphHoldTimer = 0;
        return;
    }
    holdBattle(BattleHoldOwner::MorphRemoval);
    --state.morphHoldTimer;
}

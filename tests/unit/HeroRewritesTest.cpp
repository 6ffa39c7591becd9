// Hero action rewrites: the physical formula with scripted draws, the
// formula percent and its clamps, the attribute scaling, mime by kind, the
// skill tags ("!18!", "!19!", "!5!", "!17!", "!11!"), medicine and the
// battle-only item's cast skill, and the weapon steps of an attack.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/AfterAction.h"
#include "battle/BeforeAction.h"
#include "battle/HeroRewrites.h"
#include "tests/unit/Fixture.h"

namespace {

// Item ids. The weapon goes in equipment slot 0, the gear in slot 1 or 4. Id 301 serves as a
// second weapon and kGear + 1 as a second piece of gear in tests below, so neither is free for
// another purpose there.
constexpr int32_t kWeapon = 300, kGear = 302;
// The physical damage table puts its "@" attributes at kMultiplier + i, so two multipliers take
// ids 40 and 41.
constexpr int32_t kMultiplier = 40;  // "@" attributes from here on
constexpr int32_t kFormula = 20;                               // "!24!", "!11!" conditions
constexpr int32_t kSkill = 30;

// Hero 1 is the hero whose actions are tested; hero 2 is there as the other party member. The
// helpers write straight into the records that the rewrites read, and a test then either calls a
// formula directly or sends an action through act().
class HeroRewrites : public ModuleTest {
protected:
    // The base set-up has to run first, because the party, monsters and templates are placed on
    // top of it. Defenses 30, 40 and 50 give the quarters 7, 10 and 12, all different, so a
    // computed power tells which monster slot was read.
    void SetUp() override {
        ModuleTest::SetUp();
        standin::setParty({1, 2});
        standin::setMonsters({3, 4, 5});
        for (int32_t slot = 0; slot < 3; ++slot) monsterTemplate(3 + slot)->defense = 30 + 10 * slot;
    }
    static Hero* heroOne() { return standin::heroRecord(1); }
    // Shifts the modifier by the gap between the wanted attack and the current one, so the caller
    // needs no knowledge of base values or worn equipment. Call it after equip(), since a weapon
    // put on later could move the result.
    static void setAttack(int32_t value) {
        Hero* h = heroOne();
        h->attackMod += value - battlerAttack(&h->battler);
    }
    // Same approach as setAttack(): only the modifier moves. Current HP is not touched, so tests
    // that depend on an HP share set battler.hp themselves.
    static void setMaxHp(int32_t value) {
        Hero* h = heroOne();
        h->maxHpMod += value - battlerMaxHp(&h->battler);
    }
    // Rates are indexed 0 to 4 for A to E. The list is taken by value so it can be padded to five,
    // which means rates left out become 0 instead of keeping what an earlier case wrote.
    static void setRates(int32_t attributeId, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) attributeRecord(attributeId)->rates[i] = rates[i];
    }
    static void setConditionRates(int32_t conditionId, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) conditionRecord(conditionId)->rates[i] = rates[i];
    }
    static void name(int32_t attributeId, const std::string& text) {
        standin::setText(attributeRecord(attributeId)->name, text);
    }
    static void nameCondition(int32_t conditionId, const std::string& text) {
        standin::setText(conditionRecord(conditionId)->name, text);
    }
    // Slots count from 0: slot 0 is the main weapon and slot 1 the second hand when twoWeapons is
    // set. Item id 0 leaves a slot empty.
    static void equip(int32_t slot, int32_t itemId) { heroOne()->equipment[slot] = static_cast<int16_t>(itemId); }
    // Runs the action only as far as its start. Temporary changes to skill, item and weapon
    // records are therefore still visible to the checks that follow; a test that wants them undone
    // must call onBattlerActionDone() or run frames.
    static void act(const TestAction& action) {
        setAction(hero(1), action);
        onDoBattlerAction(hero(1), true);
    }
};

}  // namespace

// ---- physicalDamage --------------------------------------------------------------

TEST_F(HeroRewrites, PhysicalDamageFollowsItsStepsWithOneDraw) {
    // The base is attack / 2 - defense / 4 in whole numbers: 101 against 30 gives 50 - 7 = 43.
    // Condition rates A 3 and B 2 give 43 x 3 / 2 = 64, multiplying before dividing, while 0 and 0
    // leave the base alone. The negative row is 5 - 12 = -7, and the draw adds 49 x -7 / 100 = -3,
    // cut toward zero, for -10.
    struct Case {
        const char* name;
        int32_t attack;
        int32_t slot;
        std::vector<int32_t> multipliers;  // rate C of each "@" attribute of the weapon
        int32_t zeroBase;
        int32_t rateA, rateB;
        int32_t draw;
        int32_t expected;
    };
    // Defenses: slot 0 30, slot 1 40, slot 2 50; slot 5 is empty.
    const Case cases[] = {
        {"attack 101 against defense 30", 101, 0, {}, 0, 0, 0, 0, 43},
        {"the draw adds (49 x 43) / 100", 101, 0, {}, 0, 0, 0, 49, 64},
        {"a draw of 50 counts as 0", 101, 0, {}, 0, 0, 0, 50, 43},
        {"\"@\" rate C 250 doubles", 101, 0, {250}, 0, 0, 0, 10, 94},
        {"\"@\" rates 150 and 200 stack as 1 and 2", 101, 0, {150, 200}, 0, 0, 0, 0, 86},
        {"\"@\" rate 99 makes 0", 101, 0, {99}, 0, 0, 0, 30, 0},
        {"the hero field zeroes the base", 101, 0, {}, 1, 0, 0, 30, 0},
        {"condition A 3 and B 2", 101, 0, {}, 0, 3, 2, 0, 64},
        {"an empty slot has defense 0", 101, 5, {}, 0, 0, 0, 0, 50},
        {"a negative base stays negative", 10, 2, {}, 0, 0, 0, 49, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord* weapon = itemRecord(kWeapon);
        // Emptying the set drops the multipliers of the case before. Their names and rates stay in
        // the attribute records but no longer count, because the weapon does not hold them.
        weapon->attributeSet.size = 0;
        for (size_t i = 0; i < c.multipliers.size(); ++i) {
            const int32_t id = kMultiplier + static_cast<int32_t>(i);
            name(id, "Edge @");
            setRates(id, {0, 0, c.multipliers[i]});
            hold(weapon->attributeSet, id);
        }
        // The weapon goes on before setAttack(), so whatever it contributes is already part of the
        // attack that gets corrected to the wanted value.
        equip(0, kWeapon);
        setAttack(c.attack);
        heroOne()->battler.heroZeroPhysicalBase = c.zeroBase;
        setConditionRates(kFormula, {c.rateA, c.rateB});
        // Resetting first makes the draw count below cover this case alone and leaves no scripted
        // value behind from the last one.
        standin::resetRand();
        standin::scriptRand({c.draw});
        EXPECT_EQ(physicalDamage(1, kFormula, c.slot), c.expected);
        // One draw is used even where the result is 0 or the target slot is empty. Skipping it in
        // those cases would shift the random sequence for whatever draws next.
        EXPECT_EQ(standin::randDraws(), 1u);
    }
}

// ---- conditionFormulaPercent -------------------------------------------------------

TEST_F(HeroRewrites, TheFormulaPercentByTypeThenItsClampsInOrder) {
    // Members a case leaves out are zero, which is how the "0 HP" and "0 MP" rows get their value:
    // they simply omit .hp or .mp.
    struct Case {
        const char* name{};
        int32_t type{}, x{};
        bool keepAbove100{};
        int32_t d{}, e{};
        int32_t hp{}, mp{};  // max HP 200, max MP 40
        int32_t windowConditions{}, deadMembers{};
        double expected{};
    };
    // Types 1 and 2 divide the HP or MP percentage by X percent: full HP with X 50 is 100 / 50 =
    // 200 %. Types 4 and 5 turn the division round: X 100 at half HP is 100 / 50 = 200 %. Type 3
    // adds X per window condition (100 + 2 x 25 = 150), type 6 subtracts it (100 - 2 x 30 = 40),
    // and type 7 adds X per dead member. A zero divisor gives 100.
    const Case cases[] = {
        {.name = "1: full HP", .type = 1, .x = 100, .hp = 200, .mp = 40, .expected = 100},
        {.name = "1: half HP", .type = 1, .x = 100, .hp = 100, .mp = 40, .expected = 50},
        {.name = "1: X 50 at full HP, lowered", .type = 1, .x = 50, .hp = 200, .mp = 40, .expected = 100},
        {.name = "1: X 50 at full HP, kept", .type = 1, .x = 50, .keepAbove100 = true, .hp = 200, .mp = 40,
         .expected = 200},
        {.name = "1: X 0 has no divisor", .type = 1, .hp = 200, .mp = 40, .expected = 100},
        {.name = "1: X 0, E raises", .type = 1, .e = 120, .hp = 200, .mp = 40, .expected = 120},
        {.name = "2: a quarter of MP", .type = 2, .x = 100, .hp = 200, .mp = 10, .expected = 25},
        {.name = "3: two window conditions, lowered", .type = 3, .x = 25, .hp = 200, .mp = 40, .windowConditions = 2,
         .expected = 100},
        {.name = "3: kept", .type = 3, .x = 25, .keepAbove100 = true, .hp = 200, .mp = 40, .windowConditions = 2,
         .expected = 150},
        {.name = "3: kept, then D 1 caps", .type = 3, .x = 25, .keepAbove100 = true, .d = 1, .hp = 200, .mp = 40,
         .windowConditions = 2, .expected = 100},
        {.name = "4: half HP doubles, kept", .type = 4, .x = 100, .keepAbove100 = true, .hp = 100, .mp = 40,
         .expected = 200},
        {.name = "4: 0 HP has no divisor", .type = 4, .x = 100, .keepAbove100 = true, .mp = 40, .expected = 100},
        {.name = "5: 0 MP has no divisor, D 2 leaves it", .type = 5, .x = 100, .keepAbove100 = true, .d = 2,
         .hp = 200, .expected = 100},
        {.name = "6: two window conditions", .type = 6, .x = 30, .hp = 200, .mp = 40, .windowConditions = 2,
         .expected = 40},
        {.name = "6: E 50 raises", .type = 6, .x = 30, .e = 50, .hp = 200, .mp = 40, .windowConditions = 2,
         .expected = 50},
        {.name = "7: one dead member, kept", .type = 7, .x = 10, .keepAbove100 = true, .hp = 200, .mp = 40,
         .deadMembers = 1, .expected = 110},
        {.name = "other types: 100, E still raises", .type = 9, .x = 10, .e = 150, .hp = 200, .mp = 40,
         .expected = 150},
        {.name = "E raises first, then D caps", .type = 9, .x = 10, .d = 1, .e = 150, .hp = 200, .mp = 40,
         .expected = 100},
    };
    // Conditions 5 and 6 lie in the window [20, 30]; the others have priority 10.
    conditionRecord(5)->priority = 20;
    conditionRecord(6)->priority = 30;
    ConditionRecord* formula = conditionRecord(kFormula);
    // Both ends of the window count: the two conditions have priorities exactly 20 and 30, and the
    // type 3 row needs both of them to reach 150.
    formula->priorityLow = 20;
    formula->priorityHigh = 30;
    Hero* h = heroOne();
    setMaxHp(200);
    h->maxMpMod += 40 - battlerMaxMp(&h->battler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rate A selects the type, D is the cap and E the floor. The order of the clamps shows in
        // the last row: E lifts 100 to 150, then D 1 brings it down to 100. With D first, 150
        // would remain. Lowering to 100 comes before E, or the row with E 120 could not return
        // 120.
        setConditionRates(kFormula, {c.type, 0, 0, c.d, c.e});
        formula->modeOrFactor = c.x;
        formula->optionFlag = c.keepAbove100 ? 1 : 0;
        h->battler.hp = c.hp;
        h->battler.mp = c.mp;
        // Written in both directions, set or cleared, so a condition given in one case does not
        // leak into the next.
        conditionCounter(&h->battler, 5) = c.windowConditions >= 1 ? 1 : 0;
        conditionCounter(&h->battler, 6) = c.windowConditions >= 2 ? 1 : 0;
        // Hero 2 carries the death condition rather than hero 1, so the acting hero's own state
        // stays the same across the cases.
        conditionCounter(&standin::heroRecord(2)->battler, kDeathConditionId) = c.deadMembers >= 1 ? 1 : 0;
        // An exact comparison of doubles, which suits the whole-number results in this table. A
        // case with a fractional result would need a tolerance.
        EXPECT_EQ(conditionFormulaPercent(1, kFormula), c.expected);
    }
}

TEST_F(HeroRewrites, AttributeRatesScaleExactlyTowardZero) {
    // The fractions are dropped toward zero: 7 x 42 / 100 is 2.94 and becomes 2, and -150 gives
    // -63. The last rate needs a product wider than 32 bits, since 2000000000 x 42 is 84000000000
    // before the division brings it back to 840000000.
    setRates(kMultiplier, {150, -150, 7, 0, 2000000000});
    scaleAttributeRates(kMultiplier, 118, 42);
    const int32_t* r = attributeRecord(118)->rates;
    EXPECT_EQ(std::vector<int32_t>(r, r + 5), (std::vector<int32_t>{63, -63, 2, 0, 840000000}));
    // The second call scales from the source again, not from the copy: 150 x 250 / 100 = 375. The
    // last rate would be 5000000000 and stops at the largest 32-bit value instead of wrapping.
    scaleAttributeRates(kMultiplier, 118, 250);
    EXPECT_EQ(std::vector<int32_t>(r, r + 5), (std::vector<int32_t>{375, -375, 17, 0, 2147483647}));
    // The source keeps its rates.
    EXPECT_EQ(attributeRecord(kMultiplier)->rates[0], 150);
}

// ---- mime ---------------------------------------------------------------------------

TEST_F(HeroRewrites, MimeReplaysTheLastHeroActionByKind) {
    constexpr int32_t kMime = 150;
    mod().config.mimeSkillId = kMime;
    // The number of uses separates the two item cases: item 12 with one use is expected to add an
    // entry to the trace, item 13 with 0 uses is not.
    itemRecord(12)->uses = 1;
    itemRecord(13)->uses = 0;
    struct Case {
        const char* name{};
        // The last hero action the mime repeats.
        ActionKind kind{};
        BasicAction basicId = kBasicNone;
        int32_t skillId{}, itemId{};
        TargetType targetType{};
        int32_t targetIndex{};
        // The mime's action as carried out.
        ActionKind kindAfter{};
        TargetType targetTypeAfter{};
        int32_t targetIndexAfter{};
        int32_t itemsAdded{};
    };
    // The stale case aims at monster slot 6 while only slots 0 to 2 are filled. The skill is still
    // replayed, but the target stays the one the mime action came with, all monsters at index 0.
    const Case cases[] = {
        {.name = "an attack on monster slot 2", .kind = kActionBasic, .basicId = kBasicAttack,
         .targetType = kTargetOneMonster, .targetIndex = 2, .kindAfter = kActionBasic,
         .targetTypeAfter = kTargetOneMonster, .targetIndexAfter = 2},
        {.name = "a skill on party slot 1", .kind = kActionSkill, .skillId = kSkill, .targetType = kTargetOneHero,
         .targetIndex = 1, .kindAfter = kActionSkill, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "a consumable item", .kind = kActionItem, .itemId = 12, .targetType = kTargetOneHero,
         .kindAfter = kActionItem, .targetTypeAfter = kTargetOneHero, .itemsAdded = 1},
        {.name = "an item that is not used up", .kind = kActionItem, .itemId = 13, .targetType = kTargetOneHero,
         .kindAfter = kActionItem, .targetTypeAfter = kTargetOneHero},
        {.name = "a stale monster target: the engine's stays", .kind = kActionSkill, .skillId = kSkill,
         .targetType = kTargetOneMonster, .targetIndex = 6, .kindAfter = kActionSkill,
         .targetTypeAfter = kTargetAllMonsters},
        {.name = "a transform", .kind = kActionTransform, .targetType = kTargetNone, .kindAfter = kActionTransform,
         .targetTypeAfter = kTargetNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The remembered action is written directly for each case, so no case depends on what an
        // earlier one left there.
        writeAction(mod().carried.afterAction.lastHeroAction,
                    TestAction{c.kind, c.basicId, c.skillId, c.itemId, c.targetType, c.targetIndex});
        // Clearing the trace limits the count of "items" entries below to this case.
        w().trace.clear();
        skillRecord(kSkill)->mpCost = 9;
        // The mime itself targets all monsters, which differs from the target in each remembered
        // action. A target that was not copied over would therefore show up in the checks.
        act(skillAction(kMime).onMonsters());
        const BattleAction& a = *hero(1)->action;
        EXPECT_EQ(a.kind, c.kindAfter);
        EXPECT_EQ(a.targetType, c.targetTypeAfter);
        EXPECT_EQ(a.targetIndex, c.targetIndexAfter);
        if (c.kind == 0) {
            EXPECT_EQ(a.basicId, c.basicId);
        }
        if (c.kind == 1) {
            EXPECT_EQ(a.skillId, kSkill);
            // The replayed skill costs no MP while it runs. The change is made in the skill record
            // itself, so the done step below has to bring the 9 back.
            EXPECT_EQ(skillRecord(kSkill)->mpCost, 0);
        }
        if (c.kind == 3) {
            EXPECT_EQ(a.itemId, c.itemId);
        }
        // Cases without an item look for "items 0 1" and expect to find it zero times.
        const std::string added = "items " + std::to_string(c.itemId) + " 1";
        EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), added), c.itemsAdded);
        onBattlerActionDone(hero(1), true);
        EXPECT_EQ(skillRecord(kSkill)->mpCost, 9);
    }
}

// Nothing is written to the last hero action here, unlike in the test above. The mime then ends up
// as a basic action with id 7 and does not remain a skill.
TEST_F(HeroRewrites, MimeBeforeAnyHeroActionIsNoAction) {
    mod().config.mimeSkillId = 150;
    onFrame(2);
    act(skillAction(150).onMonster(0));
    EXPECT_EQ(hero(1)->action->kind, 0);
    EXPECT_EQ(hero(1)->action->basicId, 7);
}

// The item action changes kind as well as id: it becomes a skill action, and variable 5082
// receives the skill's id.
TEST_F(HeroRewrites, ItemSevenIsCarriedOutAsSkill175) {
    act(itemAction(7).onHero(0));
    EXPECT_EQ(hero(1)->action->kind, 1);
    EXPECT_EQ(hero(1)->action->skillId, 175);
    EXPECT_EQ(variableRef(5082), 175);
}

// ---- skill steps -----------------------------------------------------------------------

TEST_F(HeroRewrites, AttributeScalingByWholeHundredsOfTheFactor) {
    // The factor works in whole hundreds, once for each match. Attribute 14 through mode 1 and
    // attribute 33 through rate A both match, so factor 200 gives 40 x 2 x 2 = 160. Factor 150
    // counts as 1 and leaves 40, and 99 counts as 0.
    constexpr int32_t kScaling = 21;
    nameCondition(kScaling, "Focus !19!");
    hold(itemRecord(kGear)->conditionSet, kScaling);
    equip(4, kGear);
    SkillRecord* skill = skillRecord(kSkill);
    hold(skill->attributeSet, 14);
    hold(skill->attributeSet, 33);
    // Mode 1 with attribute 14 held, rate A names attribute 33, rate B 34 (not
    // held), rate D -5 names nothing.
    conditionRecord(kScaling)->modeOrFactor = 1;
    setConditionRates(kScaling, {33, 34, 0, -5, 0});
    struct Case {
        int32_t factor;
        int32_t power;
    };
    for (const Case c : {Case{150, 40}, Case{200, 160}, Case{99, 0}}) {
        SCOPED_TRACE(c.factor);
        conditionRecord(kScaling)->powerFactor = c.factor;
        skill->power = 40;
        act(skillAction(kSkill).onMonster(0));
        EXPECT_EQ(skill->power, c.power);
        // Scaling writes into the shared skill record. Without this restore, the next use of the
        // skill would start from the scaled power.
        onBattlerActionDone(hero(1), true);
        EXPECT_EQ(skill->power, 40);
    }
}

// Two steps change the same skill record in one action. A second save made after the first step
// would store the MP cost 1 as the original, and the done step would then restore 1 in place of
// 12.
TEST_F(HeroRewrites, MpCostOneAndScalingShareOneSaveOfTheSkill) {
    name(50, "Thrift !18!");
    nameCondition(21, "Focus !19!");
    hold(itemRecord(kGear)->attributeSet, 50);
    hold(itemRecord(kGear)->conditionSet, 21);
    equip(4, kGear);
    conditionRecord(21)->powerFactor = 300;
    setConditionRates(21, {14});
    SkillRecord* skill = skillRecord(kSkill);
    hold(skill->attributeSet, 14);
    skill->mpCost = 12;
    skill->power = 10;
    skill->unknownSavedWithPower = 6;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(skill->mpCost, 1);
    EXPECT_EQ(skill->power, 30);
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(skill->mpCost, 12);
    EXPECT_EQ(skill->power, 10);
    EXPECT_EQ(skill->unknownSavedWithPower, 6);
}

// Unlike the scaling steps above, a power computed from HP is not undone by the done step, so the
// record keeps it until something writes it again.
TEST_F(HeroRewrites, PowerFromTheHerosHpStaysInTheRecord) {
    mod().config.kamikazeTotalVariable = 400;
    SkillRecord* skill = skillRecord(kSkill);
    Hero* h = heroOne();
    // "!5!" rate C 50 at 100 of 500 HP: 200.
    name(50, "Rage !5!");
    // The expected 200 is half of the 400 HP the hero is missing.
    setRates(50, {0, 0, 50});
    hold(skill->attributeSet, 50);
    setMaxHp(500);
    h->battler.hp = 100;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(skill->power, 200);
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(skill->power, 200);

    // "!17!" rates A 10, B 20 at 501 of 999 HP: 99 + 100; gear rate E 150 keeps it.
    skill->attributeSet.size = 0;
    name(51, "Sacrifice !17!");
    setRates(51, {10, 20});
    hold(skill->attributeSet, 51);
    name(52, "Martyr !17!");
    // Rate E counts in whole hundreds, so 150 multiplies by 1 and the power stays 199. Read as a
    // percentage it would give 298.
    setRates(52, {0, 0, 0, 0, 150});
    hold(itemRecord(kGear)->attributeSet, 52);
    equip(4, kGear);
    // 999 and 501 make both roundings visible: 10 % of 999 is 99.9 and gives 99, 20 % of 501 is
    // 100.2 and gives 100. Each part is cut before the sum.
    setMaxHp(999);
    h->battler.hp = 501;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(skill->power, 199);
    EXPECT_EQ(variableRef(400), 1);
    // Without auto-revive the hero is marked for its knock-out; with it, the
    // hero's id goes to the kamikaze variable instead.
    const auto& marks = mod().carried.heroConditions.knockOut.pendingKnockOut;
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 1);
    // Set only now, so the action above ran without auto-revive. The total variable goes up in
    // both runs, reaching 2 after the second, while the hero variable is written only with
    // auto-revive.
    mod().config.autoReviveConditionId = 12;
    mod().config.kamikazeHeroVariable = 401;
    conditionCounter(&h->battler, 12) = 1;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(variableRef(401), 1);
    EXPECT_EQ(variableRef(400), 2);
}

// The power is the physical formula written into the skill: attack 120 gives 60, less a quarter of
// the defense. The skill's scope chooses the defender, so for an ally scope the power comes from
// monster slot 0 (60 - 7 = 53) although the action points at index 1.
TEST_F(HeroRewrites, PhysicalPowerConditionsBySkillScopeAndMode) {
    nameCondition(kFormula, "Strike !11!");
    setConditionRates(kFormula, {0, 0});
    SkillRecord* skill = skillRecord(kSkill);
    hold(skill->conditionSet, kFormula);
    setAttack(120);
    struct Case {
        const char* name;
        SkillScope scope;
        int32_t targetIndex;
        int32_t power;  // 60 - defense / 4 of the slot the scope names
    };
    // Defenses: slot 0 30, slot 1 40, slot 2 50 (the highest occupied slot).
    for (const Case& c : {Case{"one enemy: its target", kScopeOneEnemy, 1, 50},
                          Case{"all enemies: the highest slot", kScopeAllEnemies, 0, 48},
                          Case{"an ally scope: slot 0", kScopeOneAlly, 1, 53}}) {
        SCOPED_TRACE(c.name);
        skill->scope = c.scope;
        // A draw of 0 adds nothing, so the power checked below is the bare base.
        standin::scriptRand({0});
        act(skillAction(kSkill).aimedAt(c.scope == kScopeOneAlly ? kTargetOneHero : kTargetOneMonster, c.targetIndex));
        EXPECT_EQ(skill->power, c.power);
    }

    // Mode 1 takes the weapon's animation, mode 2 also its attribute entries
    // of kind 1 (attribute 11 held, 12 not held on the weapon).
    skill->scope = kScopeOneEnemy;
    ItemRecord* weapon = itemRecord(kWeapon);
    weapon->animation = 17;
    hold(weapon->attributeSet, 11);
    hold(weapon->attributeSet, 12);
    // The entries count from 0 while attribute ids count from 1, so entries[11] belongs to
    // attribute 12. Holding 12 and then clearing it keeps the set long enough to contain an
    // explicit 0 for it.
    weapon->attributeSet.entries[11] = 0;
    attributeRecord(11)->kind = kAttributeKindCopied;
    attributeRecord(12)->kind = kAttributeKindCopied;
    // The skill starts out holding attribute 12, which the weapon does not. Mode 2 must end with 0
    // there, showing that the copy also clears entries and does not merely add them.
    hold(skill->attributeSet, 12);
    equip(0, kWeapon);
    conditionRecord(kFormula)->modeOrFactor = 1;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(skill->battleAnimation, 17);
    // Mode 1 stops at the animation; the weapon's attribute 11 has not reached the skill yet.
    EXPECT_EQ(arrayPeek<uint8_t>(skill->attributeSet, 11), 0);
    conditionRecord(kFormula)->modeOrFactor = 2;
    act(skillAction(kSkill).onMonster(0));
    EXPECT_EQ(arrayPeek<uint8_t>(skill->attributeSet, 11), 1);
    EXPECT_EQ(arrayPeek<uint8_t>(skill->attributeSet, 12), 0);
}

// ---- item steps -------------------------------------------------------------------------

TEST_F(HeroRewrites, MedicineRecoveryByWholeHundredsOfTheGear) {
    name(50, "Pharmacist !14!");
    // Rate A covers the first two recovery values and rate B the last two, both in whole hundreds:
    // 250 doubles 10 and 50 to 20 and 100, while 99 counts as 0 and wipes out 20 and 30.
    setRates(50, {250, 99});
    hold(itemRecord(kGear)->attributeSet, 50);
    equip(4, kGear);
    ItemRecord* potion = itemRecord(12);
    potion->type = kItemMedicine;
    const int32_t recovery[4] = {10, 50, 20, 30};
    std::copy(recovery, recovery + 4, potion->recovery);
    act(itemAction(12).onHero(0));
    EXPECT_EQ(std::vector<int32_t>(potion->recovery, potion->recovery + 4), (std::vector<int32_t>{20, 100, 0, 0}));
    EXPECT_EQ(mod().battle.afterAction.equipmentItemBoost, 50);
    onBattlerActionDone(hero(1), true);
    // The potion's record is shared by later uses, so the original four values must be back once
    // the action is done.
    EXPECT_EQ(std::vector<int32_t>(potion->recovery, potion->recovery + 4), (std::vector<int32_t>{10, 50, 20, 30}));
}

// The formula condition and the "@" attribute sit on the item here, not on the skill or the
// weapon, yet the results land in the record of the skill the item casts.
TEST_F(HeroRewrites, ABattleOnlyItemsCastSkillByTheFormulaAndTheGear) {
    ItemRecord* bomb = itemRecord(12);
    bomb->type = kItemSpecial;
    bomb->castSkillId = kSkill;
    nameCondition(kFormula, "Blast !11!");
    setConditionRates(kFormula, {0, 0});
    hold(bomb->conditionSet, kFormula);
    name(50, "Charge @");
    setRates(50, {0, 0, 200});
    hold(bomb->attributeSet, 50);
    name(51, "Grenadier !15!");
    // Rate A multiplies the power in whole hundreds, B is the MP cost in percent, and D replaces
    // the value saved along with the power.
    setRates(51, {300, 50, 0, 4});
    hold(itemRecord(kGear)->attributeSet, 51);
    equip(4, kGear);
    SkillRecord* skill = skillRecord(kSkill);
    skill->scope = kScopeOneEnemy;
    skill->mpCost = 10;
    skill->unknownSavedWithPower = 1;
    setAttack(120);
    standin::scriptRand({0});
    act(itemAction(12).onMonster(0));
    // (60 - 7) x 2 by "@", then x 3 by the gear; cost 50 % of 10; +0x48 := D.
    EXPECT_EQ(skill->power, 318);
    EXPECT_EQ(skill->mpCost, 5);
    EXPECT_EQ(skill->unknownSavedWithPower, 4);
    onBattlerActionDone(hero(1), true);
    // The save came after the formula: its power is what comes back.
    EXPECT_EQ(skill->power, 106);
    EXPECT_EQ(skill->mpCost, 10);
    EXPECT_EQ(skill->unknownSavedWithPower, 1);
}

// ---- attack steps ------------------------------------------------------------------------

TEST_F(HeroRewrites, AnimationByHpAdvancesTheWeaponForTheAttack) {
    constexpr int32_t kByHp = 22;
    nameCondition(kByHp, "Wrath !23!");
    // Mode 3 advances by two above rate A and by one above rate B, measured in percent of max HP.
    // With 80 and 50, 85 HP gives 2, 60 gives 1 and 40 gives 0.
    conditionRecord(kByHp)->modeOrFactor = 3;
    setConditionRates(kByHp, {80, 50});
    ItemRecord* weapon = itemRecord(kWeapon);
    hold(weapon->conditionSet, kByHp);
    weapon->animation = 10;
    weapon->weaponHeroEntries = standin::makeList();
    // The weapon also has an entry for hero 1 with its own animation. Both numbers must move by
    // the same step, so 10 and 30 become 12 and 32 in the first case.
    standin::add<WeaponHeroEntry>(weapon->weaponHeroEntries, 1)->animation = 30;
    equip(0, kWeapon);
    setMaxHp(100);
    onFrame(2);
    struct Case {
        int32_t hp, step;
    };
    for (const Case c : {Case{85, 2}, Case{60, 1}, Case{40, 0}}) {
        SCOPED_TRACE(c.hp);
        heroOne()->battler.hp = c.hp;
        act(attackAction().onMonster(0));
        EXPECT_EQ(weapon->animation, 10 + c.step);
        EXPECT_EQ(recordOf<WeaponHeroEntry>(weapon->weaponHeroEntries, 1)->animation, 30 + c.step);
        // Weapon changes are written back by the frame step once the hero is idle, not by the done
        // step used for skills. If they stayed, the next case would advance from 12 instead of 10.
        hero(1)->busy = 0;
        onFrame(2);
        onFrame(2);
        EXPECT_EQ(weapon->animation, 10);
    }
}

// A write-back must be pending only if the attack really changed the weapon. Holding a tagged
// condition is not enough: at 40 HP "!23!" advances nothing, and its cases expect no pending
// restore.
TEST_F(HeroRewrites, OnlyAWeaponChangedForTheAttackIsWrittenBackOnceTheHeroIsIdle) {
    constexpr int32_t kSecond = 301;
    constexpr int32_t kByHp = 22;
    nameCondition(kByHp, "Wrath !23!");
    conditionRecord(kByHp)->modeOrFactor = 3;
    setConditionRates(kByHp, {80, 50});
    nameCondition(kFormula, "Tide !24!");
    setConditionRates(kFormula, {1});
    conditionRecord(kFormula)->modeOrFactor = 100;
    name(kMultiplier, "Edge @");
    setMaxHp(100);
    heroOne()->battler.hp = 40;  // "!23!" mode 3 with A 80 and B 50 gives nothing
    struct Case {
        const char* name;
        int32_t mainCondition, secondCondition;  // 0: none; the second hand is a plain weapon
        bool twoWeapons;
        bool mainPending;
    };
    const Case cases[] = {
        {"a plain weapon", 0, 0, false, false},
        {"\"!23!\" that advances nothing", kByHp, 0, false, false},
        {"a plain second weapon", 0, 0, true, false},
        {"\"!23!\" on the second weapon that advances nothing", 0, kByHp, true, false},
        {"\"!24!\" swaps its attribute", kFormula, 0, false, true},
    };
    onFrame(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t id : {kWeapon, kSecond}) {
            ItemRecord* weapon = itemRecord(id);
            weapon->type = kItemWeapon;
            // Size 3 acts as a marker. If an unchanged weapon had its attribute set rewritten or
            // grown, the size checks at the end of the case would notice.
            standin::setArraySize<uint8_t>(weapon->attributeSet, 3, 0);
            standin::setArraySize<uint8_t>(weapon->conditionSet, 0, 0);
        }
        // Only the "!24!" case gets the "@" attribute, so it is the only one with something to
        // swap.
        if (c.mainCondition == kFormula) hold(itemRecord(kWeapon)->attributeSet, kMultiplier);
        if (c.mainCondition != 0) hold(itemRecord(kWeapon)->conditionSet, c.mainCondition);
        if (c.secondCondition != 0) hold(itemRecord(kSecond)->conditionSet, c.secondCondition);
        equip(0, kWeapon);
        equip(1, c.twoWeapons ? kSecond : 0);
        heroOne()->twoWeapons = c.twoWeapons ? 1 : 0;
        // The hero is kept busy through the attack so that the pending flags can be read before a
        // frame writes the weapon back.
        hero(1)->busy = 1;
        act(attackAction().onMonster(0));
        EXPECT_EQ(mod().battle.patch.weaponRestorePending, c.mainPending);
        EXPECT_FALSE(mod().battle.patch.offhandRestorePending);
        hero(1)->busy = 0;
        onFrame(2);
        EXPECT_FALSE(mod().battle.patch.weaponRestorePending);
        const ItemRecord* weapon = itemRecord(kWeapon);
        if (c.mainPending) {
            EXPECT_EQ(arrayPeek<uint8_t>(weapon->attributeSet, kMultiplier), 1);
            EXPECT_EQ(arrayPeek<uint8_t>(weapon->attributeSet, 118), 0);
        } else {
            EXPECT_EQ(weapon->attributeSet.size, 3);
        }
        EXPECT_EQ(itemRecord(kSecond)->attributeSet.size, 3);
    }
}

// At 50 of 100 HP the formula gives 50 %, so rate A 200 becomes 100 in attribute 118. Both hands
// point to the same item record; scaling it once per hand would bring the rate down to 50 or place
// a further copy in 119.
TEST_F(HeroRewrites, TheSameWeaponInBothHandsIsScaledOnce) {
    nameCondition(kFormula, "Tide !24!");
    setConditionRates(kFormula, {1});
    conditionRecord(kFormula)->modeOrFactor = 100;
    ItemRecord* weapon = itemRecord(kWeapon);
    weapon->type = kItemWeapon;
    hold(weapon->conditionSet, kFormula);
    name(kMultiplier, "Edge @");
    setRates(kMultiplier, {200, 100, 0, 0, 0});
    hold(weapon->attributeSet, kMultiplier);
    equip(0, kWeapon);
    equip(1, kWeapon);
    heroOne()->twoWeapons = 1;
    setMaxHp(100);
    heroOne()->battler.hp = 50;
    act(attackAction().onMonster(0));
    EXPECT_EQ(attributeRecord(118)->rates[0], 100);
    EXPECT_EQ(arrayPeek<uint8_t>(weapon->attributeSet, 118), 1);
    // The scaled copy takes the place of the original attribute; holding both at once would apply
    // the multiplier twice.
    EXPECT_EQ(arrayPeek<uint8_t>(weapon->attributeSet, kMultiplier), 0);
    EXPECT_EQ(arrayPeek<uint8_t>(weapon->attributeSet, 119), 0);
}

// The two tags sit in slots 1 and 4 with different modes in rate A, so the skill case passes only
// if the search goes on beyond the first tag. Rate B supplies the second field; for a skill, the
// first field is the template's 8 and not the tag's 2.
TEST_F(HeroRewrites, NextActionFieldsFromEveryEquippedTagInSlotOrder) {
    standin::setText(attributeRecord(50)->name, "Focus !16!");
    standin::setText(attributeRecord(51)->name, "Channel !16!");
    setRates(50, {1, 11});
    setRates(51, {2, 22});
    hold(itemRecord(kGear)->attributeSet, 50);
    hold(itemRecord(kGear + 1)->attributeSet, 51);
    equip(1, kGear);
    equip(4, kGear + 1);
    heroTemplate(1)->unknownActionFieldSource = 8;
    Hero* h = heroOne();
    struct Case {
        const char* name;
        ActionKind kind;
        int32_t field334, field338;
    };
    for (const Case& c : {Case{"an attack takes mode 1", kActionBasic, 1, 11},
                          Case{"a skill takes mode 2 and the template's value", kActionSkill, 8, 22},
                          Case{"an item takes neither", kActionItem, -1, -1}}) {
        SCOPED_TRACE(c.name);
        // -1 is a value none of the tags or the template supplies, so the item case can show that
        // neither field was written.
        h->unknownActionFieldA = -1;
        h->unknownActionFieldB = -1;
        act(TestAction{c.kind, kBasicAttack, 20, 20}.onMonster(0));
        EXPECT_EQ(h->unknownActionFieldA, c.field334);
        EXPECT_EQ(h->unknownActionFieldB, c.field338);
    }
}

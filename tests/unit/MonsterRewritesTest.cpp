// Monster action rewrites: skill power by the scale variables and kamikaze,
// the chain skill's start, target choice and continuation as tables, the
// push-back of full gauges, the curse taunt and the blocks with their draws.
#include <functional>
#include <string>
#include <vector>

#include "battle/MonsterRewrites.h"
#include "tests/unit/Fixture.h"

namespace {

// Record ids used by this fixture. The four skills and two conditions are table records; the three
// block skills reach the code under test through the configuration, while the chain skill is
// recognised through the condition it holds.
constexpr int32_t kChainSkill = 40, kBlockAttack = 41, kBlockPhysical = 42, kBlockMagic = 43;
constexpr int32_t kChainCondition = 20, kUnblockable = 21;
constexpr int32_t kShield = 300, kAmulet = 301;
constexpr int32_t kBlockAttribute = 50, kGuardAttribute = 51;

// Fixture with heroes 1, 2 and 3 in party slots 0 to 2 and monsters from templates 3, 4 and 5 in
// monster slots 0 to 2. Targets are slots but heroRecord() takes the hero id, so slot 1 is
// heroRecord(2), and monster(1) takes its maximum HP from template 4.
class MonsterRewrites : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        standin::setParty({1, 2, 3});
        standin::setMonsters({3, 4, 5});
        Configuration& c = mod().config;
        c.blockAttackSkillId = kBlockAttack;
        c.blockPhysicalSkillId = kBlockPhysical;
        c.blockMagicSkillId = kBlockMagic;
        c.curseConditionId = 30;
        c.quickConditionId = 31;
        // The number between exclamation marks in a record's name ties it to a feature. The same
        // 21 has opposite roles by table: on an attribute worn as gear it gives a chance to block,
        // on a condition held by a skill it prevents the block.
        standin::setText(conditionRecord(kChainCondition)->name, "Combo !22!");
        standin::setText(conditionRecord(kUnblockable)->name, "Sure hit !21!");
        standin::setText(attributeRecord(kBlockAttribute)->name, "Parry !21!");
        standin::setText(attributeRecord(kGuardAttribute)->name, "Guard !21!");
        hold(skillRecord(kChainSkill)->conditionSet, kChainCondition);
        // The gear gets its attributes here but nobody wears it yet. A block test has to put it
        // into a hero's equipment first, so the other tests run without block rolls.
        hold(itemRecord(kShield)->attributeSet, kBlockAttribute);
        hold(itemRecord(kAmulet)->attributeSet, kGuardAttribute);
        // Empty gauges are the baseline; a test that needs a full or nearly full one sets it
        // itself.
        for (int32_t slot = 0; slot < 3; ++slot) monster(slot)->atb = 0;
        onFrame(2);
    }
    // Missing trailing rates become 0, so a short list also clears what an earlier call left
    // behind: {60, 30} stores A 60, B 30 and 0 for C, D and E. Entries past the fifth are cut off.
    static void setRates(int32_t attributeId, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) attributeRecord(attributeId)->rates[i] = rates[i];
    }
    // Rates A and B bound the number of actions and D steers the target in mode 0. A mode above 0
    // is the number of targets the chain may visit. Missing rates are stored as 0.
    static void setChain(int32_t mode, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        ConditionRecord* c = conditionRecord(kChainCondition);
        c->modeOrFactor = mode;
        for (int i = 0; i < 5; ++i) c->rates[i] = rates[i];
    }
    // Returns the live battle state by reference, so a test sees what the hooks changed and can
    // also prepare the state by hand.
    static ChainSkillState& chain() { return mod().battle.chain; }
};

}  // namespace

// ---- skill power -----------------------------------------------------------------

TEST_F(MonsterRewrites, SkillPowerFollowsTheScaleVariableInWholeThousands) {
    // The configuration holds the ids of the game variables, not the scales themselves; the values
    // are written to variables 4100 and 4101 for each case below.
    mod().config.monsterScaleVariableSTR = 4100;
    mod().config.monsterScaleVariableHP = 4101;
    SkillRecord* skill = skillRecord(30);
    struct Case {
        const char* name;
        SkillScope scope;
        int32_t gate, power, strScale, hpScale;
        int32_t scaled;
    };
    // The scale is divided by 1000 with the remainder dropped before it multiplies: 1500 gives 1
    // and keeps 40, 3000 gives 3 and makes 120, 700 gives 0 and wipes the power out. A variable at
    // exactly 0 is different, it means no scaling and leaves 40. Ally scopes read the HP variable,
    // so 2000 makes 80 although the STR variable says 3000.
    const Case cases[] = {
        {"1500 multiplies by 1", kScopeOneEnemy, 0, 40, 1500, 0, 40},
        {"3000 triples", kScopeAllEnemies, 0, 40, 3000, 0, 120},
        {"700 makes 0", kScopeOneEnemy, 0, 40, 700, 0, 0},
        {"an ally scope reads the HP scale", kScopeAllAllies, 0, 40, 3000, 2000, 80},
        {"a scale of 0 leaves it", kScopeOneAlly, 0, 40, 3000, 0, 40},
        {"the gate field keeps the skill out", kScopeOneEnemy, 1, 40, 3000, 0, 40},
        {"power 0 is not scaled", kScopeOneEnemy, 0, 0, 3000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skill->scope = c.scope;
        skill->monsterScalingGate = c.gate;
        skill->power = c.power;
        variableRef(4100) = c.strScale;
        variableRef(4101) = c.hpScale;
        // The action is aimed at a hero in all cases, also for the ally scopes: the scope field of
        // the skill record picks the variable, not the target of the action.
        setAction(monster(0), skillAction(30).onHero(0));
        onDoBattlerAction(monster(0), true);
        EXPECT_EQ(skill->power, c.scaled);
        // Saved even when unchanged: the restore flag is set for every scaled skill.
        EXPECT_EQ(mod().battle.patch.skillRestorePending, c.gate == 0 && c.power > 0);
        // The scaling writes into the shared skill record, so the hook after the action has to put
        // the old power back. Without that, a second use of the skill would scale the already
        // scaled value, 40 to 120 to 360.
        onBattlerActionDone(monster(0), true);
        EXPECT_EQ(skill->power, c.power);
    }
}

// Unlike the scaled power above, the power computed here is not undone after the action: it is 270
// both before and after onBattlerActionDone(). The record keeps it until something else writes the
// field.
TEST_F(MonsterRewrites, KamikazePowerFromTheMonstersHpStays) {
    mod().config.kamikazeMonsterVariable = 4102;
    standin::setText(attributeRecord(52)->name, "Self-destruct !17!");
    setRates(52, {50, 100});
    SkillRecord* skill = skillRecord(30);
    hold(skill->attributeSet, 52);
    // Maximum HP lives on the template and current HP on the monster, so the two inputs are set in
    // different places. Slot 1 was built from template 4.
    monsterTemplate(4)->maxHp = 300;
    monster(1)->hp = 120;
    setAction(monster(1), skillAction(30).onParty());
    onDoBattlerAction(monster(1), true);
    EXPECT_EQ(skill->power, 270);
    EXPECT_EQ(variableRef(4102), 1);
    onBattlerActionDone(monster(1), true);
    EXPECT_EQ(skill->power, 270);
}

// ---- the chain -----------------------------------------------------------------------

TEST_F(MonsterRewrites, AChainDrawsItsCountOnceAtTheStart) {
    struct Case {
        int32_t a, b;
        std::vector<int32_t> draws;
        int32_t count;
    };
    // The count is A plus the draw modulo B - A, so B itself is not reached: with 2 and 5, a draw
    // of 7 gives 2 + 7 % 3 = 3 and 8 gives 2 + 8 % 3 = 4. When B is not above A there is no range
    // to draw from; the count is A and no random number is used up.
    for (const Case& c : {Case{2, 5, {7}, 3}, Case{2, 5, {8}, 4}, Case{3, 3, {}, 3}, Case{3, 1, {}, 3}}) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        // A chain left active by the previous case would turn this action into its continuation
        // instead of starting a new chain with a new count.
        resetChainSkill();
        setChain(0, {c.a, c.b});
        standin::resetRand();
        standin::scriptRand(c.draws);
        setAction(monster(0), skillAction(kChainSkill).onHero(2));
        onDoBattlerAction(monster(0), true);
        EXPECT_TRUE(chain().active);
        EXPECT_EQ(chain().repeatCount, c.count);
        EXPECT_EQ(chain().targetIndex, 2);
        // The number of draws matters as much as the result, because an extra draw would shift the
        // random numbers of whatever rolls next.
        EXPECT_EQ(standin::randDraws(), c.draws.size());
    }
}

TEST_F(MonsterRewrites, TheChainsTargetByModeDAndTheTargetsLife) {
    struct Case {
        const char* name;
        int32_t mode, d;
        int32_t chainTarget, hits;
        bool alive;
        int32_t engineTarget;
        int32_t target, chainTargetAfter;
    };
    // The engine's target is 3 and the chain's 1, so the result shows which one was taken. A mode
    // above 0 keeps the chain's target even when it is dead. Mode 0 needs a living chain target
    // and then goes by D: 0 takes the engine's, 1 stays, 2 stays at one hit and switches at two.
    const Case cases[] = {
        {"mode above 0: the chain's target", 2, 0, 1, 1, false, 3, 1, 1},
        {"mode 0, no chain target: the engine's", 0, 1, -1, 1, true, 3, 3, -1},
        {"mode 0, target dead: the engine's", 0, 1, 1, 1, false, 3, 3, 1},
        {"D 1: the chain's target while it lives", 0, 1, 1, 4, true, 3, 1, 1},
        {"D 2, hits 1: the chain's target", 0, 2, 1, 1, true, 3, 1, 1},
        {"D 2, hits 2: the engine's, and the chain follows", 0, 2, 1, 2, true, 3, 3, 3},
        {"D 0: the engine's, the chain stays", 0, 0, 1, 2, true, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainSkillState s;
        s.targetIndex = c.chainTarget;
        s.hitsOnTarget = c.hits;
        // Works on a local state and takes the mode, D, life and engine target as arguments, so no
        // battle has to be staged. The call may write the state: with D 2 at two hits the chain's
        // own target moves from 1 to 3, which is why it is compared afterwards.
        EXPECT_EQ(chainActionTarget(s, c.mode, c.d, c.alive, c.engineTarget), c.target);
        EXPECT_EQ(s.targetIndex, c.chainTargetAfter);
    }
}

TEST_F(MonsterRewrites, TheChainAdvancesUntilItsCountOrItsTargetsRunOut) {
    struct Case {
        const char* name{};
        int32_t mode{}, repeat{}, hits{}, targetType{};
        std::vector<int32_t> hitList{};
        bool alive{};
        int32_t next{};
        ChainAdvance advance{};
        int32_t hitsAfter{};
        size_t hitListAfter{};
    };
    // Fields left out are 0 or false, and a next of 0 is a real slot; -1 means that no target is
    // left. One call counts the action first, so hits 2 with a count of 3 becomes 3 and finishes
    // the target. In mode 2 the chain ends once the hit list holds two targets, otherwise it asks
    // for the next one and starts again at 0 hits.
    const Case cases[] = {
        {.name = "below the count: again", .repeat = 3, .targetType = 1, .alive = true, .next = -1,
         .advance = ChainAdvance::Continue, .hitsAfter = 1, .hitListAfter = 1},
        {.name = "mode 0 ignores the target's death", .repeat = 3, .hits = 1, .targetType = 1, .hitList = {1},
         .next = -1, .advance = ChainAdvance::Continue, .hitsAfter = 2, .hitListAfter = 1},
        {.name = "mode 0 ends at the count", .repeat = 3, .hits = 2, .targetType = 1, .hitList = {1}, .alive = true,
         .advance = ChainAdvance::Ended, .hitsAfter = 3, .hitListAfter = 1},
        {.name = "mode 2 moves on at the count", .mode = 2, .repeat = 3, .hits = 2, .targetType = 1, .alive = true,
         .advance = ChainAdvance::MovedOn, .hitListAfter = 1},
        {.name = "mode 2 moves on when the target dies", .mode = 2, .repeat = 3, .targetType = 1, .next = 2,
         .advance = ChainAdvance::MovedOn, .hitListAfter = 1},
        {.name = "mode 2 ends after two targets", .mode = 2, .repeat = 3, .hits = 2, .targetType = 1, .hitList = {0},
         .alive = true, .next = 2, .advance = ChainAdvance::Ended, .hitsAfter = 3, .hitListAfter = 2},
        {.name = "no target left", .mode = 3, .repeat = 1, .targetType = 3, .alive = true, .next = -1,
         .advance = ChainAdvance::NoTargetLeft, .hitsAfter = 1, .hitListAfter = 1},
        {.name = "all heroes with a mode: over after one", .mode = 2, .repeat = 3, .targetType = 2, .next = -1,
         .advance = ChainAdvance::NoTargetLeft, .hitsAfter = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainSkillState s;
        s.active = true;
        s.skillId = kChainSkill;
        s.targetType = c.targetType;
        // An action on all heroes has no single target, so its index is -1. Nothing is entered in
        // the hit list for it, hence the size of 0 in the last case.
        s.targetIndex = c.targetType == 2 ? -1 : 1;
        s.repeatCount = c.repeat;
        s.hitsOnTarget = c.hits;
        s.hitList = c.hitList;
        int32_t asked = 0;
        // The chooser of the next target is passed in as a callback, so the advance can be tested
        // without living heroes. Counting its calls shows that it runs once when the chain wants
        // to leave its target and not at all on Continue or Ended.
        const ChainAdvance advance = advanceChain(s, c.mode, c.alive, [&] {
            ++asked;
            return c.next;
        });
        EXPECT_EQ(advance, c.advance);
        EXPECT_EQ(s.active, advance == ChainAdvance::Continue || advance == ChainAdvance::MovedOn);
        EXPECT_EQ(s.hitsOnTarget, c.hitsAfter);
        EXPECT_EQ(s.hitList.size(), c.hitListAfter);
        EXPECT_EQ(asked, advance == ChainAdvance::MovedOn || advance == ChainAdvance::NoTargetLeft ? 1 : 0);
        // The target is compared just for a move, since in the other results the value in next was
        // not used or names no slot.
        if (advance == ChainAdvance::MovedOn) {
            EXPECT_EQ(s.targetIndex, c.next);
        }
        if (advance == ChainAdvance::Ended) {
            EXPECT_EQ(s.skillId, -1);
        }
    }
}

TEST_F(MonsterRewrites, AContinuedChainRefundsAndActsAgainAtOnce) {
    // Mode 2, three actions per target, E 2: refunds per action and on leaving.
    setChain(2, {1, 1, 0, 0, 2});
    // A and B are both 1, so the chain spends one action on a target before it moves on. The MP
    // cost of 7 makes the refunds countable.
    SkillRecord* skill = skillRecord(kChainSkill);
    skill->mpCost = 7;
    setAction(monster(0), skillAction(kChainSkill).onHero(1));
    onDoBattlerAction(monster(0), true);
    ASSERT_TRUE(chain().active);
    Battler* m = monster(0);
    // Set after the start hook so that the refund is measured from known values. Counter 31 is the
    // quick condition from SetUp.
    m->mp = 10;
    m->turnCounter = 5;
    m->atb = 0;
    conditionCounter(m, 31) = 3;
    onBattlerActionDone(m, true);
    // One action per target: it leaves slot 1 for slot 0 (refund twice).
    EXPECT_EQ(chain().targetIndex, 0);
    // Two refunds of 7 on top of 10: one for the action and one for leaving the target. The turn
    // counter and the quick condition go back by one step, not two.
    EXPECT_EQ(m->mp, 24);
    EXPECT_EQ(m->turnCounter, 4);
    EXPECT_EQ(conditionCounter(m, 31), 2);
    // A full gauge lets the same monster act again without waiting, which is how the chain goes
    // on.
    EXPECT_EQ(m->atb, kFullAtb);

    // Any monster's next action becomes the chain skill on its target.
    setAction(monster(2), attackAction().onHero(2));
    // The plain attack on hero slot 2 is overwritten in place: kind 1 is a skill action, and both
    // skill and target come from the chain state, not from what the monster had chosen.
    onDoBattlerAction(monster(2), true);
    EXPECT_EQ(monster(2)->action->kind, 1);
    EXPECT_EQ(monster(2)->action->skillId, kChainSkill);
    EXPECT_EQ(monster(2)->action->targetIndex, 0);
    // The second target ends the chain: refund on leaving only.
    monster(2)->mp = 0;
    // The hit list now holds slots 1 and 0, which is the limit of mode 2, so the chain closes. MP
    // goes from 0 to 7.
    onBattlerActionDone(monster(2), true);
    EXPECT_FALSE(chain().active);
    EXPECT_EQ(monster(2)->mp, 7);
}

// The acting monster in slot 0 keeps its full gauge. Of the others, those close to full are pushed
// back: 298000 is, 297000 is not. A hero loses a fixed 3000 without a draw. A monster loses 3000
// times one more than the draw, here 3000 * (3 + 1) = 12000, leaving 286000.
TEST_F(MonsterRewrites, FullGaugesArePushedBackWithOneDrawPerMonster) {
    standin::heroRecord(1)->battler.atb = 299000;
    standin::heroRecord(2)->battler.atb = 297000;
    monster(0)->atb = 300000;
    monster(1)->atb = 298000;
    monster(2)->atb = 100;
    standin::resetRand();
    standin::scriptRand({3});
    delayOtherAtb(0);
    EXPECT_EQ(standin::randDraws(), 1u);
    EXPECT_EQ(standin::heroRecord(1)->battler.atb, 296000);
    EXPECT_EQ(standin::heroRecord(2)->battler.atb, 297000);
    EXPECT_EQ(monster(0)->atb, 300000);
    EXPECT_EQ(monster(1)->atb, 298000 - 3000 * 4);
    EXPECT_EQ(monster(2)->atb, 100);
}

// pickNextActionTarget() takes no arguments and reads the live chain state, so the test writes
// target type and hit list there. Among heroes, slot 0 was hit and slot 1 is dead, which leaves 2.
// Among monsters all three were hit, so the answer is -1. Type 4 gives -1 even with an empty hit
// list.
TEST_F(MonsterRewrites, TheNextTargetIsTheFirstLivingOneNotYetHit) {
    ChainSkillState& s = chain();
    s.targetType = 1;
    s.hitList = {0};
    standin::heroRecord(2)->battler.hp = 0;
    EXPECT_EQ(pickNextActionTarget(), 2);
    s.targetType = 3;
    s.hitList = {0, 1, 2};
    EXPECT_EQ(pickNextActionTarget(), -1);
    s.targetType = 4;
    s.hitList.clear();
    EXPECT_EQ(pickNextActionTarget(), -1);
}

// ---- curse and blocks ------------------------------------------------------------------

TEST_F(MonsterRewrites, TheLastCursedMemberDrawsASingleHeroAction) {
    // Heroes 1 and 3 are cursed, in slots 0 and 2. The later slot wins, whatever the size of the
    // counters: the attack on slot 1 goes to slot 2. An action on all heroes keeps its index,
    // since there is no single target to replace.
    conditionCounter(&standin::heroRecord(1)->battler, 30) = 2;
    conditionCounter(&standin::heroRecord(3)->battler, 30) = 1;
    setAction(monster(0), attackAction().onHero(1));
    onDoBattlerAction(monster(0), true);
    EXPECT_EQ(monster(0)->action->targetIndex, 2);
    setAction(monster(0), attackAction().aimedAt(kTargetAllHeroes, 1));
    onDoBattlerAction(monster(0), true);
    EXPECT_EQ(monster(0)->action->targetIndex, 1);
}

TEST_F(MonsterRewrites, BlocksByGearAndGuardianWithTheirDraws) {
    // A is the chance against attacks and physical skills, B the one against magic skills. The
    // draw is taken modulo 100 and must be below the rate: 159 gives 59 and blocks at 60, 160
    // gives 60 and does not; for magic 29 blocks at 30.
    setRates(kBlockAttribute, {60, 30});
    // E 1 makes the wearer a guardian for actions on all heroes. His block turns the action into
    // one on a single hero, himself.
    setRates(kGuardAttribute, {100, 0, 0, 0, 1});
    SkillRecord* fire = skillRecord(30);
    standin::setText(fire->name, "Fire");
    // A block swaps the action for the matching block skill. A skill open to both kinds rolls for
    // physical alone; when that fails, no magic roll follows. An unblockable skill, an empty slot
    // or a monster target costs no draw.
    struct Case {
        const char* name{};
        ActionKind kind{};
        BasicAction basicId{};
        int32_t physical{}, magic{};
        bool unblockable{};
        TargetType targetType{};
        int32_t targetIndex{};
        bool heroCannotAct{};
        std::vector<int32_t> draws{};
        size_t drawsTaken{};
        ActionKind kindAfter{};
        int32_t skillAfter{};
        TargetType targetTypeAfter{};
        int32_t targetIndexAfter{};
    };
    // Hero 2 (slot 1) wears the parry shield (A 60, B 30); hero 3 (slot 2)
    // the guard amulet (A 100, E 1).
    const Case cases[] = {
        {.name = "attack blocked at 59", .kind = kActionBasic, .basicId = kBasicAttack, .targetType = kTargetOneHero,
         .targetIndex = 1, .draws = {159}, .drawsTaken = 1, .kindAfter = kActionSkill, .skillAfter = kBlockAttack,
         .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "attack not blocked at 60", .kind = kActionBasic, .basicId = kBasicAttack,
         .targetType = kTargetOneHero, .targetIndex = 1, .draws = {160}, .drawsTaken = 1, .kindAfter = kActionBasic,
         .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "attack on an empty slot: no roll", .kind = kActionBasic, .basicId = kBasicAttack,
         .targetType = kTargetOneHero, .targetIndex = 3, .draws = {}, .drawsTaken = 0, .kindAfter = kActionBasic,
         .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 3},
        {.name = "physical skill blocked", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1, .magic = 1,
         .targetType = kTargetOneHero, .targetIndex = 1, .draws = {10}, .drawsTaken = 1, .kindAfter = kActionSkill,
         .skillAfter = kBlockPhysical, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "a failed physical roll ends it", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1,
         .magic = 1, .targetType = kTargetOneHero, .targetIndex = 1, .draws = {99}, .drawsTaken = 1,
         .kindAfter = kActionSkill, .skillAfter = 30, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "magic skill blocked at 29", .kind = kActionSkill, .basicId = kBasicNone, .magic = 1,
         .targetType = kTargetOneHero, .targetIndex = 1, .draws = {29}, .drawsTaken = 1, .kindAfter = kActionSkill,
         .skillAfter = kBlockMagic, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "\"!21!\" skill: no roll", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1, .magic = 1,
         .unblockable = true, .targetType = kTargetOneHero, .targetIndex = 1, .draws = {}, .drawsTaken = 0,
         .kindAfter = kActionSkill, .skillAfter = 30, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "a hero who cannot act", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1,
         .targetType = kTargetOneHero, .targetIndex = 1, .heroCannotAct = true, .draws = {0}, .drawsTaken = 1,
         .kindAfter = kActionSkill, .skillAfter = 30, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "all heroes: the guardian blocks", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1,
         .targetType = kTargetAllHeroes, .draws = {50}, .drawsTaken = 1, .kindAfter = kActionSkill,
         .skillAfter = kBlockPhysical, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 2},
        {.name = "a monster target: no block", .kind = kActionSkill, .basicId = kBasicNone, .physical = 1, .magic = 1,
         .targetType = kTargetOneMonster, .draws = {}, .drawsTaken = 0, .kindAfter = kActionSkill, .skillAfter = 30,
         .targetTypeAfter = kTargetOneMonster},
    };
    Hero* parry = standin::heroRecord(2);
    parry->equipment[1] = kShield;
    standin::heroRecord(3)->equipment[4] = kAmulet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fire->physicalBlockable = c.physical;
        fire->magicBlockable = c.magic;
        // The same skill record serves all cases, so its conditions are emptied before the
        // unblockable one may be added; otherwise it would stay on for the cases that follow.
        fire->conditionSet.size = 0;
        if (c.unblockable) hold(fire->conditionSet, kUnblockable);
        // A counter above 0 means the hero has condition 5, whose restriction stops him from
        // acting. The roll is still made and used up, even one of 0 that would have blocked.
        conditionCounter(&parry->battler, 5) = c.heroCannotAct ? 1 : 0;
        conditionRecord(5)->restriction = kRestrictionNoAction;
        // A physical block copies the attacker's skill name onto the block skill's record.
        // Resetting it makes sure that the "Fire" found below was written by this case.
        standin::setText(skillRecord(kBlockPhysical)->name, "Block");
        resetChainSkill();
        setAction(monster(0), TestAction{c.kind, c.basicId, c.kind == kActionSkill ? 30 : 0}.aimedAt(c.targetType, c.targetIndex));
        standin::resetRand();
        standin::scriptRand(c.draws);
        onDoBattlerAction(monster(0), true);
        EXPECT_EQ(standin::randDraws(), c.drawsTaken);
        const BattleAction& a = *monster(0)->action;
        EXPECT_EQ(a.kind, c.kindAfter);
        // For an action that stayed a basic one the skill id has no meaning here and is not
        // compared.
        if (c.kindAfter == kActionSkill) {
            EXPECT_EQ(a.skillId, c.skillAfter);
        }
        EXPECT_EQ(a.targetType, c.targetTypeAfter);
        EXPECT_EQ(a.targetIndex, c.targetIndexAfter);
        if (c.skillAfter == kBlockPhysical) {
            EXPECT_EQ(textOf(skillRecord(kBlockPhysical)->name), "Fire");
        }
        // The published action is the block.
        EXPECT_EQ(variableRef(5082), c.kindAfter == 1 ? a.skillId : -1);
    }
}

// Ids 0 and 9999 both count as no block skill, so the action stays as it was. With a rate of 100
// the roll would succeed, which leaves the missing record as the sole reason for the lack of a
// block. Both rolls are still drawn, so the random sequence is the same as with valid ids.
TEST_F(MonsterRewrites, ABlockSkillThatNamesNoRecordBlocksNothing) {
    mod().config.blockAttackSkillId = 0;
    mod().config.blockPhysicalSkillId = 9999;
    setRates(kBlockAttribute, {100});
    standin::heroRecord(2)->equipment[1] = kShield;
    skillRecord(30)->physicalBlockable = 1;
    standin::resetRand();
    setAction(monster(0), attackAction().onHero(1));
    onDoBattlerAction(monster(0), true);
    EXPECT_EQ(monster(0)->action->kind, 0);
    setAction(monster(0), skillAction(30).onHero(1));
    onDoBattlerAction(monster(0), true);
    EXPECT_EQ(monster(0)->action->skillId, 30);
    EXPECT_EQ(standin::randDraws(), 2u);
}

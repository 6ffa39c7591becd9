// Nova, kamikaze, condemn, hex and death sentence: who is recorded in the
// variables before an action, the knock-out marks, the hex damage of the
// last single target, the condemn stages (kept in order after every action,
// advanced by a "!26!" skill with scripted draws) and the seven commands.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/SpecialEffects.h"
#include "core/Exports.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kNova = 30, kAutoRevive = 31, kHex = 32, kFirstStage = 40, kLastStage = 44;
// These are ids of game variables, not values. They must stay distinct from one another, since one
// action can write several of them and a shared id would hide which feature wrote it.
constexpr int32_t kNovaHero = 200, kNovaMonster = 201, kNovaHeroAnim = 202, kNovaMonsterAnim = 203;
constexpr int32_t kKamikazeHero = 204, kKamikazeMonster = 205, kCondemnHero = 206, kCondemnMonster = 207;
constexpr int32_t kHexHero = 208, kHexMonster = 209, kHexDamage = 210;
constexpr int32_t kDeathSentence = 60;
constexpr int32_t kCondemnAttribute = 80, kCondemnSkill = 12;


// Each test starts on the first battle frame with heroes 1 to 3 in party slots 0 to 2 and monsters
// of templates 1 to 3 in monster slots 0 to 2. Hero ids, party slots and monster slots therefore
// differ by one in places, and the expectations depend on which of them is stored.
class SpecialEffects : public ModuleTest {
protected:
    // The configuration is written before the first battle frame, because that frame puts -1 into
    // the variables whose ids are configured here. With the two steps swapped, the ids in this
    // file would not be the ones prepared.
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.novaConditionId = kNova;
        c.autoReviveConditionId = kAutoRevive;
        c.hexConditionId = kHex;
        c.condemnFirstConditionId = kFirstStage;
        c.condemnLastConditionId = kLastStage;
        c.novaHeroVariable = kNovaHero;
        c.novaMonsterVariable = kNovaMonster;
        c.novaHeroAnimationIdVariable = kNovaHeroAnim;
        c.novaMonsterAnimationIdVariable = kNovaMonsterAnim;
        c.kamikazeHeroVariable = kKamikazeHero;
        c.kamikazeMonsterVariable = kKamikazeMonster;
        c.condemnHeroVariable = kCondemnHero;
        c.condemnMonsterVariable = kCondemnMonster;
        c.hexHeroVariable = kHexHero;
        c.hexMonsterVariable = kHexMonster;
        c.hexDamageVariable = kHexDamage;
        // Half of a loss is recorded and the fraction is dropped: 41 HP gives 20 and 31 HP gives
        // 15.
        c.hexPercentDamage = 50;
        c.deathSentenceSwitch = kDeathSentence;
        standin::setParty({1, 2, 3});
        standin::setMonsters({1, 2, 3});
        onFrame(kBattleScene);  // the battle starts
    }
    static int32_t var(int32_t id) { return variableRef(id); }
    // Entry N is the mark of hero id N, and entry 0 is raised along with it as a general flag.
    // Entry 0 falls back when the action ends, so it can be 0 before the knock-out has been
    // carried out.
    static const std::array<uint8_t, kHeroIds + 1>& marks() { return mod().carried.heroConditions.knockOut.pendingKnockOut; }
    // Adds to what the battler already has: counters not listed keep their values, so a table loop
    // that reuses a battler must zero them first.
    static void give(Battler* battler, std::vector<int32_t> conditions) {
        for (int32_t id : conditions) conditionCounter(battler, id) = 1;
    }
    // The condemn stages the battler holds.
    static std::vector<int32_t> stagesOf(Battler* battler) {
        std::vector<int32_t> held;
        // Both ends are included and the ids are walked upward, so expected lists must be in
        // ascending order. A condition outside 40 to 44 does not show up here and needs its own
        // check.
        for (int32_t k = kFirstStage; k <= kLastStage; ++k)
            if (arrayPeek(battler->conditions, k) > 0) held.push_back(k);
        return held;
    }
    // Covers just the moment before an action: the action is stored first because the hook works
    // from it. Nothing is executed and the end-of-action hook is not run, so a test that needs
    // stages settled or a knock-out calls onBattlerActionDone itself.
    static void heroActs(int32_t heroId, BasicAction basicId, TargetType targetType = kTargetOneMonster,
                         int32_t index = 0) {
        setAction(hero(heroId), basicAction(basicId).aimedAt(targetType, index));
        onDoBattlerAction(hero(heroId), true);
    }
    // The actor is named by monster slot, and for a hero target the index is the zero-based party
    // slot, not the hero id: index 2 aims at hero 3.
    static void monsterActs(int32_t slot, BasicAction basicId, TargetType targetType = kTargetOneHero,
                            int32_t index = 0) {
        setAction(monster(slot), basicAction(basicId).aimedAt(targetType, index));
        onDoBattlerAction(monster(slot), true);
    }
    static void frame() { onFrame(kBattleScene); }
};

}  // namespace

TEST_F(SpecialEffects, TheVariablesReadMinusOneFromTheBattleStartAndEveryHeroAction) {
    for (int32_t id : {kNovaHero, kNovaMonster, kNovaHeroAnim, kNovaMonsterAnim, kKamikazeHero, kKamikazeMonster,
                       kCondemnHero, kCondemnMonster})
        EXPECT_EQ(var(id), -1) << id;
    // A monster's slot stays until the next hero action.
    give(monster(2), {kNova});
    // The value 2 expected next is the slot: the monster standing there is of template 3, so a
    // template id would show up as a failure.
    monsterActs(2, kBasicAttack);
    EXPECT_EQ(var(kNovaMonster), 2);
    EXPECT_EQ(var(kNovaMonsterAnim), 2);
    // Monster 1 has no nova. Its action neither records itself nor clears slot 2, which is what
    // separates a monster's action from a hero's.
    monsterActs(1, kBasicAttack);
    EXPECT_EQ(var(kNovaMonster), 2);
    heroActs(1, kBasicAttack);
    EXPECT_EQ(var(kNovaMonster), -1);
    EXPECT_EQ(var(kNovaMonsterAnim), -1);
    // The hex variables are the module's to set, never to reset.
    variableRef(kHexDamage) = 7;
    heroActs(1, kBasicAttack);
    EXPECT_EQ(var(kHexDamage), 7);
}

// For a hero, auto-revive decides the outcome. With it, the hero id is recorded for nova or for
// the last condemn stage; without it, the hero is marked for a knock-out instead. Defending
// suppresses the nova part but not the condemn part.
TEST_F(SpecialEffects, ANovaHeroIsRecordedOrKnockedOut) {
    struct NovaCase {
        const char* name;
        std::vector<int32_t> conditions;
        BasicAction basicId;
        int32_t novaVariable, animationVariable, condemnVariable;
        bool marked;
    };
    // The defending rows pin the difference between the two features: nova alone does nothing on a
    // defend, while stage 44 with auto-revive still records hero 2. Stage 43 shows that being
    // condemned is not enough before the last stage.
    const std::vector<NovaCase> cases = {
        {"nova with auto-revive attacks", {kNova, kAutoRevive}, kBasicAttack, 2, 2, -1, false},
        {"nova alone attacks", {kNova}, kBasicAttack, -1, -1, -1, true},
        {"nova alone defends", {kNova}, kBasicDefend, -1, -1, -1, false},
        {"the last stage with auto-revive defends", {kLastStage, kAutoRevive}, kBasicDefend, -1, -1, 2, false},
        {"the last stage alone", {kLastStage}, kBasicAttack, -1, -1, -1, true},
        {"the stage before the last", {kLastStage - 1}, kBasicAttack, -1, -1, -1, false},
    };
    for (const NovaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for each row, so conditions, marks, variables and the HP lost in
        // a knock-out cannot leak into the next one.
        TearDown();
        SetUp();
        give(hero(2), c.conditions);
        heroActs(2, c.basicId);
        EXPECT_EQ(var(kNovaHero), c.novaVariable);
        EXPECT_EQ(var(kNovaHeroAnim), c.animationVariable);
        EXPECT_EQ(var(kCondemnHero), c.condemnVariable);
        // Both the general flag and the hero's own entry are compared, since a mark sets the two
        // together.
        EXPECT_EQ(marks()[0], c.marked ? 1 : 0);
        EXPECT_EQ(marks()[2], c.marked ? 1 : 0);
        // The action ends; the marked hero is knocked out once idle at home.
        onBattlerActionDone(hero(2), true);
        EXPECT_EQ(marks()[0], 0);
        frame();
        // The HP drops on the frame after the action, not in the action hook. An unmarked hero
        // keeps the full 120.
        EXPECT_EQ(hero(2)->hp, c.marked ? 0 : 120);
        EXPECT_EQ(marks()[2], 0);
    }
}

TEST_F(SpecialEffects, AHeroOutsideOneToTwelveIsMarkedNowhere) {
    // Hero 13 does not have to join the party: the hook receives the battler itself, and its id
    // alone decides whether an entry of its own can be marked.
    standin::addHero(13);
    give(hero(13), {kNova});
    heroActs(13, kBasicAttack);
    EXPECT_EQ(marks()[0], 1);
    // Counting begins after entry 0, which is raised even though no hero's own entry is. An index
    // taken from the id without a range check could land on an unrelated entry.
    EXPECT_EQ(std::count(marks().begin() + 1, marks().end(), 1), 0);
}

// Unlike a hero, a monster needs no auto-revive to be recorded. It also never takes the knock-out
// path, so nova without auto-revive gives the slot number here where a hero would give a mark.
TEST_F(SpecialEffects, MonstersAreRecordedByTheirSlot) {
    give(monster(1), {kNova, kLastStage});
    monsterActs(1, kBasicDefend);  // nova is not recorded for a defend
    EXPECT_EQ(var(kNovaMonster), -1);
    EXPECT_EQ(var(kCondemnMonster), 1);
    monsterActs(1, kBasicAttack);
    EXPECT_EQ(var(kNovaMonster), 1);
    EXPECT_EQ(marks()[0], 0);  // monsters are never knocked out
}

TEST_F(SpecialEffects, TheFirstLossOfTheLastHexTargetIsScaled) {
    // A hero attacks hexed monster 1: the next HP it loses counts.
    give(monster(1), {kHex});
    // Aiming at a hexed target stores the slot and sets the damage to 0. That 0 is also what lets
    // the next loss be recorded.
    heroActs(1, kBasicAttack, kTargetOneMonster, 1);
    EXPECT_EQ(var(kHexMonster), 1);
    EXPECT_EQ(var(kHexDamage), 0);
    monster(0)->hp -= 10;  // not the target
    frame();
    EXPECT_EQ(var(kHexDamage), 0);
    monster(1)->hp -= 41;
    frame();
    EXPECT_EQ(var(kHexDamage), 20);
    // Half of this loss would be 30. The variable already holds 20, so a second hit from the same
    // action cannot replace the first.
    monster(1)->hp -= 60;
    frame();
    EXPECT_EQ(var(kHexDamage), 20);  // the first recorded damage stays
    // A target that is not hexed records nothing and keeps the value.
    heroActs(1, kBasicAttack, kTargetOneMonster, 2);
    EXPECT_EQ(var(kHexMonster), 1);

    // A monster attacks hexed hero 3 in slot 2.
    give(hero(3), {kHex});
    // The variable receives hero id 3, although the action names party slot 2. The damage returns
    // to 0 as well, which opens the recording for the new target.
    monsterActs(0, kBasicAttack, kTargetOneHero, 2);
    EXPECT_EQ(var(kHexHero), 3);
    EXPECT_EQ(var(kHexDamage), 0);
    hero(3)->hp -= 31;
    frame();
    EXPECT_EQ(var(kHexDamage), 15);
}

// The target variable is read again when the HP loss is noticed, not just when the action starts.
// A game event that changes the variable in between can thus cancel the recording.
TEST_F(SpecialEffects, HexDamageIsNotRecordedWhileTheMonsterVariableIsNegative) {
    give(monster(1), {kHex});
    heroActs(1, kBasicAttack, kTargetOneMonster, 1);
    // Slot 0 is a valid monster, so the value for no monster has to be negative. Without this line
    // the loss of 40 would be recorded as 20.
    variableRef(kHexMonster) = -1;
    monster(1)->hp -= 40;
    frame();
    EXPECT_EQ(var(kHexDamage), 0);
    // The hero side needs a positive hero id in its variable.
    heroActs(1, kBasicAttack, kTargetOneHero, 0);
    // Hero ids start at 1, so 0 already means no hero, whereas on the monster side it would be a
    // slot.
    variableRef(kHexHero) = 0;
    hero(1)->hp -= 40;
    frame();
    EXPECT_EQ(var(kHexDamage), 0);
}

// Two steps run at the end of an action, in this order: each battler is cut down to its lowest
// stage, then the one who acted moves up by one, stopping at 44. With 41 and 43 held, the actor
// goes to 41 and then to 42. Moving first would leave a different stage.
TEST_F(SpecialEffects, EveryActionKeepsOneStagePerBattlerAndMovesTheActorOn) {
    struct StageCase {
        const char* name;
        std::vector<int32_t> before;
        bool acts;
        std::vector<int32_t> after;
    };
    const std::vector<StageCase> cases = {
        {"two stages, another battler acts", {41, 43}, false, {41}},
        {"two stages, the battler acts", {41, 43}, true, {42}},
        {"the first stage, acting", {40}, true, {41}},
        {"the last stage, acting", {44}, true, {44}},
        {"no stage, acting", {}, true, {}},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A hero and a monster go through the same rows, so the two sides cannot drift apart. They
        // are reused between rows, hence the zeroing of all five stages.
        for (Battler* battler : {hero(2), monster(1)}) {
            conditionCounter(battler, kFirstStage);  // the array covers the stages
            for (int32_t k = kFirstStage; k <= kLastStage; ++k) conditionCounter(battler, k) = 0;
            give(battler, c.before);
        }
        // The pose is set to a value the stage step replaces, so that a change can be seen
        // afterwards.
        hero(2)->pose = kPoseBackToStand;
        Battler* actor = c.acts ? hero(2) : hero(1);
        // Two actions end per row. In the second row hero 2's action cuts both battlers to 41 and
        // takes the hero to 42; monster 1's action then takes the monster from 41 to 42 and leaves
        // the hero there.
        onBattlerActionDone(actor, false);  // a failed action too
        if (c.acts) {
            onBattlerActionDone(monster(1), true);
        } else {
            onBattlerActionDone(monster(0), true);
        }
        EXPECT_EQ(stagesOf(hero(2)), c.after);
        EXPECT_EQ(stagesOf(monster(1)), c.after);
        // The pose is reset when the stage really moves. Losing a surplus stage through someone
        // else's action does not count, nor does acting on the last stage, where there is nothing
        // to move to.
        const bool moved = c.acts && !c.before.empty() && c.after != std::vector<int32_t>{44};
        EXPECT_EQ(hero(2)->pose, moved ? kPoseStand : kPoseBackToStand);
    }
}

// The target's new stage is its current one plus rate A plus the draw modulo rate B, limited to
// the last stage. The limit holds at the upper end alone: a result below the first stage is kept
// as a plain condition id if it is at least 1, and below 1 the stages are cleared.
TEST_F(SpecialEffects, ACondemnSkillAdvancesByTheScriptedDraw) {
    // The skill qualifies through an attribute it holds whose name contains the tag; the two rates
    // of that same attribute are the A and B of the table.
    standin::setText(attributeRecord(kCondemnAttribute)->name, "Doom !26!");
    hold(skillRecord(kCondemnSkill)->attributeSet, kCondemnAttribute);
    AttributeRecord* tag = attributeRecord(kCondemnAttribute);
    // Every row has its own script, so the number of draws is part of the expected result: an
    // extra or a missing draw would shift later random results in a battle.
    struct DrawCase {
        const char* name;
        int32_t a, b;
        std::vector<int32_t> before;
        std::vector<int32_t> draws;  // exactly the draws taken
        std::vector<int32_t> after;  // before the actor's own step
    };
    // Worked from the rows: a draw of 4 with B = 3 leaves 1, so 40 + 1 + 1 = 42. From 43 a draw of
    // 2 would reach 46 and is held at 44. With A = -60 the result is -20, which clears. With A =
    // -10 stage 41 becomes condition 31, outside the stage range. With B = 0 there is no modulo,
    // yet one draw is still used.
    const std::vector<DrawCase> cases = {
        {"draw 0 of 3", 1, 3, {40}, {0}, {41}},
        {"draw 1 of 3", 1, 3, {40}, {4}, {42}},
        {"draw 2 of 3", 1, 3, {40}, {5}, {43}},
        {"capped at the last", 1, 3, {43}, {2}, {44}},
        {"no stage: no draw", 1, 3, {}, {}, {}},
        {"a rate B of 0 keeps the draw and adds A", 2, 0, {40}, {7}, {42}},
        {"a stage below 1 clears the stages", -60, 3, {40}, {0}, {}},
        {"between 1 and the first stage stays allowed", -10, 1, {41}, {0}, {31}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        tag->rates[0] = c.a;
        tag->rates[1] = c.b;
        // Condition 31 is zeroed with the stages because the last row can leave it behind, where
        // stagesOf would not report it.
        for (int32_t k : {31, 40, 41, 42, 43, 44}) conditionCounter(hero(2), k) = 0;
        give(hero(2), c.before);
        standin::resetRand();
        standin::scriptRand(c.draws);
        // Monster 0 uses the skill on hero 2 (party slot 1).
        setAction(monster(0), skillAction(kCondemnSkill).onHero(1));
        // The actor is monster 0, so hero 2 is not moved up a further step by its own action and
        // the table shows the effect of the skill alone.
        onBattlerActionDone(monster(0), true);
        EXPECT_EQ(standin::randDraws(), c.draws.size());
        std::vector<int32_t> held = stagesOf(hero(2));
        // Inserted at the front to keep the list ascending, as 31 lies below every stage.
        if (arrayPeek(hero(2)->conditions, 31) > 0) held.insert(held.begin(), 31);
        EXPECT_EQ(held, c.after);
    }
}

TEST_F(SpecialEffects, ACondemnSkillOnThePartyAdvancesEveryLivingMember) {
    standin::setText(attributeRecord(kCondemnAttribute)->name, "Doom !26!");
    hold(skillRecord(kCondemnSkill)->attributeSet, kCondemnAttribute);
    attributeRecord(kCondemnAttribute)->rates[0] = 2;
    // With B = 1 the draw modulo B is 0 whatever is drawn, so each step is exactly 2 and no script
    // is needed.
    attributeRecord(kCondemnAttribute)->rates[1] = 1;
    give(hero(1), {40});
    give(hero(2), {40});
    hero(2)->hp = 0;
    give(hero(3), {41});
    setAction(monster(0), skillAction(kCondemnSkill).onParty());
    standin::resetRand();
    onBattlerActionDone(monster(0), true);
    // One draw per member reached. Hero 2 is at 0 HP and costs no draw, but keeps stage 40: being
    // down skips the advance without clearing anything.
    EXPECT_EQ(standin::randDraws(), 2u);
    EXPECT_EQ(stagesOf(hero(1)), std::vector<int32_t>{42});
    EXPECT_EQ(stagesOf(hero(2)), std::vector<int32_t>{40});
    EXPECT_EQ(stagesOf(hero(3)), std::vector<int32_t>{43});
}

// With a first stage id of 0 even the clean-up of a double stage is left out, and the current
// stage reads 0.
TEST_F(SpecialEffects, StageIdsBelowOneSwitchCondemnOff) {
    mod().config.condemnFirstConditionId = 0;
    give(hero(1), {41, 43});
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(stagesOf(hero(1)), (std::vector<int32_t>{41, 43}));
    EXPECT_EQ(currentCondemnStage(1), 0);
    // A last stage far past the condition array walks no further than it.
    mod().config.condemnFirstConditionId = kFirstStage;
    // The walk over the stages has to stop at the end of the battler's condition array. Bounded by
    // this id alone, it would run or grow the array far beyond its size, which the check below 100
    // would catch.
    mod().config.condemnLastConditionId = 2000000000;
    onBattlerActionDone(hero(1), true);
    // The surplus 43 goes and 41 moves on to 42, so condemn works normally again in spite of the
    // huge last id.
    EXPECT_EQ(stagesOf(hero(1)), std::vector<int32_t>{42});
    EXPECT_LT(hero(1)->conditions.size, 100);
}

// ---- commands -----------------------------------------------------------------

TEST_F(SpecialEffects, MonsterNovaKillsTheMonsterAndHurtsTheOthers) {
    // Five slots cover each case once: two plain targets, the exploding monster in slot 2, a
    // hidden one and one already at 0 HP.
    standin::setMonsters({1, 2, 1, 3, 1});
    monster(2)->hp = 120;
    give(monster(2), {kNova});
    monster(3)->visible = 0;
    monster(4)->hp = 0;
    mod().battle.afterAction.lastBattler = hero(1);
    // The arguments are the result variable, the slot and the percentage. The HP is stored before
    // the monster dies, giving 120, and the others lose 120 * 50 / 100 = 60.
    EXPECT_FALSE(comment("monster_nova", {200, 2, 50}));
    EXPECT_EQ(var(200), 120);
    EXPECT_EQ(monster(2)->hp, 0);
    EXPECT_EQ(arrayPeek(monster(2)->conditions, kNova), 0);
    EXPECT_EQ(arrayPeek(monster(2)->conditions, kDeathConditionId), 1);
    // The battler remembered from the last action is dropped once the command has killed a
    // monster. It was set to hero 1 above so that the change is visible.
    EXPECT_EQ(mod().battle.afterAction.lastBattler, nullptr);
    EXPECT_EQ(monster(0)->hp, 40);   // 100 - 60
    EXPECT_EQ(monster(1)->hp, 140);  // 200 - 60
    EXPECT_EQ(monster(3)->hp, 300);  // hidden
    EXPECT_EQ(monster(4)->hp, 0);    // already down
    // A slot without a monster does nothing.
    variableRef(200) = 5;
    // The variable keeps its 5, so the slot is checked before the result is written.
    EXPECT_FALSE(comment("monster_nova", {200, 6, 50}));
    EXPECT_EQ(var(200), 5);
}

TEST_F(SpecialEffects, HexDamageKamikazeCondemnedAndHeal) {
    // A variable far past the end reads 0 and grows nothing: no damage.
    const int32_t variables = gameSystem()->variables.size;
    EXPECT_FALSE(comment("monster_hex_damage", {100000, 0, 50}));
    EXPECT_EQ(gameSystem()->variables.size, variables);
    EXPECT_EQ(monster(1)->hp, 200);
    variableRef(210) = 33;
    // Slot 0 is the one spared. The others lose 33 * 50 / 100 = 16, with the half dropped: 200
    // becomes 184 and 300 becomes 284.
    EXPECT_FALSE(comment("monster_hex_damage", {210, 0, 50}));
    EXPECT_EQ(monster(0)->hp, 100);
    EXPECT_EQ(monster(1)->hp, 184);
    EXPECT_EQ(monster(2)->hp, 284);

    mod().battle.afterAction.lastBattler = hero(1);
    EXPECT_FALSE(comment("monster_kamikaze", {1}));
    EXPECT_EQ(monster(1)->hp, 0);
    EXPECT_EQ(arrayPeek(monster(1)->conditions, kDeathConditionId), 1);
    EXPECT_EQ(mod().battle.afterAction.lastBattler, nullptr);
    EXPECT_FALSE(comment("monster_kamikaze", {5}));  // no monster there

    mod().battle.afterAction.lastBattler = hero(1);
    // Without the last stage the command leaves both the HP and the remembered battler alone. The
    // repeat after the stage is given shows that the stage is what decides.
    EXPECT_FALSE(comment("monster_condemned", {2}));  // not on the last stage
    EXPECT_EQ(monster(2)->hp, 284);
    EXPECT_EQ(mod().battle.afterAction.lastBattler, hero(1));
    give(monster(2), {kLastStage});
    EXPECT_FALSE(comment("monster_condemned", {2}));
    EXPECT_EQ(monster(2)->hp, 0);
    EXPECT_EQ(mod().battle.afterAction.lastBattler, nullptr);

    // Variable 5306: the last visible slot's missing HP at the HP scale; slot
    // 2 is hidden, so slot 1's value stays. Nothing is healed.
    variableRef(4036) = 1500;
    monster(2)->visible = 0;
    EXPECT_FALSE(comment("monsters_heal"));
    EXPECT_EQ(var(5306), 300);
    EXPECT_EQ(monster(1)->hp, 0);
}

TEST_F(SpecialEffects, DeathSentenceGivesStagesToTheLivingMembers) {
    standin::setParty({1, 2, 3, 4});
    give(hero(2), {42});
    hero(4)->hp = 0;
    give(hero(4), {kDeathConditionId});
    // The first argument is the stage, the second whether members who already have one are changed
    // too. With 0 hero 2 keeps 42, and fallen hero 4 gets nothing either way.
    EXPECT_FALSE(comment("death_sentence", {40, 0}));
    EXPECT_EQ(stagesOf(hero(1)), std::vector<int32_t>{40});
    EXPECT_EQ(stagesOf(hero(2)), std::vector<int32_t>{42});
    EXPECT_EQ(stagesOf(hero(3)), std::vector<int32_t>{40});
    EXPECT_EQ(stagesOf(hero(4)), std::vector<int32_t>{});
    // A fraction counts as set, so the flag must not be cut to an integer first, which would make
    // it 0. Replacing can also lower a stage: hero 2 goes from 42 to 41.
    EXPECT_FALSE(comment("death_sentence", {41, 0.5}));  // the flag is set
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(stagesOf(hero(id)), std::vector<int32_t>{41}) << id;
    EXPECT_FALSE(comment("death_sentence", {0, 1}));  // no such stage: nothing
    EXPECT_EQ(stagesOf(hero(1)), std::vector<int32_t>{41});

    // Starting from 1 shows that the command writes 0 itself instead of merely leaving the switch
    // alone.
    switchRef(kDeathSentence) = 1;
    EXPECT_FALSE(comment("death_sentence_trigger"));
    EXPECT_EQ(switchRef(kDeathSentence), 0);  // every living member has a stage
    // One living member without a stage is enough to turn the switch on. Hero 4 has none either
    // but is down, and did not turn it on before.
    conditionCounter(hero(3), 41) = 0;
    EXPECT_FALSE(comment("death_sentence_trigger"));
    EXPECT_EQ(switchRef(kDeathSentence), 1);
    // An empty party has nobody left to sentence, so the switch goes to 0.
    standin::setParty({});
    EXPECT_FALSE(comment("death_sentence_trigger"));
    EXPECT_EQ(switchRef(kDeathSentence), 0);
}

TEST_F(SpecialEffects, ConditionIdsBelowOneSwitchTheirFeatureOff) {
    Configuration& c = mod().config;
    // The ids change after the battle has started, so the variables still hold their starting
    // values: -1 for nova, 0 for hex.
    c.novaConditionId = 0;
    c.hexConditionId = -3;
    c.autoReviveConditionId = 0;
    give(hero(1), {kNova, kHex, kLastStage});
    give(monster(0), {kNova, kHex});
    heroActs(1, kBasicAttack, kTargetOneMonster, 0);
    monsterActs(0, kBasicAttack, kTargetOneHero, 0);
    EXPECT_EQ(var(kNovaHero), -1);
    EXPECT_EQ(var(kNovaMonster), -1);
    EXPECT_EQ(var(kHexMonster), 0);
    EXPECT_EQ(var(kHexHero), 0);
    // Without an auto-revive condition every hero on the last stage is marked.
    EXPECT_EQ(marks()[1], 1);
    EXPECT_EQ(var(kCondemnHero), -1);
    EXPECT_FALSE(comment("monster_nova", {200, 0, 50}));
    EXPECT_EQ(arrayPeek(monster(0)->conditions, kNova), 1);  // no nova counter to clear
    // Switching the nova condition off does not switch off the command: the monster still dies,
    // and just the clearing of its counter is left out.
    EXPECT_EQ(monster(0)->hp, 0);
}

TEST_F(SpecialEffects, TheHexTestsReadTheVariablesWithoutGrowingThem) {
    // All three ids lie far beyond the variable array. A growing access during the per-frame check
    // would enlarge it, and the size comparison would show that.
    mod().config.hexDamageVariable = 90000;
    mod().config.hexMonsterVariable = 90001;
    mod().config.hexHeroVariable = 90002;
    const int32_t variables = gameSystem()->variables.size;
    // Both sides lose HP, so the monster check and the hero check each get a loss to look at.
    monster(1)->hp -= 40;  // not the last single target
    hero(2)->hp -= 40;
    frame();
    EXPECT_EQ(gameSystem()->variables.size, variables);
}

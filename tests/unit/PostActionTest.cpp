// Post-action effects: the "!2!" twins as one table, battle-only items on
// heroes, the status ward's modes, the "!20!" gear conditions, the "!6!" and
// "!13!" gear step, the battle-only item types of a battle and the menu skill
// power.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleOnlyItems.h"
#include "battle/PostAction.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kPercent = 50, kSecondPercent = 51;  // "!2!" attributes
constexpr int32_t kSkill = 30;
constexpr int32_t kGear = 300;

class PostAction : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        standin::setParty({1, 2});
        standin::setMonsters({3, 4});
        Configuration& c = mod().config;
        // Two different colours let the last number of a popup line tell a heal (9) from a loss
        // (4).
        c.hpRestoreColor = 9;
        c.hpDamageColor = 4;
        standin::setText(attributeRecord(kPercent)->name, "Pulse !2!");
        standin::setText(attributeRecord(kSecondPercent)->name, "Echo !2!");
    }
    // Rates left out become 0, so a short list also clears what an earlier case wrote: {50} is
    // stored as 50, 0, 0, 0, 0. Values beyond the fifth are dropped.
    static void setRates(int32_t attributeId, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) attributeRecord(attributeId)->rates[i] = rates[i];
    }
    static Battler* member(int32_t slot) { return &partyMember(slot)->battler; }
    // Gives a battler exact maxima. A monster's maxima live in its template, so other monsters of
    // that template change too. A hero's are computed, so the modifier is moved by the difference
    // between the wanted and the current value; a repeated call with the same numbers adds 0. The
    // casts rely on the battler being the first member of Monster and Hero.
    static void setMax(Battler* b, int32_t maxHp, int32_t maxMp) {
        if (isMonster(b)) {
            MonsterTemplate* t = monsterTemplate(reinterpret_cast<Monster*>(b)->templateId);
            t->maxHp = maxHp;
            t->maxMp = maxMp;
            return;
        }
        Hero* h = reinterpret_cast<Hero*>(b);
        h->maxHpMod += maxHp - battlerMaxHp(b);
        h->maxMpMod += maxMp - battlerMaxMp(b);
    }
    // Picks the popup lines out of the shared trace, in the order they were logged. It returns
    // everything since the last clear, so clear the trace before the call under test.
    std::vector<std::string> popups() {
        std::vector<std::string> lines;
        for (const std::string& line : w().trace)
            if (line.rfind("popup", 0) == 0) lines.push_back(line);
        return lines;
    }
};

}  // namespace

TEST_F(PostAction, PercentHpAndMpTwinsOnHeroesAndMonsters) {
    // Fields a row leaves out are 0, false or empty, and they are still checked: a row without
    // popups expects that none is shown.
    struct Case {
        const char* name{};
        bool onMonster{};
        std::vector<int32_t> rates{};  // A..E
        int32_t hp{}, mp{};          // of 100 HP and 50 MP
        bool down{}, revive{};
        int32_t hpAfter{}, mpAfter{};
        bool downAfter{}, deathAfter{};
        std::vector<std::string> popups{};
    };
    // A and B are percentages of maximum and current HP, D and E the same for MP. With A 50 and B
    // 20 at 70 of 100 HP the heal is 50 + 14 = 64, capped at 100, and the popup shows the 30
    // really gained. A loss held at 1 HP likewise shows 29, while a killing one shows the full
    // 100. For MP, 50 and 100 at 20 of 50 give 25 + 20, so 65 is cut to 50; -10 and -150 give -5 -
    // 30, which ends at 0.
    const Case cases[] = {
        {.name = "heal 50 % of max", .onMonster = true, .rates = {50, 0, 1}, .hp = 30, .mp = 10, .hpAfter = 80,
         .mpAfter = 10, .popups = {"popup-number monster 0 50 9"}},
        {.name = "heal capped at the maximum", .rates = {50, 20}, .hp = 70, .mp = 10, .hpAfter = 100, .mpAfter = 10,
         .popups = {"popup-number hero 1 30 9"}},
        {.name = "a loss stops at 1 HP with C", .onMonster = true, .rates = {-100, 0, 1}, .hp = 30, .mp = 10,
         .hpAfter = 1, .mpAfter = 10, .popups = {"popup-number monster 0 29 4"}},
        {.name = "a loss kills without C", .onMonster = true, .rates = {-100}, .hp = 30, .mp = 10, .mpAfter = 10,
         .downAfter = true, .deathAfter = true, .popups = {"popup-number monster 0 100 4"}},
        {.name = "a downed battler is not healed", .rates = {50}, .mp = 10, .down = true, .mpAfter = 10,
         .downAfter = true},
        {.name = "a revive heals a downed battler", .rates = {50}, .mp = 10, .down = true, .revive = true,
         .hpAfter = 50, .mpAfter = 10, .downAfter = true, .popups = {"popup-number hero 1 50 9"}},
        {.name = "no loss at 0 HP", .onMonster = true, .rates = {-50}, .mp = 10, .mpAfter = 10},
        {.name = "MP from max and current, capped", .rates = {0, 0, 0, 50, 100}, .hp = 50, .mp = 20, .hpAfter = 50,
         .mpAfter = 50},
        {.name = "MP drains to 0, never below", .onMonster = true, .rates = {0, 0, 0, -10, -150}, .hp = 50, .mp = 20,
         .hpAfter = 50},
        {.name = "a downed battler's MP stays", .rates = {0, 0, 0, 20}, .mp = 20, .down = true, .mpAfter = 20,
         .downAfter = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battler* b = c.onMonster ? monster(0) : member(0);
        // Heroes and monsters share one flag array: party slots come first and monster slot 0 is
        // entry 4. The reference lets the checks below see what the call wrote.
        uint8_t& down = mod().battle.trackers.battlerDownFlags[c.onMonster ? 4 : 0];
        setMax(b, 100, 50);
        b->hp = c.hp;
        b->mp = c.mp;
        // The death counter starts at 0 even in rows with the down flag set, so the later check
        // sees only a death that the call itself inflicted.
        conditionCounter(b, kDeathConditionId) = 0;
        down = c.down ? 1 : 0;
        setRates(kPercent, c.rates);
        SkillRecord* skill = skillRecord(kSkill);
        // Empties the set, since a revive row would otherwise leave the death condition on the
        // skill for the rows after it.
        skill->conditionSet.size = 0;
        if (c.revive) hold(skill->conditionSet, kDeathConditionId);
        w().trace.clear();
        if (c.onMonster)
            applyPercentHpMpToMonster(kSkill, 0, kPercent);
        else
            applyPercentHpMpToHero(kSkill, 0, kPercent);
        EXPECT_EQ(b->hp, c.hpAfter);
        EXPECT_EQ(b->mp, c.mpAfter);
        // The down flag and the death condition are checked apart because they can differ: the
        // revive row regains 50 HP here while its flag stays set.
        EXPECT_EQ(down != 0, c.downAfter);
        EXPECT_EQ(conditionCounter(b, kDeathConditionId) != 0, c.deathAfter);
        EXPECT_EQ(popups(), c.popups);
    }
}

// Both attributes must act, one after the other: 10 HP + 10 % of 100 + 20 % of 100 = 40. If only
// one acted, the result would be 20 or 30.
TEST_F(PostAction, ASkillWithTwoPercentAttributesActsTwiceOnEveryTarget) {
    setRates(kPercent, {10});
    setRates(kSecondPercent, {20});
    hold(skillRecord(kSkill)->attributeSet, kPercent);
    hold(skillRecord(kSkill)->attributeSet, kSecondPercent);
    for (int32_t slot = 0; slot < 2; ++slot) {
        setMax(monster(slot), 100, 50);
        monster(slot)->hp = 10;
    }
    setAction(member(0), skillAction(kSkill).onMonsters());
    onBattlerActionDone(member(0), true);
    EXPECT_EQ(monster(0)->hp, 40);
    EXPECT_EQ(monster(1)->hp, 40);
}

TEST_F(PostAction, BattleOnlyItemsOnHeroes) {
    ItemRecord* item = itemRecord(12);
    struct Case {
        const char* name{};
        std::vector<int32_t> rates{};  // of the "!2!" attribute
        std::vector<int32_t> recovery{};
        bool revive{}, downedOnly{};
        int32_t boostA{};  // "!14!" gear rate A, 0: no gear
        int32_t hp{};    // of 200 HP
        bool down{};
        int32_t hpAfter{};
        bool downAfter{};
    };
    // The sign of rate A chooses between healing and damage, and a nonzero E lets damage kill. The
    // boost counts in whole hundreds: 150 / 100 = 1 leaves a heal of 30 at 30, and 99 / 100 = 0
    // turns it into nothing. In the huge rows the two amounts already add up to 4000000000, more
    // than an int32_t holds, before the boost of 300 triples them, so the sum needs a wider type
    // or a clamp.
    const Case cases[] = {
        {.name = "heal with a cap", .rates = {0}, .recovery = {50, 20, 0, 0}, .hp = 150, .hpAfter = 200},
        {.name = "full HP heals 0", .rates = {0}, .recovery = {0, 30, 0, 0}, .hp = 200, .hpAfter = 200},
        {.name = "a boost of 150 heals the normal amount", .rates = {0}, .recovery = {0, 30, 0, 0}, .boostA = 150,
         .hp = 100, .hpAfter = 130},
        {.name = "a boost of 99 heals nothing", .rates = {0}, .recovery = {0, 30, 0, 0}, .boostA = 99, .hp = 100,
         .hpAfter = 100},
        {.name = "damage stops at 1 HP with E 0", .rates = {-1}, .recovery = {0, 300, 0, 0}, .hp = 100, .hpAfter = 1},
        {.name = "damage kills with E set", .rates = {-1, 0, 0, 0, 1}, .recovery = {0, 300, 0, 0}, .hp = 100,
         .downAfter = true},
        {.name = "a downed hero is not healed", .rates = {0}, .recovery = {0, 30, 0, 0}, .down = true,
         .downAfter = true},
        {.name = "a revive item lifts the down flag and heals", .rates = {0}, .recovery = {0, 30, 0, 0},
         .revive = true, .down = true, .hpAfter = 30},
        {.name = "a revive item with A below 0 knocks out", .rates = {-1}, .recovery = {0, 30, 0, 0}, .revive = true,
         .hp = 50, .downAfter = true},
        {.name = "a downed-only item on a standing hero", .rates = {0}, .recovery = {0, 30, 0, 0}, .downedOnly = true,
         .hp = 100, .hpAfter = 100},
        {.name = "huge amounts and a boost stay in range, then the cap", .rates = {0},
         .recovery = {2000000000, 2000000000, 0, 0}, .boostA = 300, .hp = 100, .hpAfter = 200},
        {.name = "a huge loss stops at 0", .rates = {-1, 0, 0, 0, 1}, .recovery = {2000000000, 2000000000, 0, 0},
         .boostA = 300, .hp = 100, .downAfter = true},
    };
    standin::setText(attributeRecord(60)->name, "Pharmacist !14!");
    Battler* b = member(0);
    setMax(b, 200, 50);
    uint8_t& down = mod().battle.trackers.battlerDownFlags[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRates(kPercent, c.rates);
        // Every row lists four recovery values, so nothing of the previous row remains. A shorter
        // list would leave old values at the end.
        std::copy(c.recovery.begin(), c.recovery.end(), item->recovery);
        item->conditionSet.size = 0;
        if (c.revive) hold(item->conditionSet, kDeathConditionId);
        item->downedOnly = c.downedOnly ? 1 : 0;
        setRates(60, {c.boostA});
        // The boost is set as the id of the attribute that carries it, with 0 for none, so the
        // hero need not wear any gear here.
        mod().battle.afterAction.equipmentItemBoost = c.boostA > 0 ? 60 : 0;
        b->hp = c.hp;
        // Unlike in the percentage test, a downed hero has both the death condition and the down
        // flag.
        conditionCounter(b, kDeathConditionId) = c.down ? 1 : 0;
        down = c.down ? 1 : 0;
        applyItemToHero(12, 0, kPercent);
        EXPECT_EQ(b->hp, c.hpAfter);
        EXPECT_EQ(down != 0, c.downAfter);
        EXPECT_GE(b->hp, 0);
    }
}

TEST_F(PostAction, TheStatusWardKeepsOnlyItsWindowAndNeverTouchesDeath) {
    standin::setText(attributeRecord(70)->name, "Ward !25!");
    hold(itemRecord(kGear)->attributeSet, 70);
    standin::heroRecord(1)->equipment[4] = kGear;
    // Conditions 2..6: priorities 10, 20, 20, 20, 40; 2 is never kept.
    conditionRecord(2)->priority = 20;
    for (int32_t k = 3; k <= 5; ++k) conditionRecord(k)->priority = 20;
    conditionRecord(6)->priority = 40;
    struct Case {
        int32_t mode;
        std::vector<int16_t> after;  // counters of conditions 1..6
    };
    const std::vector<int16_t> before{1, 3, 3, 0, 2, 3};
    // Conditions 3 and 5 start at 3 and 2 and lie inside the window. Mode 1 sets them to 1, mode 2
    // leaves their counters alone and mode 3 clears them. Condition 4 starts at 0 and stays there,
    // so the ward never adds a condition, and condition 6 is cleared in each mode.
    for (const Case& c : {Case{1, {1, 0, 1, 0, 1, 0}}, Case{2, {1, 0, 3, 0, 2, 0}}, Case{3, {1, 0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.mode);
        // D and E bound the priorities of the window, here 15 to 30: priority 20 is inside, 40
        // above it.
        setRates(70, {c.mode, 0, 0, 15, 30});
        Battler* b = member(0);
        // Each mode changes the counters, so they are refilled first. Condition ids start at 1,
        // the list at 0.
        for (int32_t k = 1; k <= 6; ++k) conditionCounter(b, k) = before[k - 1];
        // The second hero gets a condition from inside the window. Modes 1 and 3 would turn its 2
        // into 1 or 0 if the ward reached beyond its wearer.
        conditionCounter(member(1), 3) = 2;
        applyStatusWard();
        std::vector<int16_t> after;
        for (int32_t k = 1; k <= 6; ++k) after.push_back(conditionCounter(b, k));
        EXPECT_EQ(after, c.after);
        // A member without the ward keeps everything.
        EXPECT_EQ(conditionCounter(member(1), 3), 2);
    }
}

TEST_F(PostAction, GearConditionsReachEachTargetMonsterByRank) {
    standin::setText(conditionRecord(20)->name, "Venom edge !20!");
    ConditionRecord* gear = conditionRecord(20);
    gear->modeOrFactor = 2;  // ranks A to C receive
    for (int i = 0; i < 5; ++i) gear->rates[i] = 0;
    // Rates A and B hold the ids of the conditions to inflict, not percentages.
    gear->rates[0] = 5;
    gear->rates[1] = 6;
    gear->rates[2] = 7;  // rate C is not a candidate
    hold(itemRecord(kGear)->conditionSet, 20);
    standin::heroRecord(1)->equipment[0] = kGear;
    SkillRecord* skill = skillRecord(kSkill);
    hold(skill->conditionSet, 5);
    hold(skill->conditionSet, 6);
    // The skill holds condition 7 as well, so its absence at the end can only come from rate C
    // being ignored.
    hold(skill->conditionSet, 7);
    // Monster 4 (slot 1) resists condition 6 with rank D.
    hold(monsterTemplate(4)->conditionRanks, 6);
    // Entry 5 belongs to condition 6. Ranks count from A = 0, so 3 is D, one step past the limit
    // of 2 set above. Monster slot 0 uses template 3 and keeps its own ranks, which is why only
    // slot 1 escapes condition 6.
    monsterTemplate(4)->conditionRanks.entries[5] = 3;
    setAction(member(0), skillAction(kSkill).onMonsters());
    inflictGearConditions(standin::heroRecord(1), *member(0)->action);
    EXPECT_EQ(conditionCounter(monster(0), 5), 1);
    EXPECT_EQ(conditionCounter(monster(0), 6), 1);
    EXPECT_EQ(conditionCounter(monster(0), 7), 0);
    EXPECT_EQ(conditionCounter(monster(1), 5), 1);
    EXPECT_EQ(conditionCounter(monster(1), 6), 0);
}

TEST_F(PostAction, SkillGainsAndOneFreebiePerItemAction) {
    standin::setText(attributeRecord(70)->name, "Siphon !6!");
    // A and B take a share of the skill's power as HP and MP, C multiplies its MP cost into the
    // gauge and D takes a share of the cost as HP. With power 55 and cost 10: 10 % of 55 is 5
    // after truncation, 20 % of 55 is 11, 10 x 100 is 1000 and 40 % of 10 is 4.
    setRates(70, {10, 20, 100, 40, 0});
    standin::setText(attributeRecord(71)->name, "Lucky !13!");
    setRates(71, {100});
    hold(itemRecord(kGear)->attributeSet, 70);
    hold(itemRecord(kGear)->attributeSet, 71);
    // The second piece carries the same freebie attribute, so one item action gives two rolls. A
    // rate of 100 makes both succeed, which is what could hand out two items.
    hold(itemRecord(kGear + 1)->attributeSet, 71);
    Hero* h = standin::heroRecord(1);
    h->equipment[3] = kGear;
    h->equipment[4] = kGear + 1;
    Battler* b = &h->battler;
    setMax(b, 100, 50);
    SkillRecord* skill = skillRecord(kSkill);
    skill->power = 55;
    skill->mpCost = 10;
    // HP starts at its maximum and MP 5 below, so the gains show that HP may pass the maximum and
    // MP may not: 45 + 11 ends at 50.
    b->hp = 100;
    b->mp = 45;
    b->atb = 0;
    setAction(b, skillAction(kSkill).onMonster(0));
    w().trace.clear();
    applyGearAfterAction(h);
    // HP + 5 and + 4 above the maximum; MP + 11 stops at 50; gauge + 10 x 100.
    EXPECT_EQ(b->hp, 109);
    EXPECT_EQ(b->mp, 50);
    EXPECT_EQ(b->atb, 1000);

    // Two successful rolls, one item back, one sound and one text.
    setAction(b, itemAction(12).onHero(0));
    // One use means that the item is consumed by the action, the condition for rolling at all.
    itemRecord(12)->uses = 1;
    w().trace.clear();
    // Restarts the draw count, so that the check below counts only the rolls of the next call.
    standin::resetRand();
    applyGearAfterAction(h);
    EXPECT_EQ(standin::randDraws(), 2u);
    // Exact counts are compared, because a second item, sound or text would be as wrong as a
    // missing one.
    EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), "items 12 1"), 1);
    EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), "sound Sound/Black_Trial.wav 100 50 50"), 1);
    EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), "popup-text hero 1 \"FREEBIE!\""), 1);
    // An item that is not used up rolls nothing.
    itemRecord(12)->uses = 0;
    standin::resetRand();
    applyGearAfterAction(h);
    EXPECT_EQ(standin::randDraws(), 0u);
}

TEST_F(PostAction, BattleOnlyItemsAreType9ForTheBattleAndGetTheirOwnTypesBack) {
    setRates(kPercent, {-1});
    ItemRecord* medicine = itemRecord(12);
    ItemRecord* common = itemRecord(13);
    ItemRecord* weapon = itemRecord(14);
    ItemRecord* special = itemRecord(15);
    medicine->type = kItemMedicine;
    common->type = kItemCommon;
    weapon->type = kItemWeapon;
    special->type = kItemSpecial;
    // The weapon holds the same attribute as the others, so its unchanged type in battle shows
    // that the item type decides too.
    for (ItemRecord* item : {medicine, common, weapon, special}) hold(item->attributeSet, kPercent);
    // A battle frame makes the change and the first frame of another scene undoes it. The types
    // are remembered per item: medicine and common share the same rates and the same battle type,
    // so neither could tell them apart afterwards.
    onFrame(2);
    EXPECT_EQ(medicine->type, kItemSpecial);
    EXPECT_EQ(common->type, kItemSpecial);
    EXPECT_EQ(weapon->type, kItemWeapon);
    onFrame(0);
    // Each gets back the type it had; rate A does not decide.
    EXPECT_EQ(medicine->type, kItemMedicine);
    EXPECT_EQ(common->type, kItemCommon);
    EXPECT_EQ(special->type, kItemSpecial);
}

TEST_F(PostAction, TheMenuSkillPowerFollowsTheTargetAndGoesBackToItsSkill) {
    standin::setText(attributeRecord(kPercent)->name, "Mend !2!");
    // In the menu the power becomes A % of the target's maximum HP plus B % of its current HP. The
    // two heroes differ in both values, so each choice gives its own power: 10 % of 300 + 50 % of
    // 100 = 80 for the second, 10 % of 100 + 50 % of 40 = 30 for the first.
    setRates(kPercent, {10, 50});
    SkillRecord* heal = skillRecord(kSkill);
    hold(heal->attributeSet, kPercent);
    heal->scope = kScopeOneAlly;
    // An odd original power that neither target produces, so a restored value cannot be confused
    // with a computed one.
    heal->power = 7;
    setMax(member(0), 100, 50);
    setMax(member(1), 300, 50);
    member(0)->hp = 40;
    member(1)->hp = 100;
    MenuScene* menu = menuScene();
    MenuWindow* skills = menu->skillWindow;
    MenuWindow* targets = menu->targetWindow;
    skills->active = 1;
    skills->entryCount = 3;
    menu->selectedSkillId = kSkill;
    onFrame(1);
    onFrame(1);
    targets->active = 1;
    targets->selectedEntry = 1;
    onFrame(1);
    EXPECT_EQ(heal->power, 30 + 50);
    // Moving the cursor must compute the power afresh from the new target, not from the power of
    // 80 already written.
    targets->selectedEntry = 0;
    onFrame(1);
    EXPECT_EQ(heal->power, 10 + 20);
    // The choice ends on a frame in which the skill window shows another skill.
    menu->selectedSkillId = 31;
    targets->active = 0;
    onFrame(1);
    EXPECT_EQ(heal->power, 7);
    // The old power has to go to the skill that was changed, not to the one now selected;
    // otherwise skill 31 would receive the 7.
    EXPECT_EQ(skillRecord(31)->power, 20);

    // Leaving the menu in the middle of a choice gives the power back.
    skills->active = 1;
    menu->selectedSkillId = kSkill;
    onFrame(1);
    targets->active = 1;
    onFrame(1);
    EXPECT_NE(heal->power, 7);
    // The target window is still active here, so the change of scene alone has to trigger the
    // restoring.
    onFrame(0);
    EXPECT_EQ(heal->power, 7);
}

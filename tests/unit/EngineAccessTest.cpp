// The engine's array and list rules, game variables and switches, and the
// party, battler and map queries.
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "Fixture.h"

using EngineAccess = ModuleTest;

// Entries are numbered from 1, so id 50 is entries[49] and the array must grow to 50, with no
// spare room. The ids skipped on the way get the default.
TEST_F(EngineAccess, ArrayGrowsToExactlyTheAccessedEntryWithItsDefault) {
    DArray<int16_t>& conditions = standin::heroRecord(1)->battler.conditions;
    ASSERT_EQ(conditions.size, 44);
    conditionCounter(&standin::heroRecord(1)->battler, 50) = 3;
    EXPECT_EQ(conditions.size, 50);
    for (int id = 45; id < 50; ++id) EXPECT_EQ(conditions.entries[id - 1], 0) << id;
    EXPECT_EQ(conditions.entries[49], 3);

    // Here the default is not 0: the new entry and entries[120], which belongs to id 121, must
    // hold the rank 2 that the caller passes.
    DArray<uint8_t>& ranks = monsterTemplate(1)->attributeRanks;
    EXPECT_EQ(arrayEntry(ranks, 125, kDefaultRank), 2);
    EXPECT_EQ(ranks.size, 125);
    EXPECT_EQ(ranks.entries[120], 2);
}

// arrayPeek() gives the default past the end and leaves the size alone. arrayEntry() must return a
// reference even for an id below 1, so such a write goes to a place outside the array.
TEST_F(EngineAccess, BoundedReadNeverGrowsAndBelowBaseNeverReachesTheArray) {
    DArray<uint8_t>& set = itemRecord(3)->attributeSet;
    EXPECT_EQ(arrayPeek<uint8_t>(set, 5), 0);
    EXPECT_EQ(set.size, 0);
    EXPECT_EQ(arrayPeek<uint8_t>(monsterTemplate(1)->conditionRanks, 99, kDefaultRank), 2);

    DArray<int16_t>& conditions = standin::heroRecord(1)->battler.conditions;
    int16_t* before = conditions.entries;
    arrayEntry(conditions, 0) = 7;
    arrayEntry(conditions, -3) = 7;
    // Both writes of 7 are gone: the place given out for ids below 1 reads as the default again on
    // the next access.
    EXPECT_EQ(arrayEntry(conditions, 0), 0);
    EXPECT_EQ(conditions.size, 44);
    // The same block as before, so the array was not even reallocated.
    EXPECT_EQ(conditions.entries, before);
    // This access counts from 0, so -1 is the first index below its base.
    EXPECT_EQ(arrayEntryFromZero(conditions, -1), 0);
}

// A growth whose byte count does not fit 32 bits, or that the engine's heap
// refuses, leaves the array as it was: the write is lost and reads give the
// default.
TEST_F(EngineAccess, AGrowthThatCannotHappenLeavesTheArrayAndDropsTheWrite) {
    using ArrayState = std::pair<int32_t, const void*>;  // size and block
    // The block address is compared along with the size, because a reallocation could leave the
    // size as it was.
    auto stateOf = [](const auto& array) { return ArrayState{array.size, array.entries}; };
    // The array is reached through functions, since the element types differ between the cases and
    // a plain reference could not hold them all.
    struct GrowthCase {
        const char* name;
        uint32_t heapLimit;
        std::function<void()> write;
        std::function<ArrayState()> array;
        std::function<int32_t()> read;
    };
    Battler& hero = standin::heroRecord(1)->battler;
    // Sizes have to be worked out in more than 32 bits. Condition id 2^31 - 1 needs 2 * (2^31 - 1)
    // = 4294967294 bytes, which still fits 32 bits, so there the heap's refusal counts. The
    // 0-based index 2^31 - 1 needs a size of 2^31, one more than int32_t holds.
    const std::vector<GrowthCase> cases = {
        {"4 * (2^30 + 1) bytes wrap to 4 in 32 bits", 256u << 20, [] { variableRef(1073741825) = 5; },
         [&] { return stateOf(w().gameSystem->variables); }, [] { return variableValue(1073741825); }},
        {"a switch near 2^31 is more than the heap gives", 256u << 20, [] { switchRef(INT32_MAX) = 1; },
         [&] { return stateOf(w().gameSystem->switches); }, [] { return int32_t{switchOn(INT32_MAX)}; }},
        {"a condition id of 2^31 - 1", 256u << 20, [&] { conditionCounter(&hero, INT32_MAX) = 2; },
         [&] { return stateOf(hero.conditions); }, [&] { return int32_t{arrayPeek(hero.conditions, INT32_MAX)}; }},
        {"a 0-based index of 2^31 - 1 does not overflow its size", 256u << 20,
         [] { arrayEntryFromZero(party()->inventoryItemIds, INT32_MAX) = 3; },
         [&] { return stateOf(w().party->inventoryItemIds); },
         [] { return int32_t{arrayEntryFromZero(party()->inventoryItemIds, INT32_MAX)}; }},
        {"the heap refuses 68 bytes", 64, [] { variableRef(17) = 5; },
         [&] { return stateOf(w().gameSystem->variables); }, [] { return variableValue(17); }},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit stays set after the loop. The growth to 16 variables below relies on the 64 of
        // the last case: 16 * 4 bytes just fit, 17 * 4 = 68 do not.
        w().heapLimit = c.heapLimit;
        const ArrayState before = c.array();
        c.write();
        EXPECT_EQ(c.array(), before);
        EXPECT_EQ(c.read(), 0);
    }
    // Within the heap's limit of 64 bytes, 16 variables still grow.
    variableRef(16) = 5;
    EXPECT_EQ(w().gameSystem->variables.size, 16);
    EXPECT_EQ(variableValue(16), 5);
}

// Reads past the end, by every read the module makes, give the default and
// never grow the array.
TEST_F(EngineAccess, ReadsNeverGrowAnArray) {
    variableRef(3) = 9;
    switchRef(4) = 1;
    EXPECT_EQ(variableValue(3), 9);
    EXPECT_EQ(variableValue(100000), 0);
    EXPECT_TRUE(switchOn(4));
    EXPECT_FALSE(switchOn(100000));
    EXPECT_EQ(variableValue(0), 0);
    EXPECT_FALSE(switchOn(-1));
    // Still the sizes from the two writes above; reading entry 100000 added nothing.
    EXPECT_EQ(w().gameSystem->variables.size, 3);
    EXPECT_EQ(w().gameSystem->switches.size, 4);

    Battler& battler = standin::heroRecord(1)->battler;
    // With no entries at all, the condition queries must take each counter as 0 and not create it.
    standin::setArraySize<int16_t>(battler.conditions, 0);
    EXPECT_FALSE(holdsCondition(&battler, kDeathConditionId));
    EXPECT_EQ(countDeadPartyMembers(), 0);
    EXPECT_EQ(countConditionsInPriorityRange(1, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(battler.conditions.size, 0);
}

TEST_F(EngineAccess, VariablesAndSwitches) {
    DArray<int32_t>& variables = w().gameSystem->variables;
    // Id 0 lies below the base, so the write is dropped and the array stays empty.
    variableRef(0) = 5;
    EXPECT_EQ(variableRef(0), 0);
    EXPECT_EQ(variables.size, 0);
    variableRef(3) = 9;
    EXPECT_EQ(variables.size, 3);
    // Taking the reference is enough to grow the array, even when nothing is assigned. Code that
    // only reads should use variableValue().
    variableRef(4);
    EXPECT_EQ(variables.size, 4);
    EXPECT_EQ(variables.entries[3], 0);
    // The value written before the growth is carried over.
    EXPECT_EQ(variables.entries[2], 9);

    switchRef(-1) = 1;
    EXPECT_FALSE(switchOn(-1));
    EXPECT_EQ(w().gameSystem->switches.size, 0);
    switchRef(12) = 1;
    EXPECT_TRUE(switchOn(12));
    EXPECT_EQ(w().gameSystem->switches.size, 12);
}

// Swaps the game system between two accesses. An accessor that kept the old pointer or the old
// array would read 11 where the new object has nothing yet.
TEST_F(EngineAccess, EveryUseReadsTheReferenceAnew) {
    variableRef(1) = 11;
    // Zeroed memory, so its variables start as an empty array. The system graphic is shared with
    // the original.
    GameSystem* replacement = static_cast<GameSystem*>(std::calloc(1, sizeof(GameSystem)));
    replacement->systemGraphic = w().gameSystem->systemGraphic;
    GameSystem* original = w().gameSystem;
    w().gameSystem = replacement;
    EXPECT_EQ(variableRef(1), 0);
    variableRef(1) = 22;
    EXPECT_EQ(replacement->variables.entries[0], 22);
    EXPECT_EQ(original->variables.entries[0], 11);
    // Put back before the replacement is freed, or the world would be left pointing at released
    // memory.
    w().gameSystem = original;
    EXPECT_EQ(variableRef(1), 11);
    std::free(replacement->variables.entries);
    std::free(replacement);
}

// The callback must read the step count from the party present at the call: 10 from the first, 77
// from the replacement. onExit() closes each round, the second one while the replacement is still
// alive.
TEST_F(EngineAccess, ACallbackUsesTheObjectTheEngineNowHolds) {
    w().party->stepCount = 10;
    onInitFinished();
    EXPECT_EQ(mod().session.steps.lastStepCount, 10);
    onExit();
    Party* replacement = static_cast<Party*>(std::calloc(1, sizeof(Party)));
    replacement->stepCount = 77;
    Party* original = w().party;
    w().party = replacement;
    onInitFinished();
    EXPECT_EQ(mod().session.steps.lastStepCount, 77);
    onExit();
    w().party = original;
    std::free(replacement);
}

TEST_F(EngineAccess, MapLookups) {
    standin::addMapInfo(7);
    standin::addMapInfo(3);
    // Entries keep the order in which they were added: id 1 is at 0, 7 at 1 and 3 at 2.
    EXPECT_EQ(findMapTreeIndex(3), 2);  // the index, not the id
    EXPECT_EQ(findMapTreeIndex(1), 0);
    EXPECT_EQ(findMapTreeIndex(99), -1);

    EXPECT_EQ(eventIdAt(4, 5), 0);
    standin::addMapEvent(1, 1, 1);
    standin::addMapEvent(2, 2, 2);
    standin::addMapEvent(4, 4, 5);  // ids 1, 2, 4: three events
    // A search over ids 1 to 3, the number of events, would miss id 4.
    EXPECT_EQ(eventIdAt(4, 5), 4);
    EXPECT_EQ(eventIdAt(2, 2), 2);
    EXPECT_EQ(eventIdAt(9, 9), 0);
    // Ids far apart are found without a walk over every id between them;
    // the lowest id on the tile wins.
    standin::addMapEvent(2000000000, 8, 8);
    // The lower id is added last, so taking the first or the newest event by order of adding
    // cannot pass for the lowest id by both rules at once.
    standin::addMapEvent(1500000000, 8, 8);
    EXPECT_EQ(eventIdAt(8, 8), 1500000000);
    EXPECT_EQ(eventIdAt(4, 5), 4);
    w().currentMap->events = nullptr;
    EXPECT_EQ(eventIdAt(1, 1), 0);
}

TEST_F(EngineAccess, PartyQueries) {
    // Slots are counted from 0 and may have gaps. Actor 5 is in slot 2, while the member count
    // skips the zeros.
    standin::setParty({3, 0, 5, 0});
    EXPECT_EQ(partySlotOfActor(5), 2);
    EXPECT_EQ(partySlotOfActor(1), -1);
    EXPECT_EQ(partyMemberCount(), 2);

    conditionCounter(&actor(5)->battler, 1) = 2;  // death counted at any positive counter
    EXPECT_EQ(countDeadPartyMembers(), 1);
    conditionCounter(&actor(5)->battler, 1) = -1;
    EXPECT_EQ(countDeadPartyMembers(), 0);

    // Max HP of heroes at level 1 is 120 in the default game.
    actor(3)->maxHpMod = 80;
    // Hero 3 has 120 + 80 = 200. The sum is divided by the two members and not by the four slots.
    EXPECT_EQ(partyAverageMaxHp(), (200 + 120) / 2);
    standin::setParty({});
    // An empty party gives 0 instead of a division by zero.
    EXPECT_EQ(partyAverageMaxHp(), 0);
}

TEST_F(EngineAccess, ConditionQueries) {
    Hero* hero = actor(2);
    conditionRecord(5)->restriction = kRestrictionNoAction;
    conditionRecord(5)->priority = 40;
    conditionRecord(6)->priority = 50;
    EXPECT_TRUE(actorCanAct(2));
    conditionCounter(&hero->battler, 5) = -1;  // any non-zero counter forbids acting
    EXPECT_FALSE(actorCanAct(2));
    EXPECT_EQ(countConditionsInPriorityRange(2, 40, 50), 0);  // but is not held
    conditionCounter(&hero->battler, 6) = 1;
    EXPECT_EQ(countConditionsInPriorityRange(2, 40, 50), 1);
    EXPECT_EQ(countConditionsInPriorityRange(2, 41, 49), 0);
    EXPECT_FALSE(actorCanAct(99));
}

TEST_F(EngineAccess, PercentsAndClamps) {
    Hero* hero = actor(1);
    hero->battler.hp = 60;
    EXPECT_EQ(actorHpPercent(1), 50);
    hero->battler.hp = 500;
    clampHeroHp(1);
    EXPECT_EQ(hero->battler.hp, 120);
    hero->maxHpMod = INT32_MAX;  // the engine's limit, whatever the modifier
    EXPECT_EQ(battlerMaxHp(&hero->battler), 9999);
    hero->battler.hp = INT32_MAX;  // HP * 100 does not overflow
    // 2147483647 * 100 / 9999, cut to a whole number. The product needs more than 32 bits, though
    // the result fits.
    EXPECT_EQ(actorHpPercent(1), 21476984);
    hero->maxHpMod = 0;
    hero->battler.hp = 120;
    hero->maxMpMod = -1000;  // max MP clamps to 0: no division
    EXPECT_EQ(actorMpPercent(1), 0);
    hero->battler.mp = 30;
    clampHeroMp(1);
    EXPECT_EQ(hero->battler.mp, 0);
    EXPECT_EQ(actorHpPercent(77), 0);

    standin::setMonsters({2});
    monsterInSlot(0)->battler.hp = 50;
    // The percentage comes from the template's maximum, 50 of 200 here. With that maximum at 0 the
    // result must be 0 without dividing.
    EXPECT_EQ(monsterHpPercent(0), 25);
    monsterTemplate(2)->maxHp = 0;
    EXPECT_EQ(monsterHpPercent(0), 0);
    EXPECT_EQ(monsterHpPercent(5), 0);
}

TEST_F(EngineAccess, TargetAlive) {
    standin::setMonsters({1, 1});
    monsterInSlot(1)->battler.hp = 0;
    // Type 3 takes the index as a monster slot and type 1 as a party slot, from 0 to 3. The other
    // types tried here are not alive, whatever the index.
    struct Case {
        int type, index;
        bool alive;
    } cases[] = {{3, 0, true}, {3, 1, false}, {3, 2, false}, {3, -1, false}, {1, 0, true},
                 {1, 3, true}, {1, 4, false}, {2, 0, false}, {4, 0, false}, {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(targetAlive(c.type, c.index), c.alive) << c.type << " " << c.index;
    // Actor 1 stands in party slot 0, which was alive in the table above.
    actor(1)->battler.hp = 0;
    EXPECT_FALSE(targetAlive(1, 0));
}

TEST_F(EngineAccess, RandIsTheWindowsRuntimeSequence) {
    // The first values of the Microsoft C runtime's rand() with its default seed of 1.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int32_t value : expected) EXPECT_EQ(platformRand(), value);
    EXPECT_EQ(standin::randDraws(), 8u);
    standin::resetRand();
    EXPECT_EQ(platformRand(), 41);
    standin::scriptRand({99, 5});
    EXPECT_EQ(platformRand(), 99);
    EXPECT_EQ(platformRand(), 5);
    // Scripted values are used up first and do not advance the generator. After the 41 it goes on
    // with its second value.
    EXPECT_EQ(platformRand(), 18467);
    // Draws are counted from the reset, scripted ones included: 41, 99, 5 and 18467.
    EXPECT_EQ(standin::randDraws(), 4u);
}

// The event-comment interpreter: which names it knows, how it reads the
// parameters, and what each command changes in the game.
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "Fixture.h"
#include "screens/MessageLog.h"

namespace {
constexpr int kVariables = 300;
constexpr int kSwitches = 60;
constexpr int32_t kUnset = -5;


// What the commands may change, read straight from the engine's records.
struct Snapshot {
    std::vector<int32_t> variables;
    std::vector<int> switches;
    std::map<int32_t, std::array<int32_t, 3>> events;  // x, y, enabled
    std::vector<int> monsterVisible;
    bool heroInfoShown = false;
};

Snapshot snapshot() {
    Snapshot s;
    const GameSystem* system = standin::world().gameSystem;
    s.variables.assign(system->variables.entries, system->variables.entries + kVariables);
    s.switches.assign(system->switches.entries, system->switches.entries + kSwitches);
    const HostListData* events = standin::world().currentMap->events->list;
    for (int32_t i = 0; i < events->count; ++i) {
        const auto* event = static_cast<const MapEvent*>(events->records[i]);
        s.events[event->id] = {event->x, event->y, event->enabled};
    }
    for (int32_t slot = 0; slot < monsterPartyCount(); ++slot) {
        const Monster* monster = monsterInSlot(slot);
        s.monsterVisible.push_back(monster != nullptr ? monster->battler.visible : -1);
    }
    s.heroInfoShown = mod().heroInfo.heroInfoShown;
    return s;
}

void expectSame(const Snapshot& expected, const Snapshot& actual) {
    EXPECT_EQ(expected.variables, actual.variables);
    EXPECT_EQ(expected.switches, actual.switches);
    EXPECT_EQ(expected.events, actual.events);
    EXPECT_EQ(expected.monsterVisible, actual.monsterVisible);
    EXPECT_EQ(expected.heroInfoShown, actual.heroInfoShown);
}

int32_t& var(Snapshot& s, int id) { return s.variables[id - 1]; }
}  // namespace

class Comments : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        for (int id = 1; id <= kVariables; ++id) variableRef(id) = kUnset;
        for (int id = 1; id <= kSwitches; ++id) switchRef(id) = 7;
        // Monsters in slots 0, 1 and 3; slot 2 holds no record; 4..7 are past the count.
        standin::setMonsters({1, 2, 3, 4});
        for (int slot = 0; slot < 8; ++slot) {
            mod().battle.trackers.monsterLastHp[slot] = 100 + slot;
            mod().battle.trackers.monsterHpDamage[slot] = 10 + slot;
        }
        standin::heroRecord(7)->battler.hp = 77;  // not in the party
        conditionCounter(&standin::heroRecord(2)->battler, 5) = 1;
        standin::addMapEvent(1, 4, 6);
        standin::addMapEvent(2, 7, 8);
        standin::addMapEvent(3, 0, 0);
        variableRef(45) = 2;
        variableRef(46) = 99;  // no such event
        variableRef(47) = 0;
        mod().heroInfo.heroInfoShown = true;
        w().monsterParty->list->records[2] = nullptr;
    }
};

struct CommandCase {
    const char* name;
    std::vector<double> numbers;
    bool notHandled;                          // the result of onComment
    std::function<void(Snapshot&)> change;  // what the command changes; none when empty
};

TEST_F(Comments, CommandsReadTheirParametersAndChangeOnlyWhatTheyName) {
    const std::vector<CommandCase> cases = {
        // Effects; monster numbers are 1-based and numbers truncate toward zero.
        {"veskar_get_enemy_last_hp", {40, 2.9}, false, [](Snapshot& s) { var(s, 40) = 101; }},
        {"veskar_get_enemy_last_hp_all", {100}, false,
         [](Snapshot& s) { var(s, 100) = 100; var(s, 101) = 101; var(s, 103) = 103; }},
        {"veskar_get_enemy_hp_damage", {41, 4}, false, [](Snapshot& s) { var(s, 41) = 13; }},
        {"veskar_get_enemy_hp_damage_all", {200}, false,
         [](Snapshot& s) { var(s, 200) = 10; var(s, 201) = 11; var(s, 203) = 13; }},
        {"hide_monster", {1.9}, false, [](Snapshot& s) { s.monsterVisible[0] = 0; }},
        {"ves_kar_get_hero_hp", {42, 7}, false, [](Snapshot& s) { var(s, 42) = 77; }},
        {"hero_has_condition", {2, 5, 30}, false, [](Snapshot& s) { s.switches[29] = 1; }},
        {"hero_has_condition", {2, 6, 31}, false, [](Snapshot& s) { s.switches[30] = 0; }},
        {"get_event_id", {43, 7, 8}, false, [](Snapshot& s) { var(s, 43) = 2; }},
        {"get_event_id", {44, 5, 5}, false, [](Snapshot& s) { var(s, 44) = 0; }},
        {"disable_event", {45}, false, [](Snapshot& s) { s.events[2][2] = 0; }},
        {"move_event", {1, 12.7, -3.2}, false, [](Snapshot& s) { s.events[1] = {12, -3, 1}; }},
        {"move_event", {2, 1e12, NAN}, false, [](Snapshot& s) { s.events[2] = {INT32_MAX, 0, 1}; }},
        {"erase_hero_info", {}, false, [](Snapshot& s) { s.heroInfoShown = false; }},
        // A parameter the comment does not give reads 0.
        {"move_event", {1}, false, [](Snapshot& s) { s.events[1] = {0, 0, 1}; }},
        {"get_event_id", {43}, false, [](Snapshot& s) { var(s, 43) = 3; }},
        {"veskar_get_enemy_last_hp_all", {}, false, [](Snapshot& s) { var(s, 1) = 101; var(s, 3) = 103; }},
        // Parameters outside their ranges: the command is handled and does nothing.
        {"veskar_get_enemy_last_hp", {40, 9}, false, {}},
        {"veskar_get_enemy_last_hp", {40, 0}, false, {}},
        {"veskar_get_enemy_last_hp", {40, 3}, false, {}},  // empty slot
        {"veskar_get_enemy_last_hp", {40, 5}, false, {}},  // past the battle's monsters
        {"veskar_get_enemy_hp_damage", {41, -0.5}, false, {}},
        {"hide_monster", {9}, false, {}},
        {"hide_monster", {0}, false, {}},
        {"hide_monster", {3}, false, {}},
        {"ves_kar_get_hero_hp", {42, 99}, false, {}},
        {"ves_kar_get_hero_hp", {42}, false, {}},
        {"hero_has_condition", {99, 5, 30}, false, {}},
        {"hero_has_condition", {2, 0, 30}, false, {}},
        {"hero_has_condition", {2, -4, 30}, false, {}},
        {"disable_event", {46}, false, {}},
        {"disable_event", {47}, false, {}},
        {"move_event", {99, 1, 1}, false, {}},
        {"move_event", {0, 1, 1}, false, {}},
        // Names are compared whole and byte for byte.
        {"veskar_get_enemy_last_hp_al", {100, 1}, true, {}},
        {"hide_monster ", {1}, true, {}},
        {" hide_monster", {1}, true, {}},
        {"Hide_monster", {1}, true, {}},
        {"hide_monste", {1}, true, {}},
        {"veskar_get_hero_hp", {42, 7}, true, {}},
        {"move_events", {1, 5, 5}, true, {}},
        {"", {}, true, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" with " << c.numbers.size() << " parameters");
        TearDown();  // every case from the same fresh game
        SetUp();
        Snapshot expected = snapshot();
        if (c.change) c.change(expected);
        EXPECT_EQ(comment(c.name, c.numbers), c.notHandled);
        expectSame(expected, snapshot());
    }
}

TEST_F(Comments, EveryCommandIsHandledEvenWithoutParameters) {
    const char* names[] = {
        "veskar_get_enemy_last_hp", "veskar_get_enemy_last_hp_all", "veskar_get_enemy_hp_damage",
        "veskar_get_enemy_hp_damage_all", "monster_action_message", "monster_effect_message", "bestiary_open",
        "bestiary_display", "bestiary_close", "hide_monster", "reset_hero_battle_trackers",
        "reset_monster_battle_trackers", "restore_hero_max_diffs", "ves_kar_get_hero_hp", "monster_nova",
        "monster_kamikaze", "monster_condemned", "monster_hex_damage", "monsters_heal", "set_anim2", "set_float",
        "hero_has_condition", "get_event_id", "disable_event", "death_sentence_trigger", "death_sentence",
        "move_event", "move_world_map_events", "erase_hero_info", "draw_hero_info",
    };
    for (const char* name : names) {
        EXPECT_FALSE(comment(name, {})) << name;
        EXPECT_EQ(mod().comments.commentCommand, name);
    }
    EXPECT_TRUE(w().faults.empty());
}

TEST_F(Comments, NoCommandIsNotHandled) {
    EXPECT_TRUE(comment("unknown_command", {1, 2}));
    EXPECT_EQ(mod().comments.commentCommand, "unknown_command");
    EXPECT_TRUE(onComment("", nullptr));
    const ParsedComment noName{nullptr, 0, nullptr};
    EXPECT_TRUE(onComment("", &noName));
    EXPECT_EQ(mod().comments.commentCommand, "");
    // A count beyond a missing parameter list still reads every parameter as 0.
    const ParsedComment noList{"move_event", 3, nullptr};
    EXPECT_FALSE(onComment("", &noList));
}

// The world-map events: count in variable 3472, tiles from (2, 5) and, from
// the eleventh on, from (2, 4); positions in variable pairs from 3474, 3490
// and 3531; event 223 from 3564/3565 in every case.
class WorldMapEvents : public ModuleTest {
protected:
    struct Step {
        int32_t tileX, tileY, base;
    };
    static constexpr Step kSteps[] = {
        {2, 5, 3474}, {3, 5, 3476}, {4, 5, 3478}, {5, 5, 3480}, {6, 5, 3482}, {7, 5, 3490},  {8, 5, 3492},
        {9, 5, 3494}, {10, 5, 3496}, {11, 5, 3498}, {2, 4, 3531}, {3, 4, 3533}, {4, 4, 3535},
    };
    void SetUp() override {
        ModuleTest::SetUp();
        for (int i = 0; i < 13; ++i) {
            if (i != 2) standin::addMapEvent(i + 1, kSteps[i].tileX, kSteps[i].tileY);  // tile (4, 5) is empty
            variableRef(kSteps[i].base) = 100 + i;
            variableRef(kSteps[i].base + 1) = 200 + i;
        }
        standin::addMapEvent(3, 20, 20);
        standin::addMapEvent(223, 1, 1);
        variableRef(3564) = 555;
        variableRef(3565) = 666;
    }
    std::array<int32_t, 2> at(int32_t id) {
        const MapEvent* event = static_cast<const MapEvent*>(recordById(w().currentMap->events, id));
        return {event->x, event->y};
    }
};

TEST_F(WorldMapEvents, MovesTheCountedEventsAndThenEvent223) {
    variableRef(3472) = 12;
    EXPECT_FALSE(comment("move_world_map_events", {}));
    for (int i = 0; i < 12; ++i) {
        if (i == 2) continue;
        EXPECT_EQ(at(i + 1), (std::array<int32_t, 2>{100 + i, 200 + i})) << "step " << i + 1;
    }
    EXPECT_EQ(at(3), (std::array<int32_t, 2>{20, 20}));  // its tile was empty
    EXPECT_EQ(at(13), (std::array<int32_t, 2>{4, 4}));   // past the count
    EXPECT_EQ(at(223), (std::array<int32_t, 2>{555, 666}));
}

TEST_F(WorldMapEvents, ZeroCountMovesOnlyEvent223AndAHugeCountEnds) {
    EXPECT_FALSE(comment("move_world_map_events", {}));
    EXPECT_EQ(at(1), (std::array<int32_t, 2>{2, 5}));
    EXPECT_EQ(at(223), (std::array<int32_t, 2>{555, 666}));

    variableRef(3472) = INT32_MAX;
    EXPECT_FALSE(comment("move_world_map_events", {}));
    EXPECT_EQ(at(13), (std::array<int32_t, 2>{112, 212}));
    EXPECT_EQ(at(11), (std::array<int32_t, 2>{110, 210}));
}

// The second row is not walked tile by tile: an event a billion columns along
// is reached at once with the variables of its column (past the end of the
// variables here, so it moves to (0, 0)); an event that a step moves further
// along the row is found again there, as a walk would find it.
TEST_F(WorldMapEvents, TheSecondRowGoesStraightToTheNextEvent) {
    standin::addMapEvent(50, 1000000000, 4);
    // The event of column 4 moves to column 9 of the same row, where the pair
    // of column 9 (3531 + 2 * 7) sends it on.
    variableRef(3535) = 9;
    variableRef(3536) = 4;
    variableRef(3545) = 70;
    variableRef(3546) = 80;
    variableRef(3472) = INT32_MAX;
    EXPECT_FALSE(comment("move_world_map_events", {}));
    EXPECT_EQ(at(13), (std::array<int32_t, 2>{70, 80}));
    EXPECT_EQ(at(50), (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(w().gameSystem->variables.size, 3565);
    EXPECT_EQ(at(223), (std::array<int32_t, 2>{555, 666}));

    // A count that ends before the far column leaves the event where it is.
    standin::addMapEvent(51, 1000000000, 4);
    variableRef(3472) = 1000;
    EXPECT_FALSE(comment("move_world_map_events", {}));
    EXPECT_EQ(at(51), (std::array<int32_t, 2>{1000000000, 4}));
}

// Reads of ids far past an array's end give the default and grow nothing.
TEST_F(Comments, ReadsOfHugeIdsGrowNoArray) {
    const int32_t conditions = standin::heroRecord(2)->battler.conditions.size;
    const int32_t variables = w().gameSystem->variables.size;
    switchRef(50) = 1;
    EXPECT_FALSE(comment("hero_has_condition", {2, 2147483647.0, 50}));
    EXPECT_EQ(switchRef(50), 0);
    EXPECT_FALSE(comment("hero_has_condition", {2, 100000, 50}));
    EXPECT_EQ(standin::heroRecord(2)->battler.conditions.size, conditions);
    variableRef(48) = 100000000;  // disable_event reads the event id from variable 48
    EXPECT_FALSE(comment("disable_event", {48}));
    EXPECT_FALSE(comment("disable_event", {2147483647.0}));
    EXPECT_EQ(w().gameSystem->variables.size, variables);
    // A write to a variable whose growth cannot happen is dropped.
    EXPECT_FALSE(comment("get_event_id", {1073741825, 4, 6}));
    EXPECT_EQ(w().gameSystem->variables.size, variables);
}

TEST_F(Comments, ResetMonsterTrackersTakesTheMonstersHpAgain) {
    monsterInSlot(1)->battler.hp = 44;
    EXPECT_FALSE(comment("reset_monster_battle_trackers", {}));
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[1], 44);
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[2], -1);  // no monster record
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage, (std::array<int32_t, 8>{}));
}

TEST_F(Comments, MonsterMessagesAddOneLineToTheBattleLog) {
    struct MessageCase {
        const char* name;
        std::vector<double> numbers;
        std::vector<const char*> texts;
        std::vector<std::string> lines;
    };
    const std::vector<MessageCase> cases = {
        {"monster_effect_message", {2, 0}, {nullptr, " is enraged!"}, {"Monster 2 is enraged!"}},
        {"monster_effect_message", {2, 0}, {nullptr, "roars"}, {"Monster 2roars"}},
        {"monster_effect_message", {1}, {}, {"Monster 1"}},
        {"monster_action_message", {4.5, 3}, {}, {"Monster 4 prepares to use Skill 3!"}},
        {"monster_effect_message", {3, 0}, {nullptr, " is enraged!"}, {}},  // empty slot
        {"monster_effect_message", {9, 0}, {nullptr, " is enraged!"}, {}},
        {"monster_action_message", {1, 9999}, {}, {}},  // no such skill
        {"monster_action_message", {0, 3}, {}, {}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        createBattleMessageImages();
        EXPECT_FALSE(comment(c.name, c.numbers, c.texts));
        EXPECT_EQ(mod().carried.messageLog.pageLines, c.lines);
    }
}

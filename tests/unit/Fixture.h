// A fresh stand-in game and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exports.h"
#include "core/FrameLoop.h"
#include "core/Lifecycle.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "standin/StandIn.h"

// An event comment with these numbers (and texts) as its parameters, as the
// loader hands it to onComment.
inline bool comment(const char* name, const std::vector<double>& numbers = {},
                    const std::vector<const char*>& texts = {}) {
    std::vector<CommentParameter> parameters;
    for (size_t i = 0; i < numbers.size(); ++i) parameters.push_back({numbers[i], i < texts.size() ? texts[i] : nullptr});
    const ParsedComment parsed{name, static_cast<int32_t>(parameters.size()),
                               parameters.empty() ? nullptr : parameters.data()};
    return onComment("", &parsed);
}

// A battle action for a test, built by what it does and what it aims at:
//   setAction(hero(1), skillAction(5).onMonster(0));
//   setAction(monster(2), attackAction().onHero(1));
//   setAction(hero(1), itemAction(12).onParty());
struct TestAction {
    ActionKind kind = kActionBasic;
    BasicAction basicId = kBasicNone;
    int32_t skillId = 0;
    int32_t itemId = 0;
    TargetType targetType = kTargetNone;
    int32_t targetIndex = 0;

    TestAction aimedAt(TargetType type, int32_t index = 0) const {
        TestAction a = *this;
        a.targetType = type;
        a.targetIndex = index;
        return a;
    }
    TestAction onHero(int32_t slot) const { return aimedAt(kTargetOneHero, slot); }
    TestAction onParty() const { return aimedAt(kTargetAllHeroes); }
    TestAction onMonster(int32_t slot) const { return aimedAt(kTargetOneMonster, slot); }
    TestAction onMonsters() const { return aimedAt(kTargetAllMonsters); }
    // The basic action field of a skill or item action, which the engine
    // leaves as it was.
    TestAction withBasic(BasicAction basic) const {
        TestAction a = *this;
        a.basicId = basic;
        return a;
    }
};
inline TestAction basicAction(BasicAction basic) { return TestAction{kActionBasic, basic}; }
inline TestAction attackAction() { return basicAction(kBasicAttack); }
inline TestAction skillAction(int32_t skillId) { return TestAction{kActionSkill, kBasicNone, skillId}; }
inline TestAction itemAction(int32_t itemId) { return TestAction{kActionItem, kBasicNone, 0, itemId}; }

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::start(gameFolder());
        moduleLoad();
    }
    void TearDown() override {
        moduleUnload();
        standin::stop();
    }
    virtual std::string gameFolder() { return "."; }
    standin::World& w() { return standin::world(); }
    // The trace lines that begin with prefix, in order.
    std::vector<std::string> traced(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : w().trace)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    // Marks an id as held in an attribute or condition set, growing the set
    // when it is shorter.
    static void hold(DArray<uint8_t>& set, int32_t id) {
        if (set.size < id) standin::setArraySize<uint8_t>(set, id, 0);
        set.entries[id - 1] = 1;
    }
    // A database item given a name and a type.
    static ItemRecord& namedItem(int32_t id, const std::string& name, ItemType type) {
        ItemRecord& record = *itemRecord(id);
        standin::setText(record.name, name);
        record.type = type;
        return record;
    }
    static Battler* hero(int32_t heroId) { return &standin::heroRecord(heroId)->battler; }
    static Battler* monster(int32_t slot) { return &monsterInSlot(slot)->battler; }
    // Writes a built action into a battler's current action.
    static void setAction(Battler* battler, const TestAction& action) { writeAction(*battler->action, action); }
    // Writes a built action into an action record; the transform id stays.
    static void writeAction(BattleAction& a, const TestAction& action) {
        a.kind = action.kind;
        a.basicId = action.basicId;
        a.skillId = action.skillId;
        a.itemId = action.itemId;
        a.targetType = action.targetType;
        a.targetIndex = action.targetIndex;
    }
};

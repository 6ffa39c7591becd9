// A fresh stand-in game and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exports.h"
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
    static ItemRecord& namedItem(int32_t id, const std::string& name, int32_t type) {
        ItemRecord& record = *itemRecord(id);
        standin::setText(record.name, name);
        record.type = type;
        return record;
    }
    static Battler* hero(int32_t heroId) { return &standin::heroRecord(heroId)->battler; }
    static Battler* monster(int32_t slot) { return &monsterInSlot(slot)->battler; }
    static void setBattleAction(Battler* battler, uint8_t kind, uint8_t basicId, int32_t skillId, int32_t itemId,
                                uint8_t targetType, int32_t targetIndex) {
        BattleAction& a = *battler->action;
        a.kind = kind;
        a.basicId = basicId;
        a.skillId = skillId;
        a.itemId = itemId;
        a.targetType = targetType;
        a.targetIndex = targetIndex;
    }
};

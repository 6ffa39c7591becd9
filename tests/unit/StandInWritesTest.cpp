// The stand-in's trace of the module's variable and switch writes: each
// write shows where it happens among the other lines, without copying the
// engine's arrays.
#include "tests/unit/Fixture.h"

namespace {

class StandInWrites : public ModuleTest {};

TEST_F(StandInWrites, AWriteShowsAtTheNextLineWithItsNetChange) {
    standin::watchWrites(true);
    variableRef(5) = 3;
    switchRef(7) = 1;
    standin::traceLine("first");
    // Cleared and set back with no line between: no change to show.
    variableRef(5) = -1;
    variableRef(5) = 3;
    // A reference taken before a line and written after it.
    int32_t& held = variableRef(6);
    standin::traceLine("second");
    held = 9;
    variableRef(5) += 1;
    standin::traceWrites();
    standin::watchWrites(false);
    EXPECT_EQ(w().trace, (std::vector<std::string>{"variable 5: 0 -> 3", "switch 7: 0 -> 1", "first", "second",
                                                  "variable 5: 3 -> 4", "variable 6: 0 -> 9"}));
}

TEST_F(StandInWrites, NothingIsTracedUnlessWatchingAndBelowOneIsNeverReached) {
    variableRef(5) = 3;
    standin::traceWrites();
    EXPECT_TRUE(w().trace.empty());
    standin::watchWrites(true);
    variableRef(0) = 8;
    switchRef(-2) = 1;
    standin::traceWrites();
    EXPECT_TRUE(w().watchedCells.empty());
    EXPECT_TRUE(w().trace.empty());
    // A new watch forgets the cells reached before.
    variableRef(5) = 4;
    standin::watchWrites(true);
    standin::traceWrites();
    EXPECT_TRUE(w().trace.empty());
    standin::watchWrites(false);
}

TEST_F(StandInWrites, AHugeZeroFilledArrayTakesMemoryOnlyWhereUsedAndAFailedGrowthKeepsIt) {
    DArray<uint8_t>& switches = w().gameSystem->switches;
    ASSERT_TRUE(standin::setArraySize<uint8_t>(switches, 2147483647));
    switches.entries[2147483646] = 1;
    EXPECT_EQ(switchRef(2147483647), 1);
    DArray<int32_t>& variables = w().gameSystem->variables;
    standin::setArraySize<int32_t>(variables, 10);
    variables.entries[9] = 5;
    EXPECT_FALSE(standin::setArraySize<int32_t>(variables, 2000000000));
    EXPECT_EQ(variables.size, 10);
    EXPECT_EQ(variables.entries[9], 5);
}

}  // namespace

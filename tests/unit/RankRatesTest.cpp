// Rank rates and rank colours of a monster on attributes and conditions.
#include "Fixture.h"

#include "engine/RankRates.h"

namespace {

// Sets up one attribute and one condition, each with five distinct rates, and checks how a rank
// byte stored on a monster turns into a rate and a text colour. Each test writes rank bytes or
// array sizes on monster 3, then calls the four lookup functions with a monster id and an
// attribute or condition id. Nothing is cached between calls, so a byte changed in the loop shows
// in the next lookup. The fallbacks 100 and 50 are absent from the two rate tables, which tells a
// fallback apart from a stored rate.
class RankRates : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Negative values and one far above 100 are included, so a lookup that clamped its result
        // would fail.
        const int32_t attributeRates[5] = {-50, 175, 90, 40, 1000};
        const int32_t conditionRates[5] = {95, 70, 55, 20, -5};
        std::copy(std::begin(attributeRates), std::end(attributeRates), attributeRecord(4)->rates);
        std::copy(std::begin(conditionRates), std::end(conditionRates), conditionRecord(4)->rates);
    }
    // The tests hand this setting to attributeRankColor as an argument; conditionRankColor takes
    // no such flag.
    void setResistTextColor(bool on) { mod().config.resistTextColor = on ? 1 : 0; }
    MonsterTemplate* monster() { return monsterTemplate(3); }
};

struct RankCase {
    uint8_t rank;
    int32_t attributeRate;
    int32_t conditionRate;
    int32_t attributeColorOn;
    int32_t conditionColor;
};

}  // namespace

// Ranks 0 to 4 index the five rates directly. Any higher byte gives 100 for an attribute, 50 for a
// condition and colour 0.
TEST_F(RankRates, RankSelectsTheRateAndTheColour) {
    const RankCase cases[] = {
        {0, -50, 95, 11, 11}, {1, 175, 70, 4, 4},   {2, 90, 55, 0, 0},     {3, 40, 20, 1, 1},
        {4, 1000, -5, 16, 16}, {5, 100, 50, 0, 0}, {7, 100, 50, 0, 0},   {255, 100, 50, 0, 0},
    };
    for (const RankCase& c : cases) {
        // Ids start at 1 and the array at 0, so id 4 has its rank in entries[3].
        monster()->attributeRanks.entries[3] = c.rank;
        monster()->conditionRanks.entries[3] = c.rank;
        EXPECT_EQ(monsterAttributeRate(3, 4), c.attributeRate) << int(c.rank);
        EXPECT_EQ(monsterConditionRate(3, 4), c.conditionRate) << int(c.rank);
        setResistTextColor(true);
        EXPECT_EQ(attributeRankColor(3, 4, cfg().resistTextColor != 0), c.attributeColorOn) << int(c.rank);
        EXPECT_EQ(conditionRankColor(3, 4), c.conditionColor) << int(c.rank);
        setResistTextColor(false);
        EXPECT_EQ(attributeRankColor(3, 4, cfg().resistTextColor != 0), 0) << int(c.rank);
        // The condition colour must be the same with the setting off, while the attribute colour
        // drops to 0.
        EXPECT_EQ(conditionRankColor(3, 4), c.conditionColor) << int(c.rank);
    }
}

TEST_F(RankRates, IdPastTheRankArrayTakesRateCAndNeverGrowsTheArray) {
    setResistTextColor(true);
    // With three entries the last id covered is 3, so id 4 is the first one past the end.
    standin::setArraySize<uint8_t>(monster()->attributeRanks, 3);
    standin::setArraySize<uint8_t>(monster()->conditionRanks, 3);
    // A second id far past the end shows that the rate comes from that attribute's own record, at
    // index 2.
    attributeRecord(11)->rates[2] = 77;
    EXPECT_EQ(monsterAttributeRate(3, 4), 90);
    EXPECT_EQ(monsterAttributeRate(3, 11), 77);
    EXPECT_EQ(attributeRankColor(3, 11, cfg().resistTextColor != 0), 0);
    EXPECT_EQ(monsterConditionRate(3, 4), 55);
    EXPECT_EQ(conditionRankColor(3, 4), 0);
    EXPECT_EQ(monster()->attributeRanks.size, 3);
    EXPECT_EQ(monster()->conditionRanks.size, 3);

    // An id within the array but rank A reads the stored byte.
    monster()->attributeRanks.entries[2] = 0;
    // Only record 4 is changed in SetUp, so 300 is the first rate that attribute 3 has from the
    // base fixture.
    EXPECT_EQ(monsterAttributeRate(3, 3), 300);
    EXPECT_EQ(attributeRankColor(3, 3, cfg().resistTextColor != 0), 11);
}

TEST_F(RankRates, MissingRecordsFallBackAsAnUnexpectedRank) {
    setResistTextColor(true);
    monster()->attributeRanks.entries[3] = 0;
    monster()->conditionRanks.entries[3] = 0;
    // The arrays are made longer than the largest ids tried below, 120 and 45, so the missing
    // record and not the array's end must cause the fallback.
    standin::setArraySize<uint8_t>(monster()->attributeRanks, 130, 0);
    standin::setArraySize<uint8_t>(monster()->conditionRanks, 60, 0);
    for (int32_t monsterId : {0, -2, 11}) {
        // Attribute 4 exists here and would give -50 at rank 0; 100 shows that the missing monster
        // decides the result.
        EXPECT_EQ(monsterAttributeRate(monsterId, 4), 100) << monsterId;
        EXPECT_EQ(attributeRankColor(monsterId, 4, cfg().resistTextColor != 0), 0) << monsterId;
        EXPECT_EQ(monsterConditionRate(monsterId, 4), 50) << monsterId;
        EXPECT_EQ(conditionRankColor(monsterId, 4), 0) << monsterId;
    }
    for (int32_t attributeId : {0, -1, 120}) {
        EXPECT_EQ(monsterAttributeRate(3, attributeId), 100) << attributeId;
        EXPECT_EQ(attributeRankColor(3, attributeId, cfg().resistTextColor != 0), 0) << attributeId;
    }
    for (int32_t conditionId : {0, -1, 45}) {
        EXPECT_EQ(monsterConditionRate(3, conditionId), 50) << conditionId;
        EXPECT_EQ(conditionRankColor(3, conditionId), 0) << conditionId;
    }
    EXPECT_EQ(monster()->attributeRanks.size, 130);
    EXPECT_EQ(monster()->conditionRanks.size, 60);
}

// Field effects of a map step: terrain damage markers scaled to the party's
// average maximum HP, and "!9!" regeneration with its sound per hero.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "field/FieldEffects.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kTerrain = 1;
constexpr int32_t kRegenAttribute = 80, kSecondRegenAttribute = 81;
constexpr int32_t kRing = 20, kAmulet = 21;
const std::string kRegenSound = "sound Sound/Burst_02.wav 100 150 50";

class FieldEffects : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        standin::setText(attributeRecord(kRegenAttribute)->name, "Regen !9!");
        standin::setText(attributeRecord(kSecondRegenAttribute)->name, "Spring !9!");
        hold(itemRecord(kRing)->attributeSet, kRegenAttribute);
        hold(itemRecord(kAmulet)->attributeSet, kSecondRegenAttribute);
    }
    // Gives the hero this maximum HP and MP and these current values.
    static void setHero(int32_t heroId, int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
        Hero* h = standin::heroRecord(heroId);
        h->maxHpMod += maxHp - battlerMaxHp(&h->battler);
        h->maxMpMod += maxMp - battlerMaxMp(&h->battler);
        h->battler.hp = hp;
        h->battler.mp = mp;
    }
    int32_t soundsPlayed() const {
        int32_t n = 0;
        for (const std::string& line : standin::world().trace) n += line == kRegenSound;
        return n;
    }
};

// Markers 1..10 and -10..-1 are tenths of the average, the quotient first.
TEST_F(FieldEffects, MarkersBecomeTenthsOfTheAverageMaximumHp) {
    struct Case {
        int32_t averageMaxHp, marker, expected;
    };
    const std::vector<Case> cases = {
        {250, 3, 75},   {250, -4, -100}, {250, 0, 0},  {250, 11, 11}, {250, -11, -11},
        {250, 10, 250}, {9, 5, 0},       {15, 7, 7},   {999, 1, 99},
    };
    standin::setParty({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.averageMaxHp) + " x " + std::to_string(c.marker));
        setHero(1, 1, c.averageMaxHp, 0, 0);
        terrainRecord(kTerrain)->damage = c.marker;
        scaleTileTerrainDamage(kTerrain);
        EXPECT_EQ(terrainRecord(kTerrain)->damage, c.expected);
    }
}

// The tiles around a player at the edges of the 32-bit range are looked up
// without overflow, in the module and in the stand-in's default map.
TEST_F(FieldEffects, APlayerAtTheEdgesOfTheRangeConvertsItsNeighbours) {
    standin::setParty({1});
    setHero(1, 1, 250, 0, 0);
    for (const auto& [x, y] : {std::pair{INT32_MAX, INT32_MAX}, std::pair{INT32_MIN, INT32_MIN},
                               std::pair{INT32_MAX, INT32_MIN}}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
        w().mapPlayer->tileX = x;
        w().mapPlayer->tileY = y;
        terrainRecord(kTerrain)->damage = 2;
        scaleTerrainDamage();
        EXPECT_EQ(terrainRecord(kTerrain)->damage, 50);
    }
}

TEST_F(FieldEffects, AnEmptyPartyOrAMissingTerrainConvertsNothing) {
    terrainRecord(kTerrain)->damage = 4;
    standin::setParty({});
    scaleTerrainDamage();
    EXPECT_EQ(terrainRecord(kTerrain)->damage, 4);
    standin::setParty({1});
    scaleTileTerrainDamage(0);
    scaleTileTerrainDamage(9999);
    EXPECT_EQ(terrainRecord(kTerrain)->damage, 4);
}

// Each "!9!" item adds its own rates; the sound plays once per hero that
// gained, a hero at full HP and MP gains nothing and plays nothing.
TEST_F(FieldEffects, RegenerationPerItemWithOneSoundPerHero) {
    standin::setParty({1, 2, 3});
    Hero* one = standin::heroRecord(1);
    one->equipment[3] = kRing;
    one->equipment[4] = kAmulet;
    attributeRecord(kRegenAttribute)->rates[0] = 10;  // HP
    attributeRecord(kRegenAttribute)->rates[1] = 50;  // MP
    attributeRecord(kSecondRegenAttribute)->rates[0] = 5;
    attributeRecord(kSecondRegenAttribute)->rates[1] = 0;
    setHero(1, 0, 200, 90, 100);
    standin::heroRecord(2)->equipment[4] = kRing;
    setHero(2, 200, 200, 100, 100);
    standin::heroRecord(3)->equipment[4] = kAmulet;  // rate B 0: MP below max still sounds
    setHero(3, 300, 300, 10, 100);

    runStepEffects();
    EXPECT_EQ(one->battler.hp, 30);    // 0 + 20 + 10
    EXPECT_EQ(one->battler.mp, 100);   // 90 + 50, held at the maximum
    EXPECT_EQ(standin::heroRecord(2)->battler.hp, 200);
    EXPECT_EQ(standin::heroRecord(3)->battler.mp, 10);
    EXPECT_EQ(soundsPlayed(), 2);
}

// The party's member count bounds the slots walked.
TEST_F(FieldEffects, OnlySlotsBelowTheMemberCountRegenerate) {
    standin::setParty({1, 2});
    w().party->memberCount = 1;
    standin::heroRecord(2)->equipment[4] = kRing;
    attributeRecord(kRegenAttribute)->rates[0] = 50;
    setHero(2, 10, 100, 0, 0);
    runStepEffects();
    EXPECT_EQ(standin::heroRecord(2)->battler.hp, 10);
    EXPECT_EQ(soundsPlayed(), 0);
}

}  // namespace

// The monster information panel: the scan panel's fade, hold and close key as
// a frame table, its page as a draw log, the page figures of both uses, the
// bestiary's pages and commands on the map, and the shared battle hold.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/AfterAction.h"
#include "battle/BattleHold.h"
#include "core/FrameLoop.h"
#include "screens/MonsterInfo.h"
#include "tests/unit/GameFolder.h"

namespace {

// This id has a record but not the highest one in use: the tests also put monster 5 in the battle,
// so a page built from the wrong slot shows another title.
constexpr int32_t kMonster = 3;  // "Monster 3": HP 300, MP 30, stats 13, EXP 15, gold 21
constexpr int32_t kScanSkill = 10;
// ScanInBattle gives both of these attributes names containing "!4!". The first is in the skill's
// set for the whole fixture, the second joins it in the one test that needs two marks on one
// skill.
constexpr int32_t kScanAttribute = 90, kSecondScanAttribute = 91;
// A monster's id is added to this base to find the switch that marks it as encountered: 5214 + 3 =
// 5217 for kMonster.
constexpr int32_t kSeenSwitchBase = 5214;
const std::string kCloseSound = "sound Sound/ff7ok.wav 100 100 50";


// Keeps two battle monsters, known alphas and ready scan images under the tests, so a test can
// call startScanPanel and updateScanPanel directly without running a battle frame first.
// Expectations are mostly read from the trace of drawing, sound and image calls, which a test
// clears just before the step it measures.
class MonsterInfo : public GameFolderTest {
protected:
    // A game folder with the panel's pictures: the box, the unknown monster
    // and a 40x30 monster picture.
    void writeGameFiles() override {
        writePicture("Picture/Black.png", 16, 16);
        writePicture("Picture/BA_Unknown.png", 24, 16);
        writePicture("Monster/Slime.png", 40, 30);
    }
    void SetUp() override {
        GameFolderTest::SetUp();
        Configuration& c = mod().config;
        c.scanBoxAlpha = 150;
        c.scanMonsterAlpha = 200;
        // With a step of 100 the text layer needs three frames to become opaque: 100, 200, then
        // 255 instead of 300.
        c.scanFadeSpeed = 100;
        c.scanDelay = 1;
        c.bestiaryBoxAlpha = 120;
        c.bestiaryMonsterAlpha = 210;
        // The list order gives the battle slots: monster 3 stands in slot 0 and monster 5 in slot
        // 1, and slots from 2 on are empty.
        standin::setMonsters({kMonster, 5});
        // The panel fades, draws and closes in this phase alone, so without it the frame tables
        // would stand still.
        scene()->phase = kPhaseRunning;
        createScanImages();
    }

    static BattleScene* scene() { return standin::world().battleScene; }
    ScanImages& scan() { return mod().session.scan; }
    ScanPanelState& panel() { return mod().battle.scan; }
    BestiaryImages& bestiary() { return mod().session.bestiary; }
    // The texts drawn into the layer, as "x y colour text".
    std::vector<std::string> textsOf(const Image* layer) {
        // The space after the name belongs to the prefix. It keeps out a layer whose name merely
        // begins with this one, and removing the prefix leaves the text starting at its x.
        const std::string prefix = "text " + name(layer) + " ";
        std::vector<std::string> texts;
        for (const std::string& line : traced(prefix)) texts.push_back(line.substr(prefix.size()));
        return texts;
    }
    // The text drawn at (0, y) into the layer, or "(none)".
    std::string lineAt(const Image* layer, int32_t y) {
        // The space after y matters: "0 12 " matches the HP line at y 12 but not the drop line at
        // y 120.
        const std::string at = "0 " + std::to_string(y) + " ";
        for (const std::string& text : textsOf(layer))
            if (text.rfind(at, 0) == 0) {
                // Cuts out what lies between the quotes. For '0 96 0 "EXP 22"' the first quote is
                // at 7 and the length is 15, so 15 - 7 - 2 = 6 characters are kept from position
                // 8.
                const size_t quote = text.find('"');
                return text.substr(quote + 1, text.size() - quote - 2);
            }
        // Distinct from an empty string, which means that a text was drawn there with nothing in
        // it, as the weak attribute line does when there are none.
        return "(none)";
    }
    // Ids count from 1 and the entries from 0. Rank 0 is the best letter, A, so a cleared entry is
    // a real rank and not a missing one.
    static void setRank(DArray<uint8_t>& ranks, int32_t id, uint8_t rank) { ranks.entries[id - 1] = rank; }
    // Looks the record up anew at each call, since a test that rebuilds the fixture must not keep
    // a pointer from the world before.
    static MonsterTemplate* record() { return monsterTemplate(kMonster); }

};

// ---- the scan panel's frames ---------------------------------------------------------

struct ScanFrame {
    // Whether the close key is held during this frame. The fields after it are what must be seen
    // once updateScanPanel has returned.
    bool keyDown;
    // Alphas of the three layers and the count of frames since the panel was fully shown. The text
    // always heads for 255, while the box and the picture have configured targets.
    int32_t box, picture, text, timer;
    // The sound is checked for this frame alone, so a key that stays down must give one true and
    // then false.
    bool active, held, soundPlayed;
};

// One configuration and the frames that follow from it, in order. A row depends on the rows before
// it, because alphas and timer carry over.
struct FadeCase {
    const char* name;
    int32_t boxAlpha, monsterAlpha, speed, delay;
    std::vector<ScanFrame> frames;
};

TEST_F(MonsterInfo, ScanFadeAndHoldFrameTable) {
    // The timer starts on the frame in which picture and text have both arrived, and the key is
    // tested before that frame's count. With a delay of 1, the key in frame 4 meets timer 1, which
    // is not greater than 1, and the timer becomes 2. In frame 5 it meets 2 and is accepted, and
    // from then on the timer stands still while the alphas fall by 100 down to 0.
    const std::vector<FadeCase> cases = {
        {"fades in, waits past the delay, closes on the key and releases the battle",
         150, 200, 100, 1,
         {{false, 100, 100, 100, 0, true, true, false},
          {false, 150, 200, 200, 0, true, true, false},
          {false, 150, 200, 255, 1, true, true, false},
          {true, 150, 200, 255, 2, true, true, false},  // timer 1 is not past the delay yet
          {true, 50, 100, 155, 2, true, true, true},    // accepted: the fade-out starts at once
          {true, 0, 0, 55, 2, true, true, false},       // the held key plays nothing more
          {false, 0, 0, 0, 2, false, false, false},
          {true, 0, 0, 0, 2, false, false, false}}},
        {"a step of 0 fades at once", 150, 200, 0, 0,
         {{true, 150, 200, 255, 1, true, true, false}, {true, 0, 0, 0, 1, false, false, true}}},
        {"a negative step fades at once", 90, 80, -4, 0,
         {{false, 90, 80, 255, 1, true, true, false}, {false, 90, 80, 255, 2, true, true, false}}},
        {"the box is not waited for", 300, 100, 100, 5,
         {{false, 100, 100, 100, 0, true, true, false},
          {false, 200, 100, 200, 0, true, true, false},
          {false, 300, 100, 255, 1, true, true, false},
          {false, 300, 100, 255, 2, true, true, false}}},
        {"a picture target below 0 still lets the panel count", 0, -10, 255, 0,
         {{false, 0, 0, 255, 1, true, true, false}, {true, 0, 0, 0, 1, false, false, true}}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once per test, so the loop has to renew it between
        // cases. The pair must stay in this order: TearDown first ends the world that is already
        // up, and the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        // Written after SetUp, which would otherwise put its own defaults back over the values of
        // the case.
        Configuration& config = mod().config;
        config.scanBoxAlpha = c.boxAlpha;
        config.scanMonsterAlpha = c.monsterAlpha;
        config.scanFadeSpeed = c.speed;
        config.scanDelay = c.delay;
        startScanPanel(0);
        // Opening takes the battle hold and clears the scan flag at once, before the first frame
        // is drawn.
        ASSERT_EQ(scene()->hold, 1);
        ASSERT_EQ(scene()->scanFlag, 0);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            const ScanFrame& e = c.frames[f];
            standin::holdLogicalKey(5, e.keyDown);
            // Makes the sound count below belong to this frame and not to the whole run.
            w().trace.clear();
            updateScanPanel();
            EXPECT_EQ(scan().scanBoxImage->alpha, e.box);
            EXPECT_EQ(scan().scanMonsterImage->alpha, e.picture);
            EXPECT_EQ(scan().scanTextImage->alpha, e.text);
            EXPECT_EQ(panel().scanTimer, e.timer);
            EXPECT_EQ(panel().scanActive != 0, e.active);
            EXPECT_EQ(scene()->hold != 0, e.held);
            // The flag is the reverse of the panel being active: it stays 0 through the fade-out
            // and returns to 1 on the frame where the last layer reaches 0.
            EXPECT_EQ(scene()->scanFlag, e.active ? 0 : 1);
            EXPECT_EQ(traced("sound ").size(), e.soundPlayed ? 1u : 0u);
        }
    }
}

TEST_F(MonsterInfo, ScanDrawsItsLayersOnlyWhileTheBattleRuns) {
    startScanPanel(0);
    const std::string box = "screen " + name(scan().scanBoxImage) + " 0 0 320x240 alpha ";
    // The picture is centred on the 320x240 screen: (320 - 40) / 2 = 140 and (240 - 30) / 2 = 105.
    // A picture of another size in writeGameFiles moves these numbers.
    const std::string picture = "screen " + name(scan().scanMonsterImage) + " 140 105 40x30 alpha ";
    const std::string text = "screen " + name(scan().scanTextImage) + " 2 0 640x480 alpha ";

    w().trace.clear();
    updateScanPanel();
    const std::string whole320 = " from 0 0 320x240", whole40 = " from 0 0 40x30", whole640 = " from 0 0 640x480";
    EXPECT_EQ(traced("screen "),
              (std::vector<std::string>{box + "100" + whole320, picture + "100" + whole40, text + "100" + whole640}));

    // Shift hides the text layer; the box and the picture stay.
    w().inputState->shiftHeld = 1;
    w().trace.clear();
    updateScanPanel();
    EXPECT_EQ(traced("screen "), (std::vector<std::string>{box + "150" + whole320, picture + "200" + whole40}));
    w().inputState->shiftHeld = 0;

    // Outside phase 0 the panel neither fades nor draws nor lets go.
    for (BattlePhase phase : {kPhasePaused, kPhaseLeaving}) {
        scene()->phase = phase;
        w().trace.clear();
        updateScanPanel();
        EXPECT_TRUE(traced("screen ").empty());
        EXPECT_EQ(scan().scanTextImage->alpha, 200);
        EXPECT_EQ(scene()->hold, 1);
    }

    // Once the pixels are released the panel draws nothing, and still closes.
    scene()->phase = kPhaseRunning;
    releaseScanImagePixels();
    // The text stands at 200 with the timer at 0. One frame brings it to 255 and the timer to 1,
    // the next accepts the held key, and the text falls through 155 and 55 to 0. That is four of
    // the six frames; in the others the panel is already closed.
    mod().config.scanDelay = 0;
    standin::holdLogicalKey(5, true);
    for (int frame = 0; frame < 6; ++frame) {
        w().trace.clear();
        updateScanPanel();
        EXPECT_TRUE(traced("screen ").empty());
    }
    EXPECT_EQ(panel().scanActive, 0);
    EXPECT_EQ(scene()->hold, 0);
}

// ---- the page ------------------------------------------------------------------------

TEST_F(MonsterInfo, ScanPageDrawLog) {
    mod().config.resistTextColor = 1;
    MonsterTemplate* m = record();
    m->criticalsEnabled = 1;
    m->criticalChance = 3;
    m->dropItemId = 5;
    m->dropPercent = 40;
    setRank(m->attributeRanks, 11, 0);  // A: rate 300, colour 11
    setRank(m->attributeRanks, 12, 3);  // D: rate 50, colour 1
    setRank(m->attributeRanks, 63, 7);  // unexpected: rate 100, colour 0
    setRank(m->attributeRanks, 39, 0);  // in the grid, not a weak attribute
    setRank(m->attributeRanks, 40, 1);  // weak
    setRank(m->attributeRanks, 76, 0);  // weak
    setRank(m->conditionRanks, 1, 4);   // E: rate 0, colour 16
    setRank(m->conditionRanks, 44, 1);  // B: rate 80, colour 4
    // The live values differ from the record's 300 and 30 on purpose, so "250/300" shows that the
    // scan takes the current value from the battler and the maximum from the record.
    Battler& live = monsterInSlot(0)->battler;
    live.hp = 250;
    live.mp = 12;
    // Scales are in thousandths and the result is cut off: 15 * 1500 / 1000 = 22.5 gives EXP 22.
    // The drop keeps its 40% at scale 1000, and the offset of 2 turns item 5 into item 7.
    variableRef(4042) = 1500;
    variableRef(4044) = 2;
    variableRef(4045) = 1000;

    w().trace.clear();
    startScanPanel(0);

    EXPECT_EQ(traced("picture-load "),
              (std::vector<std::string>{"picture-load " + name(scan().scanMonsterImage) + " Monster/Slime.png"}));
    const std::vector<std::string> texts = textsOf(scan().scanTextImage);
    // The sum is 11 head lines, 19 attribute cells of two texts, the weak attribute line, 21
    // condition cells of two texts and 2 footer lines: 11 + 38 + 1 + 42 + 2 = 94. It has to stop
    // the test on a mismatch, because the fixed indexes below would reach past the end.
    ASSERT_EQ(texts.size(), 94u);
    const std::vector<std::string> head(texts.begin(), texts.begin() + 11);
    EXPECT_EQ(head, (std::vector<std::string>{
                        R"(0 0 4 "Monster 3")", R"(0 12 9 "HP 250/300")", R"(0 24 7 "AP 12/30")",
                        R"(0 36 14 "STR 13")", R"(0 48 1 "DEF 13")", R"(0 60 12 "MAG 13")", R"(0 72 11 "SPD 13")",
                        R"(0 84 0 "Critical Rate 33%")", R"(0 96 0 "EXP 22")", R"(0 108 0 "GP 21")",
                        R"(0 120 0 "Drops Item 7 40%")"}));
    // Attribute cells k at 11 + 2k: four to a row, the rate below and right of the name.
    const std::vector<std::pair<size_t, std::string>> cells = {
        {11, R"(112 0 11 " Slash")"},        {12, R"(125 12 11 "300%")"},
        {13, R"(163 0 1 " Pierce")"},        {14, R"(176 12 1 "50%")"},
        {19, R"(112 24 0 "Attribute 15")"},  {20, R"(125 36 0 "100%")"},
        {37, R"(163 72 11 "Attribute 39")"}, {38, R"(176 84 11 "300%")"},
        {47, R"(214 96 0 "Attribute 63")"},  {48, R"(227 108 0 "100%")"},
        {49, R"(0 132 0 "Attribute 40 Attribute 76 ")"},
        // Condition cells k at 50 + 2k: six to a row from y 144.
        {50, R"(0 144 16 "Death")"},         {51, R"(13 156 16 "0%")"},
        {52, R"(51 144 0 "Condition 12")"},  {53, R"(64 156 0 "60%")"},
        {62, R"(0 168 0 "Condition 17")"},   {64, R"(51 168 0 "Condition 22")"},
        {90, R"(102 216 4 "Condition 44")"}, {91, R"(115 228 4 "80%")"},
        {92, R"x(153 216 0 "(Default Resist Displayed)")x"},
        {93, R"x(153 228 0 "(Shift = Hide Text)")x"},
    };
    // Positions follow from the cell number k with columns 51 apart and rows 24 apart. Attribute
    // 39 is k = 13, index 11 + 26 = 37, in column 1 of row 3, so x is 112 + 51 = 163 and y is 72.
    // Condition 44 is k = 20, index 90, in column 2 of row 3: x 102, y 144 + 72 = 216.
    for (const auto& [index, text] : cells) EXPECT_EQ(texts[index], text) << "line " << index;
    // The page starts faded out.
    EXPECT_EQ(scan().scanBoxImage->alpha, 0);
    EXPECT_EQ(scan().scanMonsterImage->alpha, 0);
    EXPECT_EQ(scan().scanTextImage->alpha, 0);
}

// One line of the page, found by its y in the left column, after a change to the record, the
// battler or the variables.
struct FigureCase {
    const char* name;
    // Picks the use under test: true renders the bestiary page, false the scan page. The two
    // differ in the drop line and in showing live values.
    bool bestiaryPage;
    // Kept as a function to be run later, since the fixture is rebuilt for each case and a change
    // made while the table is built would be lost.
    std::function<void()> setup;
    int32_t y;
    std::string text;
};

TEST_F(MonsterInfo, PageFiguresOfBothUses) {
    // The inner function copies the arguments. It runs long after the outer call has returned, so
    // references to them would dangle.
    auto variable = [](int32_t id, int32_t value) { return [=] { variableRef(id) = value; }; };
    auto drop = [](int32_t item, int32_t percent, int32_t scale, int32_t offset) {
        return [=] {
            record()->dropItemId = item;
            record()->dropPercent = percent;
            variableRef(4045) = scale;
            variableRef(4044) = offset;
        };
    };
    auto critical = [](uint8_t on, int32_t denominator) {
        return [=] {
            record()->criticalsEnabled = on;
            record()->criticalChance = denominator;
        };
    };
    auto maxMp = [](int32_t value) {
        return [=] {
            // The live value is raised along with the record because the scan prints both, and
            // scale 1000 keeps the bestiary figure equal to the record. Unlike the EXP scale, a
            // stat scale of 0 gives 0 and not the record's own value.
            record()->maxMp = value;
            monsterInSlot(0)->battler.mp = value;
            variableRef(4037) = 1000;
        };
    };
    // Drop rates work out as percent * scale / 1000: 40 * 500 / 1000 = 20, 40 * 5000 / 1000 = 200
    // shown as 100, and 40 * -100000 / 1000 = -4000. That last scale means no loot to the scan,
    // whereas the bestiary prints the figure. For AP the limit is exclusive: 100000 is still a
    // number and 100001 is "Infinite".
    const std::vector<FigureCase> cases = {
        {"EXP scale below 0", false, variable(4042, -1), 96, "EXP None"},
        {"EXP scale 0 is the record's", false, variable(4042, 0), 96, "EXP 15"},
        {"EXP scale 1500 truncates", true, variable(4042, 1500), 96, "EXP 22"},
        {"gold scale below 0", true, variable(4043, -3), 108, "GP None"},
        {"gold scale 2000", false, variable(4043, 2000), 108, "GP 42"},
        {"no drop item", false, drop(0, 40, 1000, 0), 120, "No Loot"},
        {"no drop item, bestiary", true, drop(0, 40, 1000, 0), 120, "No Loot"},
        {"the scan's no-loot scale", false, drop(5, 40, -100000, 0), 120, "No Loot"},
        {"the bestiary shows that scale as a rate", true, drop(5, 40, -100000, 0), 120, "Drops Item 5 -4000%"},
        {"a rate lifted above 100 shows 100", false, drop(5, 40, 5000, 0), 120, "Drops Item 5 100%"},
        {"the scan adds the id offset", false, drop(5, 40, 500, 2), 120, "Drops Item 7 20%"},
        {"the bestiary adds no offset", true, drop(5, 40, 500, 2), 120, "Drops Item 5 20%"},
        {"an offset past every item shows no name", false, drop(5, 40, 1000, 2000), 120, "Drops  40%"},
        {"AP above 100000", false, maxMp(100001), 24, "AP Infinite"},
        {"AP of exactly 100000", false, maxMp(100000), 24, "AP 100000/100000"},
        {"AP above 100000, bestiary", true, maxMp(100001), 24, "AP Infinite"},
        {"AP of exactly 100000, bestiary", true, maxMp(100000), 24, "AP 100000"},
        {"critical flag clear", false, critical(0, 3), 84, "Critical Rate 0%"},
        {"one in three", true, critical(1, 3), 84, "Critical Rate 33%"},
        {"a denominator of 0 counts as 1", false, critical(1, 0), 84, "Critical Rate 100%"},
        {"no weak attribute", false, [] {}, 132, ""},
        {"a large record does not wrap", true,
         [] {
             // At scale 1000 the product is 3000000000, more than the 2147483647 a 32-bit signed
             // integer holds, so the scaling has to be done in a wider type.
             record()->maxHp = 3000000;
             variableRef(4036) = 1000;
         },
         12, "HP 3000000"},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup();
        // Without this switch the bestiary would render the "not yet encountered" page and have
        // none of these lines. The scan does not depend on it.
        switchRef(kSeenSwitchBase + kMonster) = 1;
        w().trace.clear();
        if (c.bestiaryPage) {
            bestiaryDisplay(kMonster);
            EXPECT_EQ(lineAt(bestiary().bestiaryTextImage, c.y), c.text);
        } else {
            startScanPanel(0);
            EXPECT_EQ(lineAt(scan().scanTextImage, c.y), c.text);
        }
    }
}

// ---- the bestiary --------------------------------------------------------------------

TEST_F(MonsterInfo, BestiaryPageOfAnEncounteredMonster) {
    switchRef(kSeenSwitchBase + kMonster) = 1;
    const std::vector<int32_t> scales = {2000, 500, 1000, 1500, 0, 3000};
    // The six variables from 4036 scale HP, AP, STR, DEF, MAG and SPD in that order. The unlike
    // values reveal a swapped pair: 300 * 2 = 600, 30 * 0.5 = 15, 13, 13 * 1.5 = 19.5 cut to 19,
    // 0, and 13 * 3 = 39.
    for (int32_t k = 0; k < 6; ++k) variableRef(4036 + k) = scales[k];
    bestiaryOpen();
    w().trace.clear();
    bestiaryDisplay(kMonster);

    EXPECT_EQ(bestiary().bestiaryShown, 1);
    EXPECT_EQ(traced("picture-load "),
              (std::vector<std::string>{"picture-load " + name(bestiary().bestiaryMonsterImage) +
                                        " Monster/Slime.png"}));
    const std::vector<std::string> texts = textsOf(bestiary().bestiaryTextImage);
    ASSERT_EQ(texts.size(), 93u);  // no "(Default Resist Displayed)"
    const std::vector<std::string> head(texts.begin(), texts.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{R"(0 0 4 "Monster 3 #3")", R"(0 12 9 "HP 600")", R"(0 24 7 "AP 15")",
                                              R"(0 36 14 "STR 13")", R"(0 48 1 "DEF 19")", R"(0 60 12 "MAG 0")",
                                              R"(0 72 11 "SPD 39")"}));
    EXPECT_EQ(texts[11], R"(112 0 0 " Slash")");
    EXPECT_EQ(texts[50], R"(0 144 0 "Death")");
    // The raw string needs the x delimiter because the text itself contains a closing bracket
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(texts.back(), R"x(153 228 0 "(Shift = Hide Text)")x");
    // The alphas stay as the open command set them.
    EXPECT_EQ(bestiary().bestiaryBoxImage->alpha, 120);
    EXPECT_EQ(bestiary().bestiaryMonsterImage->alpha, 210);
}

// Both the switch and a record are needed for a full page. When either is missing the page still
// opens, with the placeholder picture and two texts in place of 93.
TEST_F(MonsterInfo, BestiaryPageOfAMonsterNotEncountered) {
    struct UnknownCase {
        const char* name;
        int32_t id;
        bool switchOn;
        std::string title;
    };
    const std::vector<UnknownCase> cases = {
        {"its switch is off", kMonster, false, R"(0 0 4 "Monster #3 not yet encountered!")"},
        {"a switch that is on without a monster record", 40, true, R"(0 0 4 "Monster #40 not yet encountered!")"},
        {"an id whose switch would lie below 1", -6000, false, R"(0 0 4 "Monster #-6000 not yet encountered!")"},
    };
    for (const UnknownCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Touched just for the case that wants it on. For id -6000 the switch number would be 5214
        // - 6000 = -786, which bestiaryDisplay has to handle by itself.
        if (c.switchOn) switchRef(kSeenSwitchBase + c.id) = 1;
        bestiaryOpen();
        w().trace.clear();
        bestiaryDisplay(c.id);
        EXPECT_EQ(bestiary().bestiaryShown, 1);
        EXPECT_EQ(traced("picture-load "),
                  (std::vector<std::string>{"picture-load " + name(bestiary().bestiaryMonsterImage) +
                                            " Picture/BA_Unknown.png"}));
        EXPECT_EQ(textsOf(bestiary().bestiaryTextImage),
                  (std::vector<std::string>{c.title, R"x(153 228 0 "(Shift = Hide Text)")x"}));
    }
}

TEST_F(MonsterInfo, BestiaryCommandsOnTheMap) {
    switchRef(kSeenSwitchBase + kMonster) = 1;
    // Runs one map frame and returns what that frame drew to the screen, without anything traced
    // earlier.
    auto mapFrameDraws = [&] {
        w().trace.clear();
        runFrame(kMapScene);
        return traced("screen ");
    };
    mapFrameDraws();  // enters the map

    EXPECT_FALSE(comment("bestiary_open"));
    // Kept to show that closing leaves the same object in place. The pointer must not be followed
    // after the later display, which destroys the image.
    const Image* box = bestiary().bestiaryBoxImage;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(mapFrameDraws().empty());  // nothing is shown yet

    w().trace.clear();
    // A fractional argument is cut off, not rounded: 3.7 shows monster 3, where rounding would ask
    // for 4.
    EXPECT_FALSE(comment("bestiary_display", {3.7}));
    EXPECT_EQ(lineAt(bestiary().bestiaryTextImage, 0), "Monster 3 #3");
    const std::vector<std::string> page = {
        "screen " + name(box) + " 0 0 320x240 alpha 120 from 0 0 320x240",
        "screen " + name(bestiary().bestiaryMonsterImage) + " 140 105 40x30 alpha 210 from 0 0 40x30",
        "screen " + name(bestiary().bestiaryTextImage) + " 2 0 640x480 alpha 255 from 0 0 640x480"};
    EXPECT_EQ(mapFrameDraws(), page);
    w().inputState->shiftHeld = 1;
    EXPECT_EQ(mapFrameDraws(), std::vector<std::string>(page.begin(), page.begin() + 2));
    w().inputState->shiftHeld = 0;

    // The page is a map overlay: a battle frame does not draw it.
    runFrame(kBattleScene);
    w().trace.clear();
    runFrame(kBattleScene);
    EXPECT_TRUE(traced("screen " + name(box)).empty());
    // Goes back to the map, so the close command is tried in the scene where the page would be
    // drawn.
    mapFrameDraws();

    EXPECT_FALSE(comment("bestiary_close"));
    EXPECT_EQ(bestiary().bestiaryShown, 0);
    EXPECT_TRUE(mapFrameDraws().empty());
    EXPECT_EQ(bestiary().bestiaryBoxImage, box);  // the objects stay, without pixels
    EXPECT_EQ(box->pixels, nullptr);
    EXPECT_EQ(bestiary().bestiaryTextImage->pixels, nullptr);
    EXPECT_EQ(bestiary().bestiaryMonsterImage->pixels, nullptr);

    // A display after the close makes the images anew first.
    w().trace.clear();
    EXPECT_FALSE(comment("bestiary_display", {3}));
    EXPECT_EQ(traced("image-destroy ").size(), 3u);
    EXPECT_EQ(traced("image-create ").size(), 3u);
    EXPECT_EQ(lineAt(bestiary().bestiaryTextImage, 0), "Monster 3 #3");
    EXPECT_EQ(mapFrameDraws().size(), 3u);
}

// Every image of the panel masks colour index 0 from the moment it is made:
// a bestiary opened again while its page is shown draws its new, blank text
// layer over the map, and that must leave the map visible instead of black.
TEST_F(MonsterInfo, ANewTextLayerDrawnBeforeItsFirstRenderShowsNothing) {
    switchRef(kSeenSwitchBase + kMonster) = 1;
    // Paints the map onto the canvas before the overlay runs. The same pair of calls is repeated
    // below, so both colour samples come from equally built frames.
    standin::engineFrame(kMapScene);
    runFrame(kMapScene);
    const uint32_t map = standin::canvasColour(300, 230);  // where the box picture leaves index 0
    // A map colour of 0 could not be told from the black of an unmasked layer, and the comparison
    // at the end would then prove nothing.
    ASSERT_NE(map, 0u);
    comment("bestiary_open");
    comment("bestiary_display", {kMonster});
    // Replaces the images while the page stays marked as shown, so the next frame draws a text
    // layer into which nothing has been rendered.
    comment("bestiary_open");
    ASSERT_EQ(bestiary().bestiaryShown, 1);
    for (const Image* image : {bestiary().bestiaryBoxImage, bestiary().bestiaryMonsterImage,
                               bestiary().bestiaryTextImage, scan().scanBoxImage, scan().scanMonsterImage,
                               scan().scanTextImage})
        EXPECT_EQ(image->useMask, 1) << name(image);
    w().trace.clear();
    standin::engineFrame(kMapScene);
    runFrame(kMapScene);
    // Shows that the blank layer really was drawn. The unchanged colour is then owed to the mask
    // and not to a skipped draw.
    EXPECT_EQ(traced("screen " + name(bestiary().bestiaryTextImage)).size(), 1u);
    EXPECT_EQ(standin::canvasColour(300, 230), map);
}

TEST_F(MonsterInfo, BestiaryDisplayWithoutOpenMakesTheImages) {
    EXPECT_FALSE(comment("bestiary_display", {2}));
    ASSERT_NE(bestiary().bestiaryBoxImage, nullptr);
    EXPECT_EQ(bestiary().bestiaryBoxImage->alpha, 120);
    EXPECT_EQ(bestiary().bestiaryMonsterImage->alpha, 210);
    EXPECT_EQ(bestiary().bestiaryShown, 1);
    EXPECT_EQ(lineAt(bestiary().bestiaryTextImage, 0), "Monster #2 not yet encountered!");
    // A second open replaces the images.
    const std::vector<std::string> destroyed = {"image-destroy " + name(bestiary().bestiaryBoxImage),
                                                "image-destroy " + name(bestiary().bestiaryMonsterImage),
                                                "image-destroy " + name(bestiary().bestiaryTextImage)};
    w().trace.clear();
    bestiaryOpen();
    EXPECT_EQ(traced("image-destroy "), destroyed);
}

// ---- the scan in the battle ------------------------------------------------------------

class ScanInBattle : public MonsterInfo {
protected:
    // The base runs first because this overrides one of its values: with a delay of 0 the key is
    // accepted on the frame after the panel is fully shown.
    void SetUp() override {
        MonsterInfo::SetUp();
        standin::setText(attributeRecord(kScanAttribute)->name, "Scan !4!");
        standin::setText(attributeRecord(kSecondScanAttribute)->name, "Libra !4!");
        hold(skillRecord(kScanSkill)->attributeSet, kScanAttribute);
        standin::setParty({1, 2});
        mod().config.scanDelay = 0;
        mod().config.victoryInfo = 1;
    }
    static Battler* hero() { return &standin::heroRecord(1)->battler; }
    // Fills in the hero's action as a skill use. afterBattlerAction reads it from there, so this
    // has to come before that call; monster slots count from 0.
    static void aim(TargetType targetType, int32_t targetIndex) {
        BattleAction& a = *hero()->action;
        a.kind = kActionSkill;
        a.skillId = kScanSkill;
        a.targetType = targetType;
        a.targetIndex = targetIndex;
    }
    // Counts scan pages by a footer that is drawn once on each and is absent from the bestiary
    // page. It covers the trace since the last clear, over all layers.
    size_t pagesRendered() {
        size_t pages = 0;
        for (const std::string& line : traced("text "))
            if (line.find("(Default Resist Displayed)") != std::string::npos) ++pages;
        return pages;
    }
};

TEST_F(ScanInBattle, ASkillOpensThePanelOnItsTargetAndTheKeyClosesIt) {
    // Entering the battle replaces the images made in SetUp, so the text layer may be remembered
    // only after this frame.
    runFrame(kBattleScene);  // enters: new scan images
    const Image* text = scan().scanTextImage;
    ASSERT_NE(text, nullptr);
    hold(skillRecord(kScanSkill)->attributeSet, kSecondScanAttribute);
    aim(kTargetOneMonster, 1);
    w().trace.clear();
    afterBattlerAction(hero(), true);
    // Two marked attributes must not render the page twice or start the fade again.
    EXPECT_EQ(pagesRendered(), 1u);  // the second "!4!" finds the panel open
    EXPECT_EQ(lineAt(text, 0), "Monster 5");
    EXPECT_EQ(scene()->hold, 1);

    // Three frames of 100 take the text to 255 and the timer to 1, which is past the delay of 0.
    // With the key down, three more take it through 155 and 55 to 0.
    for (int frame = 0; frame < 3; ++frame) runFrame(kBattleScene);
    EXPECT_EQ(text->alpha, 255);
    standin::holdLogicalKey(5, true);
    for (int frame = 0; frame < 3; ++frame) runFrame(kBattleScene);
    EXPECT_EQ(panel().scanActive, 0);
    EXPECT_EQ(scene()->hold, 0);
    // The trace has not been cleared since the skill was used, so this covers the whole life of
    // the panel: one sound, though the key was held for three frames.
    EXPECT_EQ(traced(kCloseSound).size(), 1u);
}

TEST_F(ScanInBattle, ATargetSlotWithoutAMonsterStartsNothing) {
    runFrame(kBattleScene);
    // Slot 2 is the first one after the two monsters, 7 lies further out and -1 is below the
    // range. None of them may leave the battle held, as there would be no panel to release it.
    for (int32_t slot : {2, 7, -1}) {
        SCOPED_TRACE(slot);
        aim(kTargetOneMonster, slot);
        w().trace.clear();
        afterBattlerAction(hero(), true);
        EXPECT_EQ(panel().scanActive, 0);
        EXPECT_EQ(scene()->hold, 0);
        EXPECT_EQ(pagesRendered(), 0u);
    }
}

TEST_F(ScanInBattle, EachBattleMakesNewImagesAndForgetsAnOpenPanel) {
    runFrame(kBattleScene);
    aim(kTargetAllMonsters, 0);
    afterBattlerAction(hero(), true);
    ASSERT_EQ(panel().scanActive, 1);
    const std::vector<const Image*> old = {scan().scanBoxImage, scan().scanMonsterImage, scan().scanTextImage};
    std::vector<std::string> destroyed;
    // Names are taken while the images still exist. After the new battle begins the old pointers
    // are invalid and just these strings are used.
    for (const Image* image : old) destroyed.push_back("image-destroy " + name(image));

    // Leaving in phase 3 gives the pixels back; the open panel draws nothing more.
    scene()->phase = kPhaseLeaving;
    runFrame(kBattleScene);
    for (const Image* image : old) EXPECT_EQ(image->pixels, nullptr);

    // A map frame in between makes the next battle frame count as entering a battle, which is what
    // renews the images and the panel state.
    runFrame(kMapScene);
    w().trace.clear();
    scene()->phase = kPhaseRunning;
    // The open panel left the scene's hold at 1, so it is cleared here by hand as for a new scene.
    // The checks below then look at the panel's own state and its recorded ownership.
    scene()->hold = 0;
    runFrame(kBattleScene);
    for (const std::string& line : destroyed) EXPECT_EQ(traced(line).size(), 1u) << line;
    EXPECT_EQ(panel().scanActive, 0);
    EXPECT_FALSE(battleHeldBy(BattleHoldOwner::ScanPanel));
    EXPECT_EQ(scan().scanBoxImage->alpha, 0);
    EXPECT_EQ(scan().scanBoxImage->width, 320);
    EXPECT_EQ(scan().scanTextImage->width, 640);
    EXPECT_EQ(scan().scanTextImage->height, 480);

    // A scan in the new battle opens again.
    aim(kTargetOneMonster, 0);
    afterBattlerAction(hero(), true);
    EXPECT_EQ(panel().scanActive, 1);
}

TEST_F(ScanInBattle, TheHoldStaysWhileAnotherOwnerHoldsTheBattle) {
    runFrame(kBattleScene);
    aim(kTargetOneMonster, 0);
    afterBattlerAction(hero(), true);
    // The scene has a single hold value shared by several owners. It must stay 1 until the last
    // owner ends its hold, in whichever order they finish.
    holdBattle(BattleHoldOwner::CounterMessage);

    standin::holdLogicalKey(5, true);
    // Three frames to fade in and three to fade out make six, so ten is a limit that keeps a panel
    // that never closes from looping forever; the check after it reports that case.
    for (int frame = 0; frame < 10 && panel().scanActive; ++frame) updateScanPanel();
    ASSERT_EQ(panel().scanActive, 0);
    // The panel reports itself finished through the flag even though the battle is still held by
    // someone else.
    EXPECT_EQ(scene()->scanFlag, 1);
    EXPECT_EQ(scene()->hold, 1);  // the counter message still holds it
    endBattleHold(BattleHoldOwner::CounterMessage);
    EXPECT_EQ(scene()->hold, 0);

    // The other way round: the counter message ends while the panel is open.
    afterBattlerAction(hero(), true);
    holdBattle(BattleHoldOwner::CounterMessage);
    endBattleHold(BattleHoldOwner::CounterMessage);
    EXPECT_EQ(scene()->hold, 1);
    // The key is still down from the first half, so the second panel closes by itself once it is
    // fully shown.
    for (int frame = 0; frame < 10 && panel().scanActive; ++frame) updateScanPanel();
    EXPECT_EQ(scene()->hold, 0);
}

TEST_F(ScanInBattle, ExitDestroysThePanelImages) {
    onInitFinished();
    runFrame(kBattleScene);
    bestiaryOpen();
    // Listed in the expected order of destruction, scan before bestiary and the box last in each
    // group, because the comparison below includes the order.
    const std::vector<const Image*> images = {scan().scanMonsterImage,       scan().scanTextImage,
                                              scan().scanBoxImage,           bestiary().bestiaryMonsterImage,
                                              bestiary().bestiaryTextImage,  bestiary().bestiaryBoxImage};
    std::vector<std::string> expected;
    for (const Image* image : images) expected.push_back("image-destroy " + name(image));
    w().trace.clear();
    onExit();
    std::vector<std::string> destroyed;
    // Exit may destroy other images as well, so lines about those are dropped while the order of
    // the remaining ones is kept.
    for (const std::string& line : traced("image-destroy "))
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) destroyed.push_back(line);
    EXPECT_EQ(destroyed, expected);
    // The pointers have to be cleared along with the images, or later code would take them for
    // live objects.
    EXPECT_EQ(scan().scanTextImage, nullptr);
    EXPECT_EQ(bestiary().bestiaryBoxImage, nullptr);
}

}  // namespace

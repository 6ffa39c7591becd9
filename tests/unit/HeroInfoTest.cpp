// The hero info overlay: both layouts as draw logs, the face tones, the row
// colours, the location and scale percentages of the bottom line, the icons,
// and who shows and hides it (key "1" in battle, the commands, the title
// screen).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Exports.h"
#include "screens/HeroInfo.h"
#include "tests/unit/GameFolder.h"

namespace {

using Lines = std::vector<std::string>;
// SetUp enters the first three ids in the configuration, so the face tone can look for them. The
// fourth is in no setting: it earns its icon through its priority alone.
constexpr int32_t kPetrify = 10, kPoison = 11, kFrozen = 12, kIconCondition = 20;
// Each number starts a block of game variables with one entry per hero, found at start + hero id -
// 1. Hero 2's true level is therefore variable 101. The starts lie at least 20 apart, so the
// blocks of heroes 1 to 20 do not overlap.
constexpr int32_t kTrueLevels = 100, kShardsNow = 120, kShardsTotal = 140, kWeaponStyles = 160;
constexpr int32_t kExpScale = 200, kGoldScale = 201, kDropScale = 202;
constexpr int32_t kHeroInfoKeyCode = 0x31;  // logical key 7, the number key "1"

// The overlay works in two stages, and the helpers keep them apart. A build writes names and
// values into images, which leaves "text" lines in the trace. A frame then puts those images on
// the screen, which leaves "screen" lines. The tests compare these lines in order, so a changed
// drawing order fails them just as a wrong position does.
class HeroInfo : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        // A column is a quarter of the 320 pixel screen wide, and 228 high, which leaves 12 rows
        // for the bottom bar on a screen of 240.
        writePicture("Picture/Black.png", 80, 228);
        // The two coloured backgrounds matter to the test that turns the background colour setting
        // on: blood belongs to hero 1 and blue to hero 2.
        writePicture("Picture/BG_Blood.png", 80, 228, 0x800000);
        writePicture("Picture/BG_Blue.png", 80, 228, 0x000080);
        writePicture("Picture/heroInfoConditionIcon.png", 12, 12, 0xffff00);
        writePicture("Picture/MonsterHudOther.png", 64, 32);
        Configuration& c = mod().config;
        // The two alphas differ so that a draw log shows whether a column or the bottom bar took
        // the wrong one.
        c.heroInfoBackgroundAlpha = 160;
        c.heroInfoBottomBackgroundAlpha = 200;
        c.petrifyConditionId = kPetrify;
        c.poisonConditionId = kPoison;
        c.frozenConditionId = kFrozen;
        c.trueLevelStartVariable = kTrueLevels;
        c.skillShardCurrentStartVariable = kShardsNow;
        c.skillShardTotalStartVariable = kShardsTotal;
        c.heroWeaponStyleStartVariable = kWeaponStyles;
        c.monsterScaleVariableEXP = kExpScale;
        c.monsterScaleVariableGP = kGoldScale;
        c.monsterScaleVariableItemDrop = kDropScale;
        // 60 lies inside the range of 55 to 100 in which a condition puts the icon on the hero's
        // column.
        conditionRecord(kIconCondition)->priority = 60;
        // Slots 2 and 3 stay empty: they still get a background column but no face and no text.
        standin::setParty({1, 2});
        initFinished();
        w().party->gold = 300;
        MapInfo* town = standin::addMapInfo(2);
        standin::setText(town->name, "Town");
        // With its own name mode the map shows "Town" itself. It also serves as the parent whose
        // name other maps borrow in the location cases.
        town->nameMode = kMapNameOwn;
        w().currentMapInfo->mapId = 2;
    }
    // A build replaces the images, so an image pointer or name taken before a build is stale after
    // it. Read them through this reference again after each build.
    static HeroInfoImages& images() { return mod().session.heroInfo; }
    static HeroInfoState& state() { return mod().heroInfo; }
    // The text lines of a build made by the command.
    Lines build(int32_t full, int32_t top) {
        // Clearing first keeps the lines of earlier builds out of the result.
        w().trace.clear();
        // Command arguments travel as doubles, which is why the whole numbers are converted here.
        comment("draw_hero_info", {static_cast<double>(full), static_cast<double>(top)});
        return tracedAny({"text "});
    }
    // The draws of one map frame.
    Lines drawn() {
        w().trace.clear();
        onFrame(kMapScene);
        return tracedAny({"screen"});
    }
    // Unlike a map frame, a battle frame also looks at the key, so it can rebuild, show or hide
    // the overlay besides drawing it.
    Lines drawnInBattle() {
        w().trace.clear();
        onFrame(kBattleScene);
        return tracedAny({"screen"});
    }
    std::string bottomLine() {
        w().trace.clear();
        // This builds directly instead of through the command, so layout and top stay as the state
        // holds them.
        buildHeroInfo();
        const Lines texts = tracedAny({"text "});
        // The bottom line is the last text a build writes, in both layouts. Cutting at the first
        // quote drops image name, position and colour, so the result keeps its quotes, as in "Town
        // $300 ..." with the marks around it. A build without text gives an empty string, as
        // back() must not be called on an empty list.
        return texts.empty() ? std::string() : texts.back().substr(texts.back().find('"'));
    }
    // Two heroes: Hero 1 with two weapons past true level 99; Hero 2 low on
    // HP, out of MP, with a shield and a weapon style of 1.
    void equipParty() {
        Hero* first = standin::heroRecord(1);
        first->twoWeapons = 1;
        first->equipment[0] = 5;
        // An empty equipment slot leaves its row blank; the rows below do not move up.
        first->equipment[2] = 0;
        Hero* second = standin::heroRecord(2);
        // 30 of 120 HP is 25 %, which the logs expect in colour 4, and 0 MP gives the AP row
        // colour 13.
        second->battler.hp = 30;
        second->battler.mp = 0;
        second->twoWeapons = 1;
        second->equipment[0] = 5;
        second->equipment[1] = 7;
        // The row of this slot, at 166 + 3 * 12 = 202, is missing from the log, while the item of
        // slot 4 still stands at 214.
        second->equipment[3] = 900;  // no such item
        second->equipment[4] = 876;
        variableRef(kTrueLevels) = 120;
        variableRef(kTrueLevels + 1) = 150;
        variableRef(kShardsNow) = 3;
        variableRef(kShardsTotal) = 9;
        // Hero 2's style of 1 goes with colour 14 on its DEF row, while Hero 1, whose style stays
        // 0, has colour 5 on its STR row.
        variableRef(kWeaponStyles + 1) = 1;
        // The three scales use different units: 1500 reads as 150 % and 2000 as 200 %, both in
        // tenths of a percent, while 7 is 100 % for gold.
        variableRef(kExpScale) = 1500;
        variableRef(kGoldScale) = 7;
        variableRef(kDropScale) = 2000;
    }
};

// Text for slot s starts at x = 80 * s. Its rows start at y 46, just under the face, and follow 12
// apart: ten rows of name and values, then the five equipment slots from 166 to 214. The bottom
// line is at 226, two above its bar at 228.
TEST_F(HeroInfo, TheFullLayoutAsADrawLog) {
    equipParty();
    // The hero starts with 25 MP against a maximum of 20. Setting 20 tests a row that is exactly
    // full; the compact test leaves the 25 and expects AP25/20, so the row does not cap the value.
    standin::heroRecord(1)->battler.mp = 20;
    const Lines texts = build(1, 0);
    // The name is taken after the build, because the build makes a new text image.
    const std::string t = name(images().heroInfoTextImage);
    EXPECT_EQ(texts, (Lines{
                         "text " + t + " 0 46 0 \"Hero 1\"",       "text " + t + " 0 58 0 \"HP120/120\"",
                         "text " + t + " 0 70 0 \"AP20/20\"",      "text " + t + " 0 82 0 \"Level 1/120\"",
                         "text " + t + " 0 94 0 \"Lv$s60EXP\"",    "text " + t + " 0 106 0 \"SS3/9\"",
                         "text " + t + " 0 118 5 \"STR 10\"",      "text " + t + " 0 130 0 \"DEF 10\"",
                         "text " + t + " 0 142 0 \"MAG 10\"",      "text " + t + " 0 154 0 \"SPD 10\"",
                         "text " + t + " 0 166 0 \"Item 5\"",
                         "text " + t + " 80 46 0 \"Hero 2\"",      "text " + t + " 80 58 4 \"HP30/120\"",
                         "text " + t + " 80 70 13 \"AP0/20\"",     "text " + t + " 80 82 0 \"Level 1/150\"",
                         "text " + t + " 80 94 0 \"Lv$s60EXP\"",   "text " + t + " 80 106 0 \"SS0/0\"",
                         "text " + t + " 80 118 0 \"STR 10\"",     "text " + t + " 80 130 14 \"DEF 10\"",
                         "text " + t + " 80 142 0 \"MAG 10\"",     "text " + t + " 80 154 0 \"SPD 10\"",
                         "text " + t + " 80 166 0 \"Item 5\"",     "text " + t + " 80 178 0 \"Item 7\"",
                         "text " + t + " 80 214 0 \"Item 876\"",
                         "text " + t + " 0 226 0 \"Town $300 EXPx150% GPx100% $xx200%\"",
                     }));
    EXPECT_TRUE(state().heroInfoShown);
    const HeroInfoImages& im = images();
    EXPECT_EQ(im.heroInfoFaceImages[2], nullptr);
    // The order is the layering: the bar, then per slot the column with its face over it, then the
    // text and finally the icons. Nine draws come from one bar, four columns, two faces, one text
    // layer and one icon layer.
    EXPECT_EQ(drawn(), (Lines{
                           "screen " + name(im.heroInfoBottomBarImage) + " 0 228 320x12 alpha 200 from 0 0 320x12",
                           "screen " + name(im.heroInfoColumnImages[0]) + " 0 0 80x228 alpha 160 from 0 0 80x228",
                           "screen " + name(im.heroInfoFaceImages[0]) + " 0 0 48x48 alpha 255 from 0 0 48x48",
                           "screen " + name(im.heroInfoColumnImages[1]) + " 80 0 80x228 alpha 160 from 0 0 80x228",
                           "screen " + name(im.heroInfoFaceImages[1]) + " 80 0 48x48 alpha 255 from 0 0 48x48",
                           "screen " + name(im.heroInfoColumnImages[2]) + " 160 0 80x228 alpha 160 from 0 0 80x228",
                           "screen " + name(im.heroInfoColumnImages[3]) + " 240 0 80x228 alpha 160 from 0 0 80x228",
                           "screen " + name(im.heroInfoTextImage) + " 0 0 400x240 alpha 255 from 0 0 400x240",
                           "screen " + name(im.heroInfoIconImage) + " 0 0 320x240 alpha 255 from 0 0 320x240",
                       }));
    // Every frame in any scene draws it until it is erased.
    EXPECT_EQ(drawn().size(), 9u);
    EXPECT_FALSE(comment("erase_hero_info"));
    // The images are no longer drawn from the very next frame.
    EXPECT_EQ(drawn(), Lines{});
}

// The compact layout keeps only name, HP and AP, so a column is 84 high. With a top of 100 the
// name is at 100 + 46 = 146, the bar at 100 + 84 = 184 and the bottom line at 182.
TEST_F(HeroInfo, TheCompactLayoutAsADrawLogAtTheCommandsTop) {
    equipParty();
    const Lines texts = build(0, 100);
    const std::string t = name(images().heroInfoTextImage);
    EXPECT_EQ(texts, (Lines{"text " + t + " 0 146 0 \"Hero 1\"", "text " + t + " 0 158 0 \"HP120/120\"",
                            "text " + t + " 0 170 0 \"AP25/20\"", "text " + t + " 80 146 0 \"Hero 2\"",
                            "text " + t + " 80 158 4 \"HP30/120\"", "text " + t + " 80 170 13 \"AP0/20\"",
                            "text " + t + " 0 182 0 \"Town $300 EXPx150% GPx100% $xx200%\""}));
    const HeroInfoImages& im = images();
    // The top reaches the layers in two ways. The text image is drawn at 0 0 because its rows
    // already contain the top, whereas the icon layer is built without it and is moved down by 100
    // when drawn.
    EXPECT_EQ(drawn(), (Lines{
                           "screen " + name(im.heroInfoBottomBarImage) + " 0 184 320x12 alpha 200 from 0 0 320x12",
                           "screen " + name(im.heroInfoColumnImages[0]) + " 0 100 80x84 alpha 160 from 0 0 80x84",
                           "screen " + name(im.heroInfoFaceImages[0]) + " 0 100 48x48 alpha 255 from 0 0 48x48",
                           "screen " + name(im.heroInfoColumnImages[1]) + " 80 100 80x84 alpha 160 from 0 0 80x84",
                           "screen " + name(im.heroInfoFaceImages[1]) + " 80 100 48x48 alpha 255 from 0 0 48x48",
                           "screen " + name(im.heroInfoColumnImages[2]) + " 160 100 80x84 alpha 160 from 0 0 80x84",
                           "screen " + name(im.heroInfoColumnImages[3]) + " 240 100 80x84 alpha 160 from 0 0 80x84",
                           "screen " + name(im.heroInfoTextImage) + " 0 0 400x240 alpha 255 from 0 0 400x240",
                           "screen " + name(im.heroInfoIconImage) + " 0 100 320x240 alpha 255 from 0 0 320x240",
                       }));
    // A top far below the screen (from the command) draws only what lies on it.
    build(0, 2147483647.0);
    // The text layer remains in the log because its place on the screen does not depend on the
    // top. Bar, columns, faces and icons do depend on it and drop out.
    EXPECT_EQ(drawn(), (Lines{"screen " + name(images().heroInfoTextImage) + " 0 0 400x240 alpha 255 from 0 0 400x240"}));
    // The full layout's bar stays at 228 whatever the top.
    build(1, 40);
    const Lines full = drawn();
    // The next line reads the first draw, so an empty log has to stop the test here.
    ASSERT_FALSE(full.empty());
    // Added to the top of 40 the bar would be at 268, below the screen's 240 rows.
    EXPECT_EQ(full[0], "screen " + name(images().heroInfoBottomBarImage) + " 0 228 320x12 alpha 200 from 0 0 320x12");
}

TEST_F(HeroInfo, ColourColumnsByHeroIdAndBlackForAnIdWithoutAColour) {
    mod().config.heroInfoBackgroundColor = 1;
    standin::addHero(13);
    // Hero 2 stands in the last slot to show that the colour follows the hero id and not the slot.
    // Hero 13 has no colour, and slot 2 is empty.
    standin::setParty({1, 13, 0, 2});
    w().trace.clear();
    buildHeroInfo();
    const HeroInfoImages& im = images();
    const Lines loads = tracedAny({"picture-load"});
    // The whole trace line is compared, which ties each picture to the image of one particular
    // column; a correct file loaded into the wrong column fails.
    auto loaded = [&](const Image* image, const std::string& file) {
        return std::find(loads.begin(), loads.end(), "picture-load " + name(image) + " " + file) != loads.end();
    };
    EXPECT_TRUE(loaded(im.heroInfoColumnImages[0], "Picture/BG_Blood.png"));
    EXPECT_TRUE(loaded(im.heroInfoColumnImages[1], "Picture/Black.png"));
    EXPECT_TRUE(loaded(im.heroInfoColumnImages[2], "Picture/Black.png"));
    EXPECT_TRUE(loaded(im.heroInfoColumnImages[3], "Picture/BG_Blue.png"));
}

TEST_F(HeroInfo, EachBuildReplacesTheImagesOfThePreviousOne) {
    // The first build only provides images for the second one to replace.
    build(1, 0);
    w().trace.clear();
    build(1, 0);
    // 4 columns, 2 faces, text, icon and bottom bar, destroyed and made anew.
    EXPECT_EQ(tracedAny({"image-destroy"}).size(), 9u);
    EXPECT_EQ(tracedAny({"image-create"}).size(), 9u);
    // Leaving the module must also clear the pointers, or a later build or frame would reach
    // images that are gone.
    exitModule();
    EXPECT_EQ(images().heroInfoTextImage, nullptr);
    EXPECT_EQ(images().heroInfoFaceImages[0], nullptr);
}

// The rules are tried in the order petrify, poison, frozen, death (condition 1), and the first one
// held decides alone; tones are not mixed. A hero with poison and frozen gets the poison tone 25,
// 100, 25. With none held every value is 100.
TEST_F(HeroInfo, TheFaceToneFollowsTheFirstMatchingConditionRule) {
    struct Case {
        std::vector<int32_t> held;
        int32_t red, green, blue, saturation;
    };
    const std::vector<Case> cases = {
        {{}, 100, 100, 100, 100},
        {{kPetrify, kPoison}, 100, 100, 100, 0},
        {{kPoison, kFrozen}, 25, 100, 25, 100},
        {{kFrozen, 1}, 25, 50, 200, 100},
        {{1}, 100, 25, 25, 100},
    };
    for (const Case& c : cases) {
        Battler& hero = standin::heroRecord(1)->battler;
        // The cases share one hero, so the conditions of the case before have to be removed first.
        for (int32_t id : {1, kPetrify, kPoison, kFrozen}) conditionCounter(&hero, id) = 0;
        for (int32_t id : c.held) conditionCounter(&hero, id) = 1;
        buildHeroInfo();
        // The tone is read after the build, since each build makes new face images.
        const ColorRecord& tone = *images().heroInfoFaceImages[0]->tone;
        SCOPED_TRACE("held " + std::to_string(c.held.size()));
        EXPECT_EQ(tone.red, c.red);
        EXPECT_EQ(tone.green, c.green);
        EXPECT_EQ(tone.blue, c.blue);
        EXPECT_EQ(tone.saturation, c.saturation);
    }
    // A rule whose condition id is below 1 never matches (and reaches no
    // engine array below its base).
    mod().config.petrifyConditionId = 0;
    mod().config.poisonConditionId = -3;
    Battler& hero = standin::heroRecord(1)->battler;
    // The last case left only condition 1 set. With it and frozen at 0 no rule can match, so the
    // neutral tone is expected.
    for (int32_t id : {1, kFrozen}) conditionCounter(&hero, id) = 0;
    buildHeroInfo();
    EXPECT_EQ(images().heroInfoFaceImages[0]->tone->saturation, 100);
    EXPECT_EQ(images().heroInfoFaceImages[0]->tone->red, 100);
    EXPECT_TRUE(w().faults.empty());
}

TEST_F(HeroInfo, HpRowColoursAndLevelNinetyNine) {
    Hero* first = standin::heroRecord(1);
    Hero* second = standin::heroRecord(2);
    first->battler.hp = 24;  // 20 %, dead
    conditionCounter(&first->battler, 1) = 1;
    // At level 99 the experience row reads "Max Level" instead of the points still needed.
    second->level = 99;
    // This has to follow the level change, which raises the maximum from 120 to 2080. Taken
    // earlier it would leave the hero at 120 of 2080 HP, no longer a full row.
    second->battler.hp = battlerMaxHp(&second->battler);
    const Lines texts = build(1, 0);
    const std::string t = name(images().heroInfoTextImage);
    auto has = [&](const std::string& line) { return std::find(texts.begin(), texts.end(), line) != texts.end(); };
    EXPECT_TRUE(has("text " + t + " 0 58 5 \"HP24/120\""));
    EXPECT_TRUE(has("text " + t + " 80 58 0 \"HP2080/2080\""));
    EXPECT_TRUE(has("text " + t + " 80 94 0 \"Max Level\""));
}

// The 12x12 icon sits one pixel inside the column's top left corner. It covers 1 to 12 both ways
// for slot 0 and starts at x 81 for slot 1, so (13, 13) stays clear, as does x 161 in the empty
// third column.
TEST_F(HeroInfo, EveryHeroWithAConditionOfPriority55To100GetsTheIconInItsColumn) {
    conditionCounter(&standin::heroRecord(1)->battler, kIconCondition) = 1;
    conditionCounter(&standin::heroRecord(2)->battler, 1) = 1;  // death, priority 100
    buildHeroInfo();
    const Image* icons = images().heroInfoIconImage;
    // The lambda holds the image of this build. After the rebuild further down it must not be
    // used, and the last check therefore fetches the icon image again.
    auto at = [icons](int x, int y) { return icons->pixels[y * icons->width + x]; };
    EXPECT_EQ(at(1, 1), 1);
    EXPECT_EQ(at(12, 12), 1);
    EXPECT_EQ(at(13, 13), 0);
    EXPECT_EQ(at(81, 1), 1);
    EXPECT_EQ(at(161, 1), 0);
    // A picture wider than the rest of the layer is cut to it.
    writePicture("Picture/heroInfoConditionIcon.png", 400, 300);
    // The last column is the tightest case: from x 241 only 79 of the picture's 400 pixels fit in
    // the layer of 320.
    standin::setParty({0, 0, 0, 3});
    conditionCounter(&standin::heroRecord(3)->battler, kIconCondition) = 1;
    buildHeroInfo();
    EXPECT_TRUE(w().faults.empty());
    // Index 239 * 320 + 319 is the layer's last pixel. The icon must reach it, while the empty
    // fault list above shows that nothing was written past it.
    EXPECT_EQ(images().heroInfoIconImage->pixels[239 * 320 + 319], 1);
}

TEST_F(HeroInfo, TheLocationOfTheBottomLine) {
    struct Case {
        const char* what;
        // Each case carries its map changes as a function, so they run only when its turn comes
        // and after the tree has been reset.
        std::function<void()> setUp;
        std::string location;
    };
    // The record is returned so that a case can pass it straight on to area() or change it
    // further.
    auto map = [](int32_t id, const std::string& title, int32_t parent, MapNameMode mode) {
        MapInfo* info = standin::addMapInfo(id);
        standin::setText(info->name, title);
        info->parentMapId = parent;
        info->nameMode = mode;
        return info;
    };
    auto area = [](MapInfo* info, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        info->areaLeft = left;
        info->areaTop = top;
        info->areaRight = right;
        info->areaBottom = bottom;
    };
    const std::vector<Case> cases = {
        {"the map's own name with name mode 1", [] {}, "Town"},
        {"an @ name loses its first @ only", [&] { map(3, "Old@Mine@B1", 1, kMapNameOfParent); w().currentMapInfo->mapId = 3; },
         "OldMine@B1"},
        {"otherwise the parent's name", [&] { map(4, "Inn", 2, kMapNameOfParent); w().currentMapInfo->mapId = 4; }, "Town"},
        {"a parent without a record", [&] { map(5, "Cave", 77, kMapNameOfParent); w().currentMapInfo->mapId = 5; }, ""},
        {"a map outside the tree", [&] { w().currentMapInfo->mapId = 6; }, ""},
        {"the world map outside every area", [&] {
             // Map 68 counts as the world map: it shows "World Map" rather than its own title, and
             // the maps whose parent is 68 serve as its areas.
             map(68, "Overworld", 0, kMapNameOfParent);
             area(map(69, "Plains", 68, kMapNameOfParent), 0, 0, 10, 10);
             w().currentMapInfo->mapId = 68;
             // The right edge of an area is not part of it: with Plains reaching from 0 to 10, a
             // player at x 10 is outside although y 3 fits.
             w().mapPlayer->tileX = 10;
             w().mapPlayer->tileY = 3;
         }, "World Map"},
        {"the world map: the last area that holds the player wins", [&] {
             map(68, "Overworld", 0, kMapNameOfParent);
             // Plains and Forest both hold the player at (10, 9), and Forest wins because it comes
             // later in the tree.
             area(map(69, "Plains", 68, kMapNameOfParent), 0, 0, 20, 20);
             area(map(70, "Forest", 68, kMapNameOfParent), 5, 0, 12, 10);
             MapInfo* hidden = map(71, "Hidden", 68, kMapNameOfParent);
             area(hidden, 0, 0, 20, 20);
             // Hidden also holds the player and comes after Forest, but this flag takes it out of
             // the search.
             hidden->unknownAreaFlag = 1;
             // Elsewhere would hold the player too, but its parent is map 2, so it is no area of
             // the world map.
             area(map(72, "Elsewhere", 2, kMapNameOfParent), 0, 0, 20, 20);
             w().currentMapInfo->mapId = 68;
             w().mapPlayer->tileX = 10;
             w().mapPlayer->tileY = 9;
         }, "Forest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lowering the count drops the maps added by the case before, which could otherwise serve
        // as parent or area in this one.
        w().mapTree->list->count = 2;  // only the default game's map 1 and "Town"
        w().currentMapInfo->mapId = 2;
        c.setUp();
        // The scale variables are 0 here, which reads as 100 % for experience and drops but as 0 %
        // for gold.
        EXPECT_EQ(bottomLine(), "\"" + c.location + " $300 EXPx100% GPx0% $xx100%\"");
    }
}

TEST_F(HeroInfo, TheScalePercentagesOfTheBottomLine) {
    struct Case {
        int32_t expValue, goldValue, dropValue;
        std::string shown;
    };
    // Experience takes 0 as 100 % and otherwise divides by 10 toward zero, so -5 gives 0 and 1234
    // gives 123. Drops take any value below 1 as 100 %, and 15 gives 1. Gold is in proportion to 7
    // = 100 %, so -14 gives -200. For the largest value it stops at 2147483647 instead of wrapping
    // to a negative number.
    const std::vector<Case> cases = {
        {0, 0, 0, "EXPx100% GPx0% $xx100%"},
        {-5, 7, -5, "EXPx0% GPx100% $xx100%"},
        {1234, -14, 15, "EXPx123% GPx-200% $xx1%"},
        {2147483647, 2147483647, 2147483647, "EXPx214748364% GPx2147483647% $xx214748364%"},
    };
    for (const Case& c : cases) {
        variableRef(kExpScale) = c.expValue;
        variableRef(kGoldScale) = c.goldValue;
        variableRef(kDropScale) = c.dropValue;
        EXPECT_EQ(bottomLine(), "\"Town $300 " + c.shown + "\"");
    }
    // The per-hero blocks of the full layout past the variables' end read 0
    // without growing them.
    state().heroInfoFullMode = true;
    const int32_t size = w().gameSystem->variables.size;
    Configuration& past = mod().config;
    // Only the full layout shows levels, shards and the stat rows, which is why full mode is set
    // for this build. Starting 100 past the end puts every hero's entry out of range.
    past.trueLevelStartVariable = past.skillShardCurrentStartVariable = past.heroWeaponStyleStartVariable = size + 100;
    buildHeroInfo();
    EXPECT_EQ(w().gameSystem->variables.size, size);
    // Keys far past the variables' end read 0 without growing them.
    Configuration& cf = mod().config;
    cf.monsterScaleVariableEXP = cf.monsterScaleVariableGP = cf.monsterScaleVariableItemDrop = 100000;
    const int32_t variables = gameSystem()->variables.size;
    // Full mode is still on here, and the bottom line is the same in either layout.
    EXPECT_EQ(bottomLine(), "\"Town $300 EXPx100% GPx0% $xx100%\"");
    EXPECT_EQ(gameSystem()->variables.size, variables);
    // Keys below 1: no variable is read.
    cf.monsterScaleVariableEXP = cf.monsterScaleVariableGP = cf.monsterScaleVariableItemDrop = 0;
    EXPECT_EQ(bottomLine(), "\"Town $300 EXPx100% GPx0% $xx100%\"");
}

TEST_F(HeroInfo, KeyOneInBattleShowsTheFullLayoutFromTheNextFrameAndItsReleaseHidesIt) {
    onFrame(kBattleScene);  // enters the battle
    // The key stays down over several frames, and the test follows the press, the hold and the
    // release one frame at a time.
    standin::holdKey(kHeroInfoKeyCode, true);
    // The first press builds with the layout and top of before (compact, at
    // 0) and draws nothing; only then the full layout at the top is chosen.
    EXPECT_EQ(drawnInBattle(), Lines{});
    EXPECT_TRUE(state().heroInfoShown);
    EXPECT_TRUE(state().heroInfoFullMode);
    EXPECT_EQ(state().heroInfoTop, 0);
    // A height of 84 proves that the build came before the switch to full mode, although the state
    // already says full.
    EXPECT_EQ(images().heroInfoColumnImages[0]->height, 84);
    // Held: drawn twice per frame, the previous build first (its compact
    // columns, placed by the full layout), then the new one.
    const Lines held = drawnInBattle();
    // Two passes of nine draws each, so index 9 is the bar of the second pass.
    ASSERT_EQ(held.size(), 18u);
    EXPECT_NE(held[0].find(" 0 228 320x12 "), std::string::npos);
    EXPECT_NE(held[1].find(" 0 0 80x84 "), std::string::npos);
    EXPECT_NE(held[9].find(" 0 228 320x12 "), std::string::npos);
    // The rebuild of this frame has replaced the compact columns with full ones.
    EXPECT_EQ(images().heroInfoColumnImages[0]->height, 228);
    standin::holdKey(kHeroInfoKeyCode, false);
    EXPECT_EQ(drawnInBattle().size(), 9u);  // drawn at the frame's start, then hidden
    EXPECT_FALSE(state().heroInfoShown);
    EXPECT_EQ(drawnInBattle(), Lines{});
    // A command's overlay lasts until the next battle frame without the key.
    comment("draw_hero_info", {0, 50});
    EXPECT_TRUE(state().heroInfoShown);
    EXPECT_EQ(drawnInBattle().size(), 9u);
    EXPECT_FALSE(state().heroInfoShown);
    // With the key held the command's layout stays while the key rebuilds it.
    comment("draw_hero_info", {0, 50});
    standin::holdKey(kHeroInfoKeyCode, true);
    // The overlay is already visible when the key goes down, so it is drawn at the start of the
    // frame and again after the rebuild. The full layout is chosen only when the key finds the
    // overlay hidden, so the compact layout and the top of 50 remain.
    EXPECT_EQ(drawnInBattle().size(), 18u);
    EXPECT_FALSE(state().heroInfoFullMode);
    EXPECT_EQ(state().heroInfoTop, 50);
}

TEST_F(HeroInfo, TheTitleScreenHidesTheOverlay) {
    // Fractions are cut toward zero: -0.5 becomes a top of 0, where rounding down would give -1,
    // and 1.9 still selects the full layout.
    comment("draw_hero_info", {1.9, -0.5});
    EXPECT_TRUE(state().heroInfoFullMode);
    EXPECT_EQ(state().heroInfoTop, 0);
    onInitTitleScreen();
    EXPECT_FALSE(state().heroInfoShown);
    // Even a map frame, which does not look at the overlay's key, draws nothing after the title
    // screen.
    EXPECT_EQ(drawn(), Lines{});
}

}  // namespace

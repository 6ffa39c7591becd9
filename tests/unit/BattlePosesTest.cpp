// Battle pose sheets, pixel for pixel on small sheets: a plain pose and its
// mirror, the floating poses over the template (raised frames, the template
// showing through colour index 0, rows below the sheet's last row), blocks
// cut to a narrow sheet, missing records and images, and the knock-out.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/HeroConditions.h"
#include "battle/HeroLoop.h"
#include "screens/BattlePoses.h"
#include "tests/unit/GameFolder.h"

namespace {

constexpr int kWidth = 144, kCell = 48;
constexpr int32_t kHero = 1;

// The hero's sheet: two rows, with colour index 0 in every seventh column.
uint8_t sheetPixel(int x, int y) { return x % 7 == 0 ? 0 : static_cast<uint8_t>(1 + (x + 2 * y) % 200); }
uint8_t templatePixel(int x, int y) { return static_cast<uint8_t>(210 + (x + y) % 40); }
uint8_t narrowPixel(int x, int y) { return static_cast<uint8_t>(1 + (x * y) % 250); }

using PixelOf = std::function<uint8_t(int x, int y)>;

std::vector<uint8_t> pixelsOf(const Image* image) {
    return {image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height};
}

std::vector<uint8_t> strip(const PixelOf& pixel) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y));
    return pixels;
}

std::vector<uint8_t> mirrored(const PixelOf& pixel) {
    return strip([&](int x, int y) { return pixel(kWidth - 1 - x, y); });
}

// A floating pose of the hero sheet's row: each frame raised by 5, 4 and 5
// rows; colour index 0 and rows past the sheet show the template.
PixelOf floatingOf(int row) {
    return [row](int x, int y) -> uint8_t {
        const int sy = row * kCell + y + (x / kCell == 1 ? 4 : 5);
        const uint8_t own = sy < 2 * kCell ? sheetPixel(x, sy) : 0;
        return own != 0 ? own : templatePixel(x, y);
    };
}

PixelOf plainOf(int row) {
    return [row](int x, int y) { return sheetPixel(x, row * kCell + y); };
}

}  // namespace

class BattlePoses : public GameFolderTest {
protected:
    void writeGameFiles() override {
        std::filesystem::create_directories(folder() + "/BattleCharSet");
        writeSheet("BattleCharSet/Hero.png", kWidth, 2 * kCell, sheetPixel, 0x010203);
        writeSheet("BattleCharSet/Float_Template.png", kWidth, kCell, templatePixel, 0x100000);
        writeSheet("BattleCharSet/Narrow.png", 100, kCell, narrowPixel, 0x000400);
    }
    void SetUp() override {
        GameFolderTest::SetUp();
        onInitFinished();
        // Set 1 (the hero's own): pose p on row p % 2 of "Hero"; set 2: "Narrow",
        // pose 5 on a row below the sheet; set 3 has two poses only.
        for (int32_t set = 1; set <= 3; ++set) {
            auto* animation = standin::add<BattleAnimationSet>(w().battleAnimationDatabase, set);
            animation->poses = standin::makeList();
            for (int32_t p = 0; p < (set == 3 ? 2 : kBattlePoses); ++p) {
                auto* pose = standin::add<BattlePose>(animation->poses, p + 1);
                standin::setText(pose->sheetFile, set == 2 ? "Narrow" : "Hero");
                pose->stripRow = set == 2 ? (p == 5 ? 3 : 0) : p % 2;
            }
        }
        Hero* h = standin::heroRecord(kHero);
        for (auto& facing : h->poseImages)
            for (Image*& image : facing) {
                image = createSizedImage(kWidth, kCell);
                std::fill(image->pixels, image->pixels + kWidth * kCell, 99);
            }
    }
    void writeSheet(const std::string& file, int width, int height, const PixelOf& pixel, uint32_t colourStep) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
        std::vector<uint32_t> palette(256);
        for (uint32_t i = 0; i < 256; ++i) palette[i] = (colourStep * i) & 0xffffff;
        ASSERT_TRUE(standin::writeIndexedPng(folder() + "/" + file, width, height, pixels, palette));
    }
    static Image* pose(int facing, int p) { return standin::heroRecord(kHero)->poseImages[facing][p]; }
    // The trace lines of the sheet loads of a file, which go into the scratch image.
    std::vector<std::string> sheetLoads(const std::string& file) {
        return traced("picture-load image#" + std::to_string(standin::imageId(mod().session.images.scratchImage)) +
                      " " + file);
    }
};

TEST_F(BattlePoses, APoseIsTheSheetsRowAndItsMirror) {
    loadBattlePose(kHero, 1, 3);
    EXPECT_EQ(pixelsOf(pose(0, 3)), strip(plainOf(1)));
    EXPECT_EQ(pixelsOf(pose(1, 3)), mirrored(plainOf(1)));
    EXPECT_EQ(pose(0, 3)->palette[5], 0x010203u * 5);
    EXPECT_EQ(pixelsOf(pose(0, 2)), std::vector<uint8_t>(kWidth * kCell, 99));  // other poses untouched
}

TEST_F(BattlePoses, FloatingPosesRaiseTheFramesOverTheTemplate) {
    buildFloatPoses(kHero);
    EXPECT_EQ(pixelsOf(pose(0, 0)), strip(floatingOf(0)));
    EXPECT_EQ(pixelsOf(pose(1, 0)), mirrored(floatingOf(0)));
    // The last row: the raised blocks end at the sheet; the template stays below.
    EXPECT_EQ(pixelsOf(pose(0, 1)), strip(floatingOf(1)));
    EXPECT_EQ(pixelsOf(pose(1, 31)), mirrored(floatingOf(1)));
    // The template's pixels are read through the hero sheet's palette.
    EXPECT_EQ(pose(0, 0)->palette[215], (0x010203u * 215) & 0xffffff);
    EXPECT_EQ(sheetLoads("BattleCharSet/Float_Template.png").size(), size_t{kBattlePoses});
    EXPECT_TRUE(w().faults.empty());
}

// Blocks are cut to the sheet: columns past a narrow sheet and a row below
// it leave the cleared strip's index 0; nothing is read outside the sheet.
TEST_F(BattlePoses, BlocksOutsideTheSheetAreCutOff) {
    loadBattlePose(kHero, 2, 0);
    EXPECT_EQ(pixelsOf(pose(0, 0)), strip([](int x, int y) -> uint8_t { return x < 100 ? narrowPixel(x, y) : 0; }));
    loadBattlePose(kHero, 2, 5);
    EXPECT_EQ(pixelsOf(pose(0, 5)), std::vector<uint8_t>(kWidth * kCell, 0));
    EXPECT_TRUE(w().faults.empty());
}

// A set without the pose, a set that does not exist, a pose past 31 and a
// hero that does not exist change nothing; a facing without an image is
// skipped and the other still gets the pose.
TEST_F(BattlePoses, MissingRecordsAndImagesAreSkipped) {
    const std::vector<uint8_t> untouched(kWidth * kCell, 99);
    loadBattlePose(kHero, 3, 5);
    loadBattlePose(kHero, 77, 0);
    loadBattlePose(kHero, 0, 0);
    loadBattlePose(kHero, 1, 32);
    loadBattlePose(99, 1, 0);
    EXPECT_EQ(pixelsOf(pose(0, 5)), untouched);
    EXPECT_EQ(pixelsOf(pose(0, 0)), untouched);
    EXPECT_EQ(traced("picture-load").size(), 0u);

    standin::heroRecord(kHero)->poseImages[1][4] = nullptr;
    loadBattlePose(kHero, 1, 4);
    EXPECT_EQ(pixelsOf(pose(0, 4)), strip(plainOf(0)));
}

// The commands: set_anim2 gives the hero all poses of a set, with its own id
// exactly the poses float replaced; set_float builds the floating poses.
TEST_F(BattlePoses, TheCommandsLoadAndFloatAllPoses) {
    auto command = [](const char* name, std::vector<double> numbers) {
        std::vector<CommentParameter> parameters;
        for (double n : numbers) parameters.push_back({n, nullptr});
        const ParsedComment parsed{name, static_cast<int32_t>(parameters.size()), parameters.data()};
        return onComment("", &parsed);
    };
    EXPECT_FALSE(command("set_float", {kHero + 0.7}));
    for (int p = 0; p < kBattlePoses; ++p) ASSERT_EQ(pixelsOf(pose(0, p)), strip(floatingOf(p % 2))) << p;
    EXPECT_FALSE(command("set_anim2", {kHero, 1}));
    for (int p = 0; p < kBattlePoses; ++p) {
        ASSERT_EQ(pixelsOf(pose(0, p)), strip(plainOf(p % 2))) << p;
        ASSERT_EQ(pixelsOf(pose(1, p)), mirrored(plainOf(p % 2))) << p;
    }
}

// Knocking a hero out clears every condition but death, which it then
// holds (also with a single condition in the database), and brings its own
// poses back.
TEST_F(BattlePoses, AKnockOutPutsTheOwnPosesBackAndLeavesOnlyDeath) {
    buildFloatPoses(kHero);
    Battler* b = hero(kHero);
    conditionCounter(b, 2) = 1;
    conditionCounter(b, 44) = 3;
    knockOutAndResetPoses(kHero);
    EXPECT_EQ(b->hp, 0);
    EXPECT_EQ(b->pose, kPoseDead);
    EXPECT_EQ(conditionCounter(b, kDeathConditionId), 1);
    EXPECT_EQ(conditionCounter(b, 2), 0);
    EXPECT_EQ(conditionCounter(b, 44), 0);
    EXPECT_EQ(pixelsOf(pose(0, 6)), strip(plainOf(0)));

    for (int32_t id = 2; id <= 44; ++id) standin::removeRecord(w().conditionDatabase, id);
    Battler* other = hero(2);
    conditionCounter(other, 5) = 1;
    knockOutAndResetPoses(2);
    EXPECT_EQ(conditionCounter(other, kDeathConditionId), 1);
    EXPECT_EQ(other->hp, 0);
}

// In battle the float step builds the floating poses once when float is
// first seen and brings the own poses back once when it is gone.
TEST_F(BattlePoses, TheFloatStepSwitchesThePosesOncePerChange) {
    Configuration& c = mod().config;
    c.floatConditionId = 21;
    c.floatImmunityAttributeId = 30;
    w().battleScene->phase = kPhaseRunning;
    conditionCounter(hero(kHero), 21) = 1;
    const std::string templateLoad = "BattleCharSet/Float_Template.png";
    runHeroLoop();
    runHeroLoop();
    EXPECT_EQ(sheetLoads(templateLoad).size(), size_t{kBattlePoses});
    EXPECT_EQ(pixelsOf(pose(0, 0)), strip(floatingOf(0)));
    EXPECT_EQ(arrayPeek(hero(kHero)->attributeEntries, 30), -1);

    conditionCounter(hero(kHero), 21) = 0;
    w().trace.clear();
    runHeroLoop();
    runHeroLoop();
    EXPECT_EQ(sheetLoads("BattleCharSet/Hero.png").size(), size_t{kBattlePoses});
    EXPECT_EQ(pixelsOf(pose(0, 0)), strip(plainOf(0)));
    EXPECT_EQ(arrayPeek(hero(kHero)->attributeEntries, 30), 1);
    EXPECT_EQ(mod().carried.heroConditions.knockOut.heroFloating[0], 0);
}

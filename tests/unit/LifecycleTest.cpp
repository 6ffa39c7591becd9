// Exports, the images and prices of onInitFinished, and the destroy order of onExit.
#include <algorithm>
#include <set>

#include "Fixture.h"

namespace {
// Every persistent image the module holds after onInitFinished.
std::vector<const Image*> heldImages() {
    const PersistentImages& im = mod().session.images;
    const ItemScreenImages& items = mod().session.itemScreens;
    const GaugeImages& g = mod().session.gauges;
    // The init test compares the size of this list with the number of image-create lines in the
    // trace, so a persistent image added to the module has to be listed here as well.
    std::vector<const Image*> held = {drawingImages().windowImage, drawingImages().mirrorScratchImage,
                                      im.scratchImage,             im.poseScratchImage,
                                      items.itemCompareImage,      items.itemInfoImage,
                                      items.itemHintImage,         items.leftPortraitImage,
                                      items.rightPortraitImage};
    // A braced list in a range-for needs one element type, so only gauge arrays of the same type
    // can share this loop; the others are inserted on their own below.
    for (const auto* pieces : {&g.statusHpFillImages, &g.statusHpBackImages, &g.statusMpFillImages,
                               &g.statusMpBackImages, &g.statusShadowImages, &g.hudHpFillImages, &g.hudMpFillImages,
                               &g.hudExpFillImages, &g.hudHpFrameImages, &g.hudMpFrameImages, &g.hudExpFrameImages})
        held.insert(held.end(), pieces->begin(), pieces->end());
    // An array of arrays, flattened row by row.
    for (const auto& shadows : g.hudBarShadowImages) held.insert(held.end(), shadows.begin(), shadows.end());
    held.insert(held.end(), g.staggerFillImages.begin(), g.staggerFillImages.end());
    held.insert(held.end(), g.staggerFrameImages.begin(), g.staggerFrameImages.end());
    return held;
}
}  // namespace

using Lifecycle = ModuleTest;

TEST_F(Lifecycle, LinkVersionAndFixedResults) {
    EXPECT_EQ(linkVersion[0], 3);
    // The OR is zero only when all three parts are zero, so one check covers them.
    EXPECT_EQ(linkVersion[1] | linkVersion[2] | linkVersion[3], 0);
    char name[] = "Veskar";
    EXPECT_TRUE(onStartup(name));
    EXPECT_TRUE(onDoBattlerAction(&actor(1)->battler, true));
    EXPECT_TRUE(onBattlerActionDone(&actor(1)->battler, false));
    EXPECT_TRUE(onBattlerDrawn(&actor(1)->battler, false, 1));
    EXPECT_TRUE(onBattleStatusWindowDrawn(0, 0, false, false, true));
}

TEST_F(Lifecycle, LoadBuildsSoundsAndPictureNames) {
    const PluginSounds& sounds = mod().sounds;
    EXPECT_EQ(sounds.counterSound.file, "Sound/Grand_Dragon_02.wav");
    EXPECT_EQ(sounds.counterSound.tempo, 70);
    EXPECT_EQ(sounds.freebieSound.tempo, 50);
    EXPECT_EQ(sounds.regenSound.tempo, 150);
    // Ids 1 and 12 have a picture; 13 and 0, just past them on either side, give an empty name.
    EXPECT_EQ(heroBackgroundOf(1), "Picture/BG_Blood.png");
    EXPECT_EQ(heroBackgroundOf(12), "Picture/BG_Red.png");
    EXPECT_EQ(heroBackgroundOf(13), "");
    EXPECT_EQ(heroBackgroundOf(0), "");
}

TEST_F(Lifecycle, InitFinishedSavesPricesAndStepsAndMakesEveryImage) {
    // Set before onInitFinished, which takes its copies of the step count and the prices from
    // here.
    w().party->stepCount = 321;
    itemRecord(5)->price = 77;
    onInitFinished();
    EXPECT_EQ(mod().session.steps.lastStepCount, 321);
    // The prices are indexed by item id, with entry 0 in front, so ids up to 876 need 877 entries.
    // The assertion ends the test before a shorter vector could be read at 876.
    ASSERT_EQ(mod().session.prices.savedItemPrices.size(), 877u);
    EXPECT_EQ(mod().session.prices.savedItemPrices[5], 77);
    EXPECT_EQ(mod().session.prices.savedItemPrices[876], 8760);

    const PersistentImages& im = mod().session.images;
    const GaugeImages& gauges = mod().session.gauges;
    EXPECT_EQ(drawingImages().windowImage->width, 320);
    EXPECT_EQ(drawingImages().windowImage->useMask, 1);
    EXPECT_EQ(im.scratchImage->pixels, nullptr);  // the HUD sheet is not in this game folder
    const ItemScreenImages& items = mod().session.itemScreens;
    EXPECT_EQ(items.itemInfoImage->palette[4], w().gameSystem->systemGraphic->image->palette[4]);
    EXPECT_EQ(items.leftPortraitImage->width, 48);
    EXPECT_EQ(gauges.statusShadowImages[3]->width, 85);
    EXPECT_EQ(gauges.hudBarShadowImages[2][1]->height, 3);
    EXPECT_EQ(gauges.staggerFrameImages[7]->width, 24);
    // The stagger pieces start invisible, while the HUD experience frame below starts opaque.
    EXPECT_EQ(gauges.staggerFrameImages[7]->alpha, 0);
    EXPECT_EQ(gauges.staggerFillImages[0]->alpha, 0);
    EXPECT_EQ(gauges.hudExpFrameImages[0]->alpha, 255);
    // Every image the module holds was made, each once, and no image made is
    // left unheld.
    const std::vector<const Image*> held = heldImages();
    EXPECT_EQ(std::count(held.begin(), held.end(), nullptr), 0);
    // A set drops repeats, so equal sizes mean that no image is held under two names.
    EXPECT_EQ(std::set<const Image*>(held.begin(), held.end()).size(), held.size());
    // The trace is not cleared in this test, so an image made and then dropped would make this
    // count larger than the list.
    EXPECT_EQ(traced("image-create").size(), held.size());
}

TEST_F(Lifecycle, ExitDestroysEveryImageWindowLast) {
    onInitFinished();
    const size_t created = traced("image-create").size();
    // The window's name is built before onExit, which leaves the pointer null.
    const std::string window = "image-destroy image#" + std::to_string(standin::imageId(drawingImages().windowImage));
    onExit();
    EXPECT_EQ(traced("image-destroy").size(), created);
    // The last line of the whole trace, so nothing else is traced after the window is destroyed.
    EXPECT_EQ(w().trace.back(), window);
    EXPECT_EQ(drawingImages().windowImage, nullptr);
    EXPECT_TRUE(mod().session.prices.savedItemPrices.empty());
}

TEST_F(Lifecycle, ExitBeforeInitFinishedDestroysNothing) {
    // No image has been made yet, so exit has to cope with unset pointers.
    onExit();
    EXPECT_EQ(traced("image-destroy").size(), 0u);
}

TEST_F(Lifecycle, EmptyItemDatabaseGivesOneEntry) {
    // With a count of 0 only the entry for index 0 is left, as the size is the count plus one.
    w().itemDatabase->list->count = 0;
    onInitFinished();
    EXPECT_EQ(mod().session.prices.savedItemPrices.size(), 1u);
}

TEST_F(Lifecycle, TitleScreenHidesTheHeroInfo) {
    mod().heroInfo.heroInfoShown = true;
    onInitTitleScreen();
    EXPECT_FALSE(mod().heroInfo.heroInfoShown);
}

// A plain TEST without the fixture, because it loads and unloads the module itself; start and stop
// have to enclose both loads.
TEST(ModuleLoad, EachLoadStartsFresh) {
    standin::start(".");
    moduleLoad();
    // A mark that would still read 5 after the second load if the session state outlived the
    // unload.
    mod().session.steps.lastStepCount = 5;
    moduleUnload();
    EXPECT_FALSE(moduleLoaded());
    moduleLoad();
    EXPECT_EQ(mod().session.steps.lastStepCount, 0);
    moduleUnload();
    standin::stop();
}

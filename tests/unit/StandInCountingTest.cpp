// The stand-in's counting mode, with which the speed cases time the module's
// own work: every image operation is counted in both modes; counting only,
// no pixel, canvas or trace changes, while sizes still follow the pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/unit/GameFolder.h"

namespace {

// Runs one fixed sequence of image operations with drawing on and with counting only, and compares
// the counters, pixels, canvas and trace of the two passes. The operation counts must be equal in
// both, while changes to pixels, canvas and trace may appear only when drawing; the loaded size
// must be right either way. A second test does the same for a whole engine frame.
class StandInCounting : public GameFolderTest {
protected:
    void writeGameFiles() override { writePicture("Picture/Box.png", 24, 16, 0x40ff40); }

    // Every counted operation once, from a source image with pixels.
    void everyOperation(Image* target, Image* source) {
        loadImage(target, "Picture/Box.png", false, true);
        // Runs before the source is cleared further down, so there are still pixels to copy.
        blitImage(target, 0, 0, source, 0, 0, 4, 4, 20);
        // This draw and the scaled one share a counter, which is why two screen draws are
        // expected. The two palette calls below share one in the same way.
        drawToScreen(&w().canvas, 10, 10, source, 0, 0, -1, -1);
        drawToScreenScaled(&w().canvas, 40, 40, 16, 16, source, 0, 0, -1, -1);
        HostText* text = makeHostText("Potion");
        hostDrawText(w().gameSystem->systemGraphic, target, 0, 0, text, 1);
        releaseHostText(text);
        clearImage(source);
        const uint32_t palette[256] = {};
        setImagePalette(source, palette);
        useSystemPalette(source);
        // A separate image gives one create, one copy and one destroy, and leaves both of the
        // caller's images alive for the checks.
        Image* copy = createImage();
        copyImage(copy, target);
        destroyImage(copy);
    }
};

TEST_F(StandInCounting, CountsEveryOperationAndCountingOnlyChangesNoPixelsCanvasOrTrace) {
    for (const bool countOnly : {false, true}) {
        SCOPED_TRACE(countOnly ? "counting only" : "drawing");
        Image* source = createSizedImage(8, 8);
        // The image is 8 by 8 with one byte per pixel, so 64 bytes fill it. The value 5 is a
        // palette index, and its colour is set next.
        std::memset(source->pixels, 5, 64);
        source->palette[5] = 0xff0000;
        for (uint16_t& pixel : w().canvas.pixels) pixel = 7;
        Image* target = createImage();
        // Reset after both images are created, so the setup does not count and the single create
        // expected comes from the sequence itself.
        w().operations = {};
        w().trace.clear();
        const std::vector<uint16_t> canvas(std::begin(w().canvas.pixels), std::end(w().canvas.pixels));
        w().countOnly = countOnly;
        everyOperation(target, source);
        // Switched off before the checks and the two destroys, so the mode does not reach into
        // cleanup or the next pass.
        w().countOnly = false;
        // A reference to the live counters, so the checks must come before the images are
        // destroyed at the end of the loop.
        const standin::World::OperationCounts& n = w().operations;
        EXPECT_EQ(n.pictureLoads, 1);
        EXPECT_EQ(n.blockCopies, 1);
        EXPECT_EQ(n.screenDraws, 2);
        EXPECT_EQ(n.texts, 1);
        EXPECT_EQ(n.clears, 1);
        EXPECT_EQ(n.palettes, 2);
        EXPECT_EQ(n.imageCreates, 1);
        EXPECT_EQ(n.copies, 1);
        EXPECT_EQ(n.imageDestroys, 1);
        // The loaded picture gives its size either way.
        EXPECT_EQ(target->width, 24);
        EXPECT_EQ(target->height, 16);
        const bool canvasKept =
            std::equal(canvas.begin(), canvas.end(), std::begin(w().canvas.pixels), std::end(w().canvas.pixels));
        // Works in both directions: counting must keep the canvas, and drawing must change it, or
        // the first result would prove nothing.
        EXPECT_EQ(canvasKept, countOnly);
        EXPECT_EQ(source->pixels[0] == 5, countOnly) << "cleared only when drawing";
        EXPECT_EQ(target->pixels[0] != 0, !countOnly) << "loaded and copied pixels only when drawing";
        EXPECT_EQ(w().trace.empty(), countOnly);
        destroyImage(source);
        destroyImage(target);
    }
}

TEST_F(StandInCounting, CountingOnlyLeavesTheEngineFrameUnpaintedButCounts) {
    for (uint16_t& pixel : w().canvas.pixels) pixel = 7;
    const int32_t frame = w().gameSystem->frameCounter;
    w().countOnly = true;
    standin::engineFrame(2);
    w().countOnly = false;
    // The frame still advances by one, so code that depends on the frame number behaves the same
    // while being timed.
    EXPECT_EQ(w().gameSystem->frameCounter, frame + 1);
    EXPECT_EQ(w().canvas.pixels[0], 7);
    // The same call with the mode off does paint the first pixel, so the 7 seen before was due to
    // counting only.
    standin::engineFrame(2);
    EXPECT_NE(w().canvas.pixels[0], 7);
}

}  // namespace

// The stand-in's screen drawing held to a pixel-by-pixel reference of the
// engine's rule, on random images at positions off every edge and at every
// kind of alpha; every channel pair at every alpha; positions near the ends
// of the 32-bit range; the text routine's glyphs; pictures kept after their
// first decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "engine/Host.h"
#include "standin/StandIn.h"

namespace {

// One canvas pixel with a palette pixel laid over it, as the engine draws:
// index 0 skipped when the image masks, per channel (s * a + d * (255 - a)) / 255.
void referencePlot(Canvas& canvas, int64_t x, int64_t y, const Image& image, uint8_t index) {
    if (x < 0 || y < 0 || x >= 320 || y >= 240) return;
    if (image.useMask && index == 0) return;
    const uint32_t c = image.palette[index];
    const int32_t alpha = std::clamp(image.alpha, 0, 255);
    uint16_t& out = canvas.pixels[y * 320 + x];
    const uint32_t dr = (out >> 11) & 31, dg = (out >> 5) & 63, db = out & 31;
    const uint32_t sr = (c >> 19) & 31, sg = (c >> 10) & 63, sb = (c >> 3) & 31;
    auto mix = [alpha](uint32_t s, uint32_t d) { return (s * alpha + d * (255 - alpha)) / 255; };
    out = static_cast<uint16_t>((mix(sr, dr) << 11) | (mix(sg, dg) << 5) | mix(sb, db));
}

void referenceDraw(Canvas& canvas, int32_t x, int32_t y, const Image& image, int32_t srcX, int32_t srcY, int32_t width,
                   int32_t height) {
    if (width == -1) width = image.width;
    if (height == -1) height = image.height;
    for (int64_t j = 0; j < height; ++j)
        for (int64_t i = 0; i < width; ++i) {
            const int64_t sx = srcX + i, sy = srcY + j;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            referencePlot(canvas, x + i, y + j, image, image.pixels[sy * image.width + sx]);
        }
}

void referenceDrawScaled(Canvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height, const Image& image,
                         int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (width <= 0 || height <= 0) return;
    if (srcWidth == -1) srcWidth = image.width;
    if (srcHeight == -1) srcHeight = image.height;
    for (int64_t j = 0; j < height; ++j)
        for (int64_t i = 0; i < width; ++i) {
            const int64_t sx = srcX + i * srcWidth / width, sy = srcY + j * srcHeight / height;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            referencePlot(canvas, x + i, y + j, image, image.pixels[sy * image.width + sx]);
        }
}

class StandInDrawing : public ::testing::Test {
protected:
    void SetUp() override { standin::start("."); }
    void TearDown() override { standin::stop(); }
    uint32_t next() { return (seed_ = seed_ * 1103515245u + 12345u) >> 8; }

    // Pixels in runs of one index (as pictures have them) mixed with noise
    // and holes of index 0, or (text) rows of one index and holes; a random
    // palette.
    Image* randomImage(int32_t width, int32_t height, bool text = false) {
        Image* image = createSizedImage(width, height);
        uint8_t run = 0;
        for (int32_t k = 0; k < width * height; ++k) {
            if (text) {
                if (k % width == 0) run = static_cast<uint8_t>(1 + next() % 255);
                image->pixels[k] = next() % 3 == 0 ? run : 0;
                continue;
            }
            if (next() % 9 == 0) run = next() % 3 == 0 ? 0 : static_cast<uint8_t>(next());
            image->pixels[k] = next() % 13 == 0 ? static_cast<uint8_t>(next()) : run;
        }
        for (uint32_t& colour : image->palette) colour = next() & 0xffffff;
        return image;
    }
    // Runs of one colour (as a backdrop has) among single pixels.
    void randomCanvas(Canvas& canvas) {
        uint16_t colour = 0;
        uint32_t left = 0;
        for (uint16_t& pixel : canvas.pixels) {
            if (left == 0) {
                colour = static_cast<uint16_t>(next());
                left = next() % 2 == 0 ? 1 : 1 + next() % 40;
            }
            --left;
            pixel = colour;
        }
    }
    uint32_t seed_ = 2024;
};

TEST_F(StandInDrawing, DrawsExactlyAsThePixelByPixelRule) {
    struct Place {
        int32_t x, y, srcX, srcY, width, height;
    };
    // Inside, off each edge, off the corners, sub-blocks, blocks reaching
    // past the image, and the whole image (-1).
    const Place places[] = {
        {10, 20, 0, 0, -1, -1},     {-30, 50, 0, 0, -1, -1},  {300, 30, 0, 0, -1, -1},  {40, -25, 0, 0, -1, -1},
        {60, 220, 0, 0, -1, -1},    {-50, -40, 0, 0, -1, -1}, {290, 215, 0, 0, -1, -1}, {5, 5, 7, 3, 30, 20},
        {100, 100, -5, -9, 50, 40}, {0, 0, 20, 10, 500, 500}, {-400, 0, 0, 0, -1, -1},  {0, 300, 0, 0, -1, -1},
        {17, 3, 1, 1, 0, 5},        {17, 3, 1, 1, 5, -3},
    };
    const int32_t sizes[][3] = {{1, 1, 0}, {7, 5, 0}, {45, 33, 0}, {45, 33, 1}, {333, 250, 0}, {333, 250, 1}};
    for (const auto& size : sizes) {
        Image* image = randomImage(size[0], size[1], size[2] != 0);
        for (int32_t alpha : {0, 1, 128, 254, 255})
            for (uint8_t mask : {0, 1})
                for (const Place& p : places) {
                    SCOPED_TRACE(testing::Message()
                                 << size[0] << "x" << size[1] << " text " << size[2] << " alpha " << alpha << " mask "
                                 << int(mask) << " at " << p.x << "," << p.y << " from " << p.srcX << "," << p.srcY
                                 << " " << p.width << "x" << p.height);
                    image->alpha = alpha;
                    image->useMask = mask;
                    Canvas expected;
                    randomCanvas(expected);
                    Canvas actual = expected;
                    referenceDraw(expected, p.x, p.y, *image, p.srcX, p.srcY, p.width, p.height);
                    drawToScreen(&actual, p.x, p.y, image, p.srcX, p.srcY, p.width, p.height);
                    ASSERT_TRUE(std::equal(std::begin(expected.pixels), std::end(expected.pixels), actual.pixels));

                    // Stretched to twice, to a third, and mirrored by a
                    // negative source width (the small images).
                    if (size[0] > 45) continue;
                    const int32_t w = p.width == -1 ? size[0] : p.width, h = p.height == -1 ? size[1] : p.height;
                    for (const auto& scale : {std::pair{2 * w, 2 * h}, std::pair{w / 3 + 1, h / 3 + 1}}) {
                        for (int32_t sign : {1, -1}) {
                            randomCanvas(expected);
                            actual = expected;
                            const int32_t sx = sign > 0 ? p.srcX : p.srcX + w - 1;
                            referenceDrawScaled(expected, p.x, p.y, scale.first, scale.second, *image, sx, p.srcY,
                                                sign * w, h);
                            drawToScreenScaled(&actual, p.x, p.y, scale.first, scale.second, image, sx, p.srcY,
                                               sign * w, h);
                            ASSERT_TRUE(
                                std::equal(std::begin(expected.pixels), std::end(expected.pixels), actual.pixels))
                                << "scaled to " << scale.first << "x" << scale.second << " sign " << sign;
                        }
                    }
                }
        destroyImage(image);
    }
}

// Every alpha with every pair of source and canvas channel values, both as
// pixels of many colours over rows of one canvas colour and as rows of one
// colour over canvas rows of many: exactly the rule's division by 255.
TEST_F(StandInDrawing, BlendsEveryChannelPairAtEveryAlphaExactly) {
    // Value k of 0..63 in every channel: red k % 32, green k, blue 7k % 32
    // (all 32 values), with low bits the canvas drops.
    auto paletteColour = [](uint32_t k) { return ((k % 32) << 19 | 7u << 16) | (k << 10 | 3u << 8) | ((7 * k % 32) << 3 | 5); };
    auto canvasColour = [](uint32_t k) { return static_cast<uint16_t>((k % 32) << 11 | k << 5 | (3 * k % 32)); };
    Image* image = createSizedImage(64, 64);
    for (uint32_t k = 0; k < 64; ++k) image->palette[1 + k] = paletteColour(k);
    for (bool rowsOfOneColour : {false, true}) {
        for (int32_t j = 0; j < 64; ++j)
            for (int32_t i = 0; i < 64; ++i) image->pixels[j * 64 + i] = static_cast<uint8_t>(1 + (rowsOfOneColour ? j : i));
        for (int32_t alpha = 0; alpha < 256; ++alpha) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " rows of one colour " << rowsOfOneColour);
            image->alpha = alpha;
            image->useMask = static_cast<uint8_t>(alpha % 2);
            Canvas expected;
            randomCanvas(expected);
            for (int32_t j = 0; j < 64; ++j)
                for (int32_t i = 0; i < 64; ++i)
                    expected.pixels[j * 320 + i] = canvasColour(static_cast<uint32_t>(rowsOfOneColour ? i : j));
            Canvas actual = expected;
            referenceDraw(expected, 0, 0, *image, 0, 0, -1, -1);
            drawToScreen(&actual, 0, 0, image, 0, 0, -1, -1);
            ASSERT_TRUE(std::equal(std::begin(expected.pixels), std::end(expected.pixels), actual.pixels));
        }
    }
    destroyImage(image);
}

// Positions near the ends of the 32-bit range draw what lies on the screen
// (nothing) without overflowing.
TEST_F(StandInDrawing, PositionsNearTheEndsOfTheRangeDrawNothing) {
    Image* image = randomImage(40, 30);
    image->alpha = 200;
    Canvas& canvas = standin::world().canvas;
    randomCanvas(canvas);
    const Canvas before = canvas;
    const int32_t far[] = {INT32_MAX, INT32_MAX - 5, INT32_MIN, INT32_MIN + 3};
    for (int32_t at : far) {
        drawToScreen(&canvas, 10, at, image, 0, 0, -1, -1);
        drawToScreen(&canvas, at, 10, image, 0, 0, -1, -1);
        drawToScreen(&canvas, 0, 0, image, at, at, INT32_MAX, INT32_MAX);
        drawToScreenScaled(&canvas, at, at, 50, 50, image, 0, 0, -1, -1);
        drawToScreenScaled(&canvas, 0, 0, 20, 20, image, at, at, INT32_MAX, INT32_MIN);
        standin::paintImage(at, at, image);
    }
    EXPECT_TRUE(std::equal(std::begin(before.pixels), std::end(before.pixels), canvas.pixels));
    destroyImage(image);
}

// The battle frame paints battlers centred on their positions; those the
// module left at the ends of the 32-bit range paint nothing.
TEST_F(StandInDrawing, BattlersAtTheEndsOfTheRangePaintNothing) {
    standin::World& w = standin::world();
    w.drawBattlers = true;
    Image* sprite = randomImage(40, 30);
    const int32_t far[] = {INT32_MAX, INT32_MIN, INT32_MIN + 3};
    std::vector<int32_t> templates(std::size(far) * 2, 1);
    standin::setMonsters(templates);
    for (size_t i = 0; i < templates.size(); ++i) {
        auto* monster = static_cast<Monster*>(w.monsterParty->list->records[i]);
        monster->sprite = sprite;
        monster->battler.visible = 1;
        monster->battler.hp = 10;
        monster->battler.x = i % 2 == 0 ? far[i / 2] : 160;
        monster->battler.y = i % 2 == 0 ? 120 : far[i / 2];
    }
    standin::engineFrame(kBattleScene);
    const uint16_t backdrop = w.canvas.pixels[0];
    EXPECT_TRUE(std::all_of(std::begin(w.canvas.pixels), std::end(w.canvas.pixels),
                            [&](uint16_t pixel) { return pixel == backdrop; }));
    destroyImage(sprite);
}

// A picture is decoded once and kept; a file rewritten on disk gives the new
// picture on the next load.
TEST_F(StandInDrawing, KeptPictureFollowsTheFileOnDisk) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veskar-kept-picture";
    std::filesystem::create_directories(folder / "Picture");
    standin::start(folder.string());
    const std::string file = (folder / "Picture/Box.png").string();
    auto write = [&](int width, uint8_t index) {
        const std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4, index);
        ASSERT_TRUE(standin::writeIndexedPng(file, width, 4, pixels, std::vector<uint32_t>(256, 0x102030)));
    };
    write(6, 3);
    Image* first = createImage();
    Image* second = createImage();
    loadImage(first, "Picture/Box.png", false, true);
    loadImage(second, "Picture/Box.png", false, true);
    ASSERT_EQ(first->width, 6);
    EXPECT_EQ(second->pixels[23], 3);
    EXPECT_EQ(standin::world().pictures.size(), 1u);

    write(7, 5);
    loadImage(second, "Picture/Box.png", false, true);
    EXPECT_EQ(second->width, 7);
    EXPECT_EQ(second->pixels[0], 5);
    std::filesystem::remove(file);
    loadImage(second, "Picture/Box.png", false, true);
    EXPECT_EQ(standin::world().trace.back(), "picture-missing Picture/Box.png");
    destroyImage(first);
    destroyImage(second);
    std::filesystem::remove_all(folder);
}

}  // namespace

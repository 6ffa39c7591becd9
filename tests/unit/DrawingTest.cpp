// Window boxes read back pixel for pixel from a coded system graphic, the
// direct pixel writer held to the engine's block copies, text hand-over,
// party faces and mirroring.
#include <algorithm>
#include <functional>
#include <vector>

#include "Fixture.h"
#include "WindowBoxByBlocks.h"
#include "engine/Drawing.h"

namespace {

// A system graphic pixel by column and row. The default (-1,-1) is also what a window pixel still
// at index 0 decodes to, because the painted codes start at 1.
struct Source {
    int x = -1;
    int y = -1;
    // The defaulted comparison also gives !=, which the pixel checks below use.
    bool operator==(const Source&) const = default;
};

// Lets a failed comparison print the coordinates instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Source& s) { return out << "(" << s.x << "," << s.y << ")"; }

// Rows lie one after another without padding. The cast widens y before the multiplication; x and y
// are not checked, so callers must stay inside the image.
uint8_t& pixel(Image* image, int x, int y) { return image->pixels[static_cast<size_t>(y) * image->width + x]; }

void fill(Image* image, uint8_t index) {
    std::fill(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height, index);
}

// The condition before the question mark groups both column ranges, so a pixel counts when its
// column is 32..39 or 56..63 and its row is 0..7 or 24..31: (33,2) is a corner pixel, (33,10) is a
// side piece.
bool isCornerPiece(int x, int y) { return (x >= 32 && x < 40) || (x >= 56 && x < 64) ? y < 8 || (y >= 24 && y < 32) : false; }

class Drawing : public ModuleTest {
protected:
    // The window image and the other drawing images exist only after initFinished(), so it runs
    // before each test body. The test of the state before that uses ModuleTest directly.
    void SetUp() override {
        ModuleTest::SetUp();
        initFinished();
    }
    // Looked up on each call, so a test that puts another window image in place works on the new
    // one.
    Image* window() { return drawingImages().windowImage; }
    Image* parts() { return w().gameSystem->systemGraphic->image; }
    void setTiled(bool tiled) { w().gameSystem->systemGraphic->tiledBackground = tiled ? 1 : 0; }

    // Sets each pixel of the system graphic from value(x, y), row by row from the top left. The
    // asserted size of 160 x 80 is what lets a coordinate plus 1 fit a byte. A failed ASSERT
    // leaves this function only, not the test that called it.
    void paintParts(const std::function<uint8_t(int, int)>& value) {
        Image* image = parts();
        ASSERT_EQ(image->width, 160);
        ASSERT_EQ(image->height, 80);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) pixel(image, x, y) = value(x, y);
    }

    // The system graphic pixel that each window pixel shows after draw, read
    // back by drawing once with column-coded and once with row-coded parts
    // onto a cleared window; (-1,-1) where the window keeps its content.
    // Source pixels where hole() holds are index 0 in both passes.
    std::vector<Source> sourceMap(const std::function<void()>& draw,
                                  const std::function<bool(int, int)>& hole = [](int, int) { return false; }) {
        // One entry per window pixel, row by row, with the size taken from the window in use at
        // this moment.
        std::vector<Source> map(static_cast<size_t>(window()->width) * window()->height);
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass codes the column and the second the row. The offset of 1 keeps index
            // 0 free for holes and for the cleared window, and the largest code is 160. A window
            // pixel that reads 41 and then 4 shows source pixel (40,3).
            paintParts([&](int x, int y) { return hole(x, y) ? 0 : static_cast<uint8_t>((pass == 0 ? x : y) + 1); });
            // Without clearing before each pass, pixels that the second draw leaves alone would
            // still hold column codes and be taken for rows.
            fill(window(), 0);
            draw();
            // The conditional picks the member to assign: x in the first pass, y in the second.
            // Index 0 becomes -1.
            for (size_t k = 0; k < map.size(); ++k) (pass == 0 ? map[k].x : map[k].y) = window()->pixels[k] - 1;
        }
        return map;
    }
    Source at(const std::vector<Source>& map, int x, int y) {
        return map[static_cast<size_t>(y) * window()->width + x];
    }
    // Every window pixel outside the rectangle keeps its content.
    void expectUntouchedOutside(const std::vector<Source>& map, int x, int y, int width, int height) {
        // Stray pixels are counted and reported once, as one message for each could run to
        // thousands.
        int touched = 0;
        for (int j = 0; j < window()->height; ++j)
            for (int i = 0; i < window()->width; ++i) {
                const bool inside = i >= x && i < x + width && j >= y && j < y + height;
                // Source{} is (-1,-1), a pixel that stayed 0 in both passes.
                if (!inside && at(map, i, j) != Source{}) ++touched;
            }
        EXPECT_EQ(touched, 0);
    }
};

// The frame piece or corner that window pixel (i, j) of a width x height box
// shows, or the tiled background cell where no piece lies.
Source framedTiledSource(int i, int j, int width, int height, bool cornersTransparent) {
    // In a box 16 wide, left and right meet without a gap, so each pixel of a 16 x 16 box belongs
    // to a corner.
    const bool left = i < 8, right = i >= width - 8, top = j < 8, bottom = j >= height - 8;
    // The right corners start at source column 56 and the bottom ones at row 24. In a 40 x 40 box
    // pixel (35,33) is 3 columns and 1 row into the bottom right corner and shows (59,25).
    if ((left || right) && (top || bottom) && !cornersTransparent)
        return {left ? 32 + i : 56 + i - (width - 8), top ? j : 24 + j - (height - 8)};
    // The top and bottom pieces are 16 columns wide from source column 40 and repeat from box
    // column 8. In a 40 wide box column 24 starts the second piece at 40 again and column 31 ends
    // it at 47.
    if (!left && !right && (top || bottom)) return {40 + (i - 8) % 16, top ? j : 24 + j - (height - 8)};
    // The sides repeat in the same way over source rows 8..23: box row 25 is row 1 of the second
    // piece and shows source row 9.
    if (!top && !bottom && (left || right)) return {left ? 32 + i : 56 + i - (width - 8), 8 + (j - 8) % 16};
    // The background cell is 32 x 32 and repeats from the top left of the box, not of the window.
    // Transparent corners end up here too.
    return {i % 32, j % 32};
}

}  // namespace

// Compares each pixel of a framed box with framedTiledSource(), once with solid corners and once
// with corner pieces of index 0, through which the background must show.
TEST_F(Drawing, FramePiecesLieAsWideAsTheWindowLeavesThemOverATiledBackground) {
    struct Case {
        int width, height, x, y;
    };
    // 16x16: corners only; 20: one 4-wide top piece at x + 8; 40: pieces of
    // 16 and 8 at x + 8 and x + 24; 320: the full window width.
    const Case cases[] = {{16, 16, 5, 7}, {20, 16, 5, 7}, {40, 40, 3, 2}, {20, 40, 0, 0}, {320, 56, 0, 184}};
    setTiled(true);
    for (const Case& c : cases)
        for (bool cornersTransparent : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " transparent corners "
                                            << cornersTransparent);
            // The last argument 1 draws the frame. The corner holes stay 0 in both passes, so
            // those window pixels decode to whatever was drawn beneath them.
            const auto map = sourceMap([&] { drawWindowBox(c.width, c.height, c.x, c.y, 1); },
                                       [&](int x, int y) { return cornersTransparent && isCornerPiece(x, y); });
            // Counts each mismatch but prints the first three only. The increment stands after the
            // && and so runs for wrong pixels alone.
            int wrong = 0;
            for (int j = 0; j < c.height; ++j)
                for (int i = 0; i < c.width; ++i)
                    if (at(map, c.x + i, c.y + j) != framedTiledSource(i, j, c.width, c.height, cornersTransparent) &&
                        wrong++ < 3)
                        ADD_FAILURE() << "window pixel " << i << "," << j << " shows " << at(map, c.x + i, c.y + j);
            EXPECT_EQ(wrong, 0);
            expectUntouchedOutside(map, c.x, c.y, c.width, c.height);
        }
    EXPECT_TRUE(w().faults.empty());
}

// The expected rule takes n = size / 32 in whole numbers, at least 1, and shows cell column i / n
// + 1, at most 31. For width 100, n is 3: box column 89 shows 30, and columns 90 to 99 all show
// 31.
TEST_F(Drawing, StretchedBackgroundRepeatsEachCellColumnWidthOver32Times) {
    struct Case {
        int width, height, x, y;
        // The expected cell column for a box column and cell row for a box row. The two are
        // independent, as width and height scale separately.
        std::function<int(int)> column, row;
    };
    const Case cases[] = {
        // 320 x 24: ten window columns per cell column, past column 31 all 31; rows unscaled.
        {320, 24, 0, 6, [](int i) { return std::min(i / 10 + 1, 31); }, [](int j) { return j + 1; }},
        // Below 32 the cell shows unscaled from column and row 1.
        {20, 31, 4, 6, [](int i) { return i + 1; }, [](int j) { return j + 1; }},
        // n = 1 and n = 2: the last columns and rows repeat 31.
        {40, 64, 4, 6, [](int i) { return std::min(i + 1, 31); }, [](int j) { return std::min(j / 2 + 1, 31); }},
        {100, 33, 4, 6, [](int i) { return std::min(i / 3 + 1, 31); }, [](int j) { return std::min(j + 1, 31); }},
    };
    setTiled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Frame 0 leaves the outer 8 pixels to the background; with a frame the edges would show
        // frame pieces and the rule could not be checked there.
        const auto map = sourceMap([&] { drawWindowBox(c.width, c.height, c.x, c.y, 0); });
        int wrong = 0;
        for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i)
                if (at(map, c.x + i, c.y + j) != Source{c.column(i), c.row(j)} && wrong++ < 3)
                    ADD_FAILURE() << "window pixel " << i << "," << j << " shows " << at(map, c.x + i, c.y + j);
        EXPECT_EQ(wrong, 0);
        expectUntouchedOutside(map, c.x, c.y, c.width, c.height);
    }
    // Spot values of the 320-wide rule.
    const auto map = sourceMap([] { drawWindowBox(320, 24, 0, 0, 0); });
    EXPECT_EQ(at(map, 0, 0), (Source{1, 1}));
    // Column 9 is the last of the first ten, and row 23 is unscaled: 9 / 10 + 1 = 1 and 23 + 1 =
    // 24.
    EXPECT_EQ(at(map, 9, 23), (Source{1, 24}));
    EXPECT_EQ(at(map, 10, 0).x, 2);
    EXPECT_EQ(at(map, 299, 0).x, 30);
    EXPECT_EQ(at(map, 300, 0).x, 31);
    // 319 / 10 + 1 would be 32, outside the cell; the limit holds it at 31.
    EXPECT_EQ(at(map, 319, 0).x, 31);
}

TEST_F(Drawing, TiledBackgroundCutsTheLastColumnAndRow) {
    // The shared window is 320 wide; a wider one shows the eleventh column of
    // a 330-wide box.
    destroyImage(drawingImages().windowImage);
    // 340 x 50 leaves ten columns to the right of the box and five rows above and below it, where
    // the untouched check can see a cell that was not cut.
    drawingImages().windowImage = createSizedImage(340, 50);
    setTiled(true);
    const auto map = sourceMap([] { drawWindowBox(330, 40, 0, 5, 0); });
    // Counts the box columns that show cell column 0. They are 0, 32, up to 320, which makes
    // eleven tiles.
    int tileColumns = 0;
    for (int i = 0; i < 330; ++i) {
        if (at(map, i, 5).x == 0) ++tileColumns;
        for (int j = 0; j < 40; ++j) ASSERT_EQ(at(map, i, 5 + j), (Source{i % 32, j % 32})) << i << "," << j;
    }
    EXPECT_EQ(tileColumns, 11);
    // The eleventh tile starts at 320 and is cut after ten columns, so the last one shows 329 -
    // 320 = 9.
    EXPECT_EQ(at(map, 329, 5).x, 9);
    expectUntouchedOutside(map, 0, 5, 330, 40);
    EXPECT_TRUE(w().faults.empty());
}

TEST_F(Drawing, WindowBoxLeavesIndexZeroPixelsTakesTheSystemPaletteAndClearsNothing) {
    // All parts are index 7 but for two holes: (20,20) in the background cell and (33,2) in the
    // top left corner piece.
    paintParts([](int x, int y) { return (x == 20 && y == 20) || (x == 33 && y == 2) ? 0 : 7; });
    // A colour set beforehand in each entry, so that the comparison at the end shows whether the
    // palette was replaced.
    std::fill(std::begin(window()->palette), std::end(window()->palette), 0x123456u);
    for (bool tiled : {true, false}) {
        setTiled(tiled);
        // 200 occurs nowhere in the parts, so a pixel that still reads 200 was not written. A box
        // that cleared its area first would lose it in the background hole.
        fill(window(), 200);
        drawWindowBox(40, 40, 10, 10, 1);
        // Stretched 40 wide, cell pixel (20,20) shows at window pixel (19,19).
        EXPECT_EQ(pixel(window(), tiled ? 30 : 29, tiled ? 30 : 29), 200) << "background hole, tiled " << tiled;
        // Source (33,2) is column 1, row 2 of the corner, which lands at (10 + 1, 10 + 2). The
        // background below has 7 there in both modes.
        EXPECT_EQ(pixel(window(), 11, 12), 7) << "corner hole shows the background";
        EXPECT_EQ(pixel(window(), 9, 10), 200) << "outside the box";
        EXPECT_EQ(pixel(window(), 25, 25), 7);
    }
    EXPECT_TRUE(std::equal(std::begin(window()->palette), std::end(window()->palette), parts()->palette));
}

// Draws each box by block copies and again with the direct writer over the same noise, and
// compares the whole window. The block version serves as the reference for clipping, overlapping
// pieces and index 0.
TEST_F(Drawing, DirectWriterMatchesTheBlockCopiesPixelForPixel) {
    struct Case {
        int width, height, x, y;
        // True where the box lies in the 320 x 240 window or is empty, and the block copies must
        // then record no fault. False leaves the faults unchecked; it does not demand one.
        bool inside;
    };
    const Case cases[] = {
        {16, 16, 0, 0, true},    {20, 16, 7, 3, true},     {40, 40, 100, 50, true},  {320, 240, 0, 0, true},
        {320, 24, 0, 216, true}, {33, 47, 201, 9, true},   {100, 8, 12, 200, true},  {31, 31, 288, 208, true},
        {64, 64, 128, 96, true}, {17, 95, 50, 60, true},   {0, 10, 20, 20, true},    {10, -3, 20, 20, true},
        {8, 8, 0, 0, true},      {200, 100, 220, 180, false}, {50, 50, -20, -10, false},
        {100, 70, -37, 5, false}, {45, 20, 300, -7, false},
        // Sides that overlap (narrower than 16), edges that overlap (lower
        // than 16), wider than the window, far off an edge.
        {12, 40, 5, 5, true},    {40, 12, 5, 5, true},     {330, 40, -5, 100, false}, {60, 60, 250, 230, false},
        {40, 40, -1000, 10, false},
    };
    // Noise parts with a quarter of index 0, and without index 0 (rows copied
    // whole), over a noise window.
    uint32_t seed = 12345;
    // The multiplication wraps in 32 bits, and the upper 16 bits are returned because the low bits
    // of such a generator repeat quickly: the lowest two have a period of four, which would spoil
    // next() % 4. The fixed seed gives the same noise in each run.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<uint8_t> before(static_cast<size_t>(320) * 240);
    for (uint8_t& p : before) p = static_cast<uint8_t>(next());

    for (bool holes : {true, false}) {
        // With holes, one draw in four on average gives 0. Other pixels get 1 + next() % 255,
        // which is 1..255, so the pass without holes has no index 0 at all.
        paintParts([&](int, int) { return holes && next() % 4 == 0 ? 0 : static_cast<uint8_t>(1 + next() % 255); });
        for (const Case& c : cases)
            for (bool tiled : {true, false})
                for (uint8_t frame : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y
                                                    << " tiled " << tiled << " frame " << int(frame) << " holes "
                                                    << holes);
                    setTiled(tiled);
                    // A box over the window's edge may leave faults behind, which would otherwise
                    // count against the next case.
                    w().faults.clear();
                    // Both versions start from the same noise, so a pixel that one of them writes
                    // and the other leaves shows up as a difference.
                    std::copy(before.begin(), before.end(), window()->pixels);
                    drawWindowBoxByBlocks(c.width, c.height, c.x, c.y, frame);
                    // Copied out, because the second drawing goes to the same window image.
                    const std::vector<uint8_t> expected(window()->pixels, window()->pixels + before.size());
                    // Checked before the direct writer runs, so only faults of the block copies
                    // count here.
                    if (c.inside) {
                        EXPECT_TRUE(w().faults.empty());
                    }
                    std::copy(before.begin(), before.end(), window()->pixels);
                    drawWindowBox(c.width, c.height, c.x, c.y, frame);
                    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), window()->pixels));
                }
    }
}

TEST_F(Drawing, TextPassesUnchangedWithoutClearingTheImage) {
    Image* image = createSizedImage(100, 20);
    fill(image, 9);
    w().trace.clear();
    drawText(image, 3, 4, "HP $S 10", 2);
    // The trace line holds the image, x, y, the last argument and the text. The "$S" must arrive
    // as written, neither expanded nor escaped.
    const std::string expected = "text image#" + std::to_string(standin::imageId(image)) + " 3 4 2 \"HP $S 10\"";
    EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), expected), 1);
    // The bottom right pixel still has the fill value, which clearing the image to another index
    // would have changed.
    EXPECT_EQ(pixel(image, 99, 19), 9);
    destroyImage(image);
}

TEST_F(Drawing, PartyFaceCopiesTheTopLeft48x48WithItsPalette) {
    // Larger than 48 in both directions, so a copy that takes too much has pixels to show for it.
    Image* face = createSizedImage(96, 56);
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 96; ++x) pixel(face, x, y) = (x + y) % 7 == 0 ? 0 : static_cast<uint8_t>(1 + (x * 3 + y) % 200);
    for (int i = 0; i < 256; ++i) face->palette[i] = 0x010203u * i;
    w().party->faceImages[2] = face;
    Image* image = createSizedImage(60, 60);
    fill(image, 250);

    drawPartyFace(image, 2);
    EXPECT_TRUE(std::equal(std::begin(image->palette), std::end(image->palette), face->palette));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // The bounds are tested before the face is read; the target has 60 rows and the face
            // only 56.
            const uint8_t expected = x < 48 && y < 48 && pixel(face, x, y) != 0 ? pixel(face, x, y) : 250;
            ASSERT_EQ(pixel(image, x, y), expected) << x << "," << y;
        }

    // A slot without a face, or with a face without pixels, or no slot at all.
    Image* empty = createImage();
    w().party->faceImages[1] = empty;
    fill(image, 250);
    // The palette still holds the colours of the first face, entry 5 being 0x050a0f. Zeroing gives
    // the check below a known start.
    std::fill(std::begin(image->palette), std::end(image->palette), 0u);
    for (int slot : {0, 1, -1, 4}) drawPartyFace(image, slot);
    EXPECT_EQ(std::count(image->pixels, image->pixels + 3600, 250), 3600);
    EXPECT_EQ(image->palette[5], 0u);

    // A face smaller than 48x48 gives what it has and nothing from outside it.
    Image* small = createSizedImage(20, 30);
    fill(small, 5);
    w().party->faceImages[3] = small;
    drawPartyFace(image, 3);
    // The target was all 250 and the face all 5, so exactly 600 pixels must have changed.
    EXPECT_EQ(std::count(image->pixels, image->pixels + 3600, 5), 20 * 30);
    EXPECT_TRUE(w().faults.empty());
}

// Mirrors in place and compares with a copy taken before. The widths cover an odd one with a
// middle column, a single column that is its own mirror, and the 48 of a party face.
TEST_F(Drawing, MirrorSwapsColumnsAndLeavesWithMaskOnAndFullAlpha) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{5, 3}, Case{1, 4}, Case{48, 48}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Image* image = createSizedImage(c.width, c.height);
        // Index 0 pixels have to move as well. A copy that skips them would leave the old pixel
        // showing through.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) pixel(image, x, y) = (x + 2 * y) % 4 == 1 ? 0 : static_cast<uint8_t>(10 * x + y + 1);
        for (int i = 0; i < 256; ++i) image->palette[i] = 0xabcdu + i;
        // Alpha, mask and tone start at values that differ from the expected alpha of 255 and mask
        // of 1, so the checks below see the change.
        image->alpha = 100;
        image->useMask = 0;
        image->tone->red = 50;
        const std::vector<uint8_t> original(image->pixels, image->pixels + c.width * c.height);

        mirrorImageHorizontally(image);
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        // In a row of width 5, column 0 must now hold the old column 4, and column 2 stays where
        // it is.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(pixel(image, x, y), original[y * c.width + (c.width - 1 - x)]) << x << "," << y;
        EXPECT_EQ(image->palette[7], 0xabcdu + 7);
        EXPECT_EQ(image->alpha, 255);
        EXPECT_EQ(image->useMask, 1);
        // The expected tone is whatever the scratch image has, not a fixed number.
        EXPECT_EQ(image->tone->red, drawingImages().mirrorScratchImage->tone->red);
        destroyImage(image);
    }
}

// Runs on ModuleTest, since the SetUp of Drawing would already have created the persistent images.
TEST_F(ModuleTest, DrawingOnMissingOrEmptyImagesDoesNothing) {
    // Before the persistent images exist.
    drawWindowBox(40, 40, 0, 0, 1);
    Image* image = createSizedImage(4, 4);
    image->alpha = 100;
    mirrorImageHorizontally(image);
    // A mirror that goes through leaves alpha 255 and mask 1, so the old values show that this one
    // stopped before changing the image.
    EXPECT_EQ(image->alpha, 100);
    EXPECT_EQ(image->useMask, 0);

    initFinished();
    Image* empty = createImage();
    // Cleared after initFinished(), so that anything in the trace comes from the two text calls.
    w().trace.clear();
    drawText(nullptr, 0, 0, "x", 0);
    drawText(empty, 0, 0, "x", 0);
    EXPECT_TRUE(w().trace.empty());
    mirrorImageHorizontally(nullptr);
    mirrorImageHorizontally(empty);
    EXPECT_EQ(empty->pixels, nullptr);
    drawPartyFace(nullptr, 0);
    drawPartyFace(empty, 0);
    // First the window has no pixels while the system graphic is intact; then the window gets new
    // pixels and the graphic loses its own. Each check is thus met by itself.
    freeImagePixels(drawingImages().windowImage);
    drawWindowBox(40, 40, 0, 0, 1);
    freeImagePixels(w().gameSystem->systemGraphic->image);
    initImage(drawingImages().windowImage, 320, 240);
    drawWindowBox(40, 40, 0, 0, 1);
    // The new window starts as all index 0, so a full count of zeros means that nothing was drawn.
    EXPECT_EQ(std::count(drawingImages().windowImage->pixels, drawingImages().windowImage->pixels + 320 * 240, 0),
              320 * 240);
    EXPECT_TRUE(w().faults.empty());
    destroyImage(empty);
    destroyImage(image);
}

// The block copy both bindings use: what falls outside either image is
// skipped, the mask index is not copied (mask 20 copies everything), and the
// stand-in records a copy that does not lie inside both images as a fault.
TEST_F(Drawing, BlockCopiesClipToBothImagesAndSkipTheMaskIndex) {
    struct ClipCase {
        const char* name{};
        int32_t x{}, y{}, srcX{}, srcY{}, width{}, height{}, mask{};
        std::vector<uint8_t> expected{};  // the 4x3 target afterwards, row by row
        bool fault{};
    };
    // Source 3x2: 1 2 0 / 4 5 6; target 4x3 filled with 9.
    const std::vector<ClipCase> cases = {
        {.name = "inside", .x = 1, .y = 1, .width = 3, .height = 2, .expected = {9, 9, 9, 9, 9, 1, 2, 9, 9, 4, 5, 6}},
        {.name = "whole source with -1", .width = -1, .height = -1, .mask = 20,
         .expected = {1, 2, 0, 9, 4, 5, 6, 9, 9, 9, 9, 9}},
        {.name = "past the right and bottom edges", .x = 2, .y = 2, .width = 3, .height = 2, .mask = 20,
         .expected = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 2}, .fault = true},
        {.name = "before the left and top edges", .x = -1, .y = -1, .width = 3, .height = 2,
         .expected = {5, 6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, .fault = true},
        {.name = "outside the source", .srcX = 2, .srcY = 1, .width = 3, .height = 3,
         .expected = {6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, .fault = true},
        {.name = "mask 5 skips index 5 only", .width = 3, .height = 2, .mask = 5,
         .expected = {1, 2, 0, 9, 4, 9, 6, 9, 9, 9, 9, 9}},
        {.name = "far outside copies nothing", .x = 100000, .y = -70000, .width = 3, .height = 2,
         .expected = std::vector<uint8_t>(12, 9), .fault = true},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image* source = createSizedImage(3, 2);
        Image* target = createSizedImage(4, 3);
        const uint8_t pixels[] = {1, 2, 0, 4, 5, 6};
        std::copy(std::begin(pixels), std::end(pixels), source->pixels);
        std::fill(target->pixels, target->pixels + 12, uint8_t{9});
        w().faults.clear();
        blitImage(target, c.x, c.y, source, c.srcX, c.srcY, c.width, c.height, c.mask);
        EXPECT_EQ(std::vector<uint8_t>(target->pixels, target->pixels + 12), c.expected);
        EXPECT_EQ(!w().faults.empty(), c.fault);
        destroyImage(source);
        destroyImage(target);
    }
}

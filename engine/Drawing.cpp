#include "engine/Drawing.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Pixels.h"

namespace {

constexpr int32_t kCellSize = 32;
constexpr int64_t kScreenWidth = 320;
constexpr int64_t kScreenHeight = 240;

// A block copy with mask 0: source pixels of colour index 0 leave the target
// as it was. Pixels that would fall outside either image are skipped.
void copyBlock(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height) {
    blitPixels(target, x, y, source, srcX, srcY, width, height, 0);
}

// The cell row or column stretched window row or column i shows, for
// i = first, first + 1, ..., stepped without a division per pixel. Cell
// column 0 is never used; below 32 pixels the cell shows unscaled (i + 1),
// from 32 on each cell column repeats extent / 32 times and the rest repeats
// column 31.
class StretchWalk {
public:
    StretchWalk(int32_t first, int32_t extent)
        : scaled_(extent >= kCellSize), repeat_(scaled_ ? extent / kCellSize : 1) {
        quotient_ = scaled_ ? first / repeat_ : first;
        remainder_ = scaled_ ? first % repeat_ : 0;
    }
    int32_t cell() const { return std::min(1 + quotient_, kCellSize - 1); }
    void next() {
        if (++remainder_ < repeat_) return;
        remainder_ = 0;
        if (quotient_ < kCellSize) ++quotient_;
    }

private:
    bool scaled_;
    int32_t repeat_;
    int32_t quotient_;
    int32_t remainder_;
};

// The background: window pixel (x + i, y + j) shows cell pixel (c(i), r(j)),
// tiled (i % 32, j % 32) or stretched, where cell pixels of index 0 and those
// outside the cell leave the window pixel as it was: pixel for pixel the
// engine's block copies, one per tile or, stretched, one per pixel. A window
// row depends only on its cell row: each distinct one is built once, and one
// without index 0 is copied whole.
void fillBackground(Image* window, int32_t x, int32_t y, const Image* cell, int32_t width, int32_t height, bool tiled) {
    const int32_t windowWidth = window->width;
    const int32_t cellWidth = cell->width;
    const int32_t cellHeight = cell->height;
    const Span columns = clipSpan(width, x, windowWidth, 0, INT32_MAX);
    const Span rows = clipSpan(height, y, window->height, 0, INT32_MAX);
    const int32_t count = columns.last - columns.first;
    if (count <= 0 || rows.first >= rows.last) return;
    const uint8_t* cellPixels = cell->pixels;
    const int32_t usableWidth = std::min(cellWidth, kCellSize);

    // A window row within one stretch of cell columns (unscaled below 32
    // pixels, or one tile) is copied straight from the cell row; the columns
    // past the cell's edge leave the window as it was.
    const int32_t firstColumn = tiled ? columns.first % kCellSize : columns.first + 1;
    if ((tiled || width < kCellSize) && firstColumn + count <= kCellSize) {
        const int32_t shown = std::clamp(usableWidth - firstColumn, 0, count);
        uint8_t* to = window->pixels + static_cast<size_t>(y + rows.first) * windowWidth + x + columns.first;
        StretchWalk stretchedRow(rows.first, height);
        for (int32_t j = rows.first; j < rows.last; ++j, to += windowWidth) {
            const int32_t cellRow = tiled ? j % kCellSize : stretchedRow.cell();
            stretchedRow.next();
            if (cellRow < cellHeight)
                copyRowMasked(to, cellPixels + static_cast<size_t>(cellRow) * cellWidth + firstColumn, shown, 0);
        }
        return;
    }

    // Stretched from 32 pixels on, cell column c fills window columns
    // (c - 1) * n .. c * n - 1 and column 31 the rest: the runs of the
    // visible columns, as offsets from the first. A run is written sixteen
    // (without SSE2 four) bytes at a time, each next one overwriting what the
    // last wrote past its end.
    struct Run {
        int32_t start;
        int32_t end;
        uint8_t cell;
    };
    Run runs[kCellSize];
    int32_t runCount = 0;
    if (!tiled && width >= kCellSize) {
        const int64_t repeat = width / kCellSize;
        for (int32_t c = 1; c < kCellSize; ++c) {
            const int64_t start = std::max<int64_t>((c - 1) * repeat, columns.first);
            const int64_t end = std::min<int64_t>(c == kCellSize - 1 ? width : c * repeat, columns.last);
            if (start < end)
                runs[runCount++] = {static_cast<int32_t>(start - columns.first),
                                    static_cast<int32_t>(end - columns.first), static_cast<uint8_t>(c)};
        }
    }

    // Built rows by cell row, with room for whole 32-pixel pieces and
    // four-byte runs past the end.
    // On the stack for a box as wide as the screen.
    const size_t stride = static_cast<size_t>(count) + kCellSize;
    uint8_t local[(kScreenWidth + kCellSize) * kCellSize];
    std::vector<uint8_t> wide;
    if (stride * kCellSize > sizeof local) wide.resize(stride * kCellSize);
    uint8_t* const builtRows = wide.empty() ? local : wide.data();
    enum : uint8_t { kUnbuilt, kOpaque, kWithHoles };
    uint8_t rowKind[kCellSize] = {};
    auto build = [&](int32_t cellRow) {
        uint8_t* pixels = builtRows + static_cast<size_t>(cellRow) * stride;
        // The cell row's 32 pixels twice over, index 0 past the cell's edge.
        uint8_t source[2 * kCellSize] = {};
        std::memcpy(source, cellPixels + static_cast<size_t>(cellRow) * cellWidth, static_cast<size_t>(usableWidth));
        if (tiled) {
            std::memcpy(source + kCellSize, source, kCellSize);
            const uint8_t* period = source + columns.first % kCellSize;
            for (int32_t k = 0; k < count; k += kCellSize) std::memcpy(pixels + k, period, kCellSize);
        } else if (width < kCellSize) {
            std::memcpy(pixels, source + columns.first + 1, static_cast<size_t>(count));
        } else {
            for (const Run& run : std::span(runs, static_cast<size_t>(runCount))) {
#if defined(__SSE2__)
                const __m128i lanes = _mm_set1_epi8(static_cast<char>(source[run.cell]));
                for (int32_t at = run.start; at < run.end; at += 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at), lanes);
#else
                const uint32_t word = source[run.cell] * 0x01010101u;
                for (int32_t at = run.start; at < run.end; at += 4) std::memcpy(pixels + at, &word, 4);
#endif
            }
        }
        const bool holes = std::memchr(pixels, 0, static_cast<size_t>(count)) != nullptr;
        rowKind[cellRow] = holes ? kWithHoles : kOpaque;
    };

    uint8_t* to = window->pixels + static_cast<size_t>(y + rows.first) * windowWidth + x + columns.first;
    StretchWalk stretchedRow(rows.first, height);
    int32_t tiledRow = rows.first % kCellSize;
    for (int32_t j = rows.first; j < rows.last; ++j, to += windowWidth) {
        const int32_t cellRow = tiled ? tiledRow : stretchedRow.cell();
        tiledRow = tiledRow == kCellSize - 1 ? 0 : tiledRow + 1;
        stretchedRow.next();
        if (cellRow >= cellHeight) continue;
        if (rowKind[cellRow] == kUnbuilt) build(cellRow);
        const uint8_t* pixels = builtRows + static_cast<size_t>(cellRow) * stride;
        if (rowKind[cellRow] == kOpaque)
            std::memcpy(to, pixels, static_cast<size_t>(count));
        else
            copyRowMasked(to, pixels, count, 0);
    }
}

// The frame: the top and bottom edges of 16x8 pieces from x + 8 to
// x + width - 8 (the last cut), the left and right edges of 8x16 pieces from
// y + 8 to y + height - 8, then the four 8x8 corners; index 0 leaves the
// window as it was. Pieces of one edge never overlap, so edge by edge and row
// by row gives the pixels of the engine's copies piece by piece.
void drawFrame(Image* window, int32_t x, int32_t y, const Image* block, int32_t width, int32_t height) {
    const int64_t windowWidth = window->width, windowHeight = window->height;
    uint8_t edgeRow[kScreenWidth + 16];
    const bool direct = block->width >= 2 * kCellSize && block->height >= kCellSize && windowWidth <= kScreenWidth;
    if (direct && width > 16) {
        // The visible columns of the edges, and the piece column the first shows.
        const int64_t first = std::max<int64_t>(int64_t{x} + 8, 0);
        const int64_t last = std::min<int64_t>(int64_t{x} + width - 8, windowWidth);
        const auto count = static_cast<int32_t>(std::max<int64_t>(last - first, 0));
        const auto phase = static_cast<int32_t>((first - (int64_t{x} + 8)) % 16);
        for (int32_t sourceTop : {0, 24}) {
            const int64_t top = sourceTop == 0 ? int64_t{y} : int64_t{y} + height - 8;
            for (int32_t r = 0; r < 8 && count > 0; ++r) {
                if (top + r < 0 || top + r >= windowHeight) continue;
                const uint8_t* piece = block->pixels + static_cast<size_t>(sourceTop + r) * block->width + 40;
                uint8_t twice[32];
                std::memcpy(twice, piece, 16);
                std::memcpy(twice + 16, piece, 16);
                for (int32_t k = 0; k < count; k += 16) std::memcpy(edgeRow + k, twice + phase, 16);
                copyRowMasked(window->pixels + (top + r) * windowWidth + first, edgeRow, count, 0);
            }
        }
    } else if (width > 16) {
        for (int32_t at = 8; at < width - 8; at += 16) {
            const int32_t pieceWidth = std::min(16, width - 8 - at);
            copyBlock(window, x + at, y, block, 40, 0, pieceWidth, 8);
            copyBlock(window, x + at, y + height - 8, block, 40, 24, pieceWidth, 8);
        }
    }
    if (direct && height > 16) {
        const int64_t first = std::max<int64_t>(int64_t{y} + 8, 0);
        const int64_t last = std::min<int64_t>(int64_t{y} + height - 8, windowHeight);
        // Each side's visible columns of its eight, and where they start in
        // the window row and in the piece row.
        struct Side {
            int64_t windowColumn;
            int32_t pieceColumn;
            int32_t count;
        };
        Side sides[2] = {};
        const int64_t sideAt[2] = {x, int64_t{x} + width - 8};
        const int32_t sideSource[2] = {32, 56};
        for (int32_t k = 0; k < 2; ++k) {
            const int64_t from = std::max<int64_t>(sideAt[k], 0), to = std::min<int64_t>(sideAt[k] + 8, windowWidth);
            if (from < to)
                sides[k] = {from, static_cast<int32_t>(sideSource[k] + (from - sideAt[k])),
                            static_cast<int32_t>(to - from)};
        }
        auto pieceRow = static_cast<int32_t>(8 + (first - (int64_t{y} + 8)) % 16);
        for (int64_t row = first; row < last; ++row) {
            const uint8_t* pieces = block->pixels + static_cast<size_t>(pieceRow) * block->width;
            uint8_t* windowRow = window->pixels + row * windowWidth;
            for (const Side& side : sides)
                if (side.count > 0)
                    copyRowMasked(windowRow + side.windowColumn, pieces + side.pieceColumn, side.count, 0);
            pieceRow = pieceRow == 23 ? 8 : pieceRow + 1;
        }
    } else if (height > 16) {
        for (int32_t at = 8; at < height - 8; at += 16) {
            const int32_t pieceHeight = std::min(16, height - 8 - at);
            copyBlock(window, x, y + at, block, 32, 8, 8, pieceHeight);
            copyBlock(window, x + width - 8, y + at, block, 56, 8, 8, pieceHeight);
        }
    }
    copyBlock(window, x, y, block, 32, 0, 8, 8);
    copyBlock(window, x + width - 8, y, block, 56, 0, 8, 8);
    copyBlock(window, x, y + height - 8, block, 32, 24, 8, 8);
    copyBlock(window, x + width - 8, y + height - 8, block, 56, 24, 8, 8);
}

}  // namespace

DrawingImages& drawingImages() { return engineState().drawing; }

void makeWindowImage() { drawingImages().windowImage = makeMaskedImage(320, 240, 255); }
void makeMirrorScratchImage() { drawingImages().mirrorScratchImage = makeMaskedImage(0, 0, 255); }
void releaseMirrorScratchImage() { destroyImage(drawingImages().mirrorScratchImage); }
void releaseWindowImage() { destroyImage(drawingImages().windowImage); }

Image* makeMaskedImage(int32_t width, int32_t height) {
    Image* image = width > 0 ? createSizedImage(width, height) : createImage();
    if (image != nullptr) image->useMask = 1;
    return image;
}

Image* makeMaskedImage(int32_t width, int32_t height, int32_t alpha) {
    Image* image = makeMaskedImage(width, height);
    if (image != nullptr) image->alpha = alpha;
    return image;
}

Image* makePictureImage(int32_t width, int32_t height, int32_t alpha, const std::string& picture) {
    Image* image = makeMaskedImage(width, height, alpha);
    loadImage(image, picture, false, false);
    return image;
}

int32_t alphaOf(const Image* image) { return image != nullptr ? image->alpha : 0; }

void fadeAlphaOut(Image* image, int32_t step) {
    if (image != nullptr) image->alpha = std::max(0, saturated(int64_t{image->alpha} - step));
}

void fadeAlphaIn(Image* image, int32_t target, int32_t step) {
    if (image == nullptr || image->alpha >= target) return;
    image->alpha = static_cast<int32_t>(std::min<int64_t>(int64_t{image->alpha} + step, target));
}

void drawText(Image* image, int32_t x, int32_t y, const std::string& text, int32_t colour) {
    SystemGraphic* graphic = systemGraphic();
    if (!imageUsable(image) || graphic == nullptr) return;
    HostText* hostText = makeHostText(text);
    hostDrawText(graphic, image, x, y, hostText, colour);
    releaseHostText(hostText);
}

// Writes the pixels directly; the result is pixel for pixel that of the
// engine's block copies (one per tile, per frame piece and, stretched, per
// pixel), which cost a call into the engine each.
void drawWindowBox(int32_t width, int32_t height, int32_t x, int32_t y, uint8_t withFrame) {
    Image* window = drawingImages().windowImage;
    const SystemGraphic* graphic = systemGraphic();
    if (!imageUsable(window) || graphic == nullptr || !imageUsable(graphic->image)) return;
    const Image* parts = graphic->image;
    useSystemPalette(window);
    if (width > 0 && height > 0) {
        fillBackground(window, x, y, parts, width, height, graphic->tiledBackground != 0);
    }
    if (withFrame != 0) drawFrame(window, x, y, parts, width, height);
}

void drawPartyFace(Image* image, int32_t partySlot) {
    const Party* members = party();
    if (!imageUsable(image) || members == nullptr || partySlot < 0 || partySlot >= kPartySlots) return;
    const Image* face = members->faceImages[partySlot];
    if (!imageUsable(face)) return;
    setImagePalette(image, face->palette);
    // A face or image smaller than 48x48 gives only the part that fits.
    const int32_t width = std::min({48, face->width, image->width});
    const int32_t height = std::min({48, face->height, image->height});
    blitImage(image, 0, 0, face, 0, 0, width, height, 0);
}

void mirrorImageHorizontally(Image* image) {
    Image* scratch = drawingImages().mirrorScratchImage;
    if (!imageUsable(image) || scratch == nullptr) return;
    const int32_t width = image->width;
    const int32_t height = image->height;
    clearImage(scratch);
    initImage(scratch, width, height);
    setImagePalette(scratch, image->palette);
    for (int32_t x = 0; x < width; ++x) blitImage(scratch, x, 0, image, width - 1 - x, 0, 1, height, 0);
    copyImage(image, scratch);
}

void drawOnScreen(int64_t x, int64_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height) {
    if (!imageUsable(image)) return;
    const int64_t w = width == -1 ? image->width : width;
    const int64_t h = height == -1 ? image->height : height;
    if (x >= kScreenWidth || y >= kScreenHeight || x + w <= 0 || y + h <= 0) return;
    drawToScreen(screenCanvas(), static_cast<int32_t>(x), static_cast<int32_t>(y), image, srcX, srcY, width, height);
}

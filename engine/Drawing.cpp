#include "engine/Drawing.h"

#include <algorithm>
#include <vector>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Pixels.h"

namespace {

constexpr int32_t kCellSize = 32;

// Cell column (row) shown at window column (row) i of a stretched background
// that is extent pixels wide (high). Cell column 0 is never used; below 32
// pixels the cell shows unscaled, from 32 on each cell column repeats
// extent / 32 times and the rest repeats column 31.
int32_t stretchedCellIndex(int32_t i, int32_t extent) {
    if (extent < kCellSize) return i + 1;
    const int32_t repeat = extent / kCellSize;  // at least 1 here
    return std::min(1 + i / repeat, kCellSize - 1);
}

// A block copy with mask 0: source pixels of colour index 0 leave the target
// as it was. Pixels that would fall outside either image are skipped.
void copyBlock(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height) {
    blitPixels(target, x, y, source, srcX, srcY, width, height, 0);
}

void tileBackground(Image* window, int32_t x, int32_t y, const Image* cell, int32_t width, int32_t height) {
    for (int32_t top = 0; top < height; top += kCellSize)
        for (int32_t left = 0; left < width; left += kCellSize)
            copyBlock(window, x + left, y + top, cell, 0, 0, std::min(kCellSize, width - left),
                      std::min(kCellSize, height - top));
}

// Every window pixel takes its stretched cell pixel, as width x height
// single-pixel copies would.
void stretchBackground(Image* window, int32_t x, int32_t y, const Image* cell, int32_t width, int32_t height) {
    const Span columns = clipSpan(width, x, window->width, 0, INT32_MAX);
    const Span rows = clipSpan(height, y, window->height, 0, INT32_MAX);
    std::vector<int32_t> cellColumn;
    cellColumn.reserve(static_cast<size_t>(columns.last - columns.first));
    for (int32_t i = columns.first; i < columns.last; ++i) cellColumn.push_back(stretchedCellIndex(i, width));
    for (int32_t j = rows.first; j < rows.last; ++j) {
        const int32_t cellRow = stretchedCellIndex(j, height);
        if (cellRow >= cell->height) continue;
        const uint8_t* from = cell->pixels + static_cast<size_t>(cellRow) * cell->width;
        uint8_t* to = window->pixels + static_cast<size_t>(y + j) * window->width + x;
        for (int32_t i = columns.first; i < columns.last; ++i) {
            const int32_t c = cellColumn[static_cast<size_t>(i - columns.first)];
            const uint8_t index = c < cell->width ? from[c] : 0;
            to[i] = index != 0 ? index : to[i];
        }
    }
}

void drawFrame(Image* window, int32_t x, int32_t y, const Image* block, int32_t width, int32_t height) {
    if (width > 16)
        for (int32_t at = 8; at < width - 8; at += 16) {
            const int32_t pieceWidth = std::min(16, width - 8 - at);
            copyBlock(window, x + at, y, block, 40, 0, pieceWidth, 8);
            copyBlock(window, x + at, y + height - 8, block, 40, 24, pieceWidth, 8);
        }
    if (height > 16)
        for (int32_t at = 8; at < height - 8; at += 16) {
            const int32_t pieceHeight = std::min(16, height - 8 - at);
            copyBlock(window, x, y + at, block, 32, 8, 8, pieceHeight);
            copyBlock(window, x + width - 8, y + at, block, 56, 8, 8, pieceHeight);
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
        if (graphic->tiledBackground != 0)
            tileBackground(window, x, y, parts, width, height);
        else
            stretchBackground(window, x, y, parts, width, height);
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

// The window box as the engine's block copies draw it, one copy per tile, per
// frame piece and, for a stretched background, per pixel. The module writes
// the pixels directly; the tests hold it to this sequence and the benchmark
// measures both.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/Module.h"
#include "engine/Engine.h"

// Copies a window box from the system graphic into the window image: background first, then the
// frame edges, then the corners. For a stretched background, each target pixel is mapped to a
// source column or row: an extent of 100 gives steps of 3, so pixel 50 reads 17, and pixels from
// 90 on stay at 31. Below 32 the step would be 0 and the division would fail, so pixel i reads i +
// 1 instead.
inline int32_t stretchedCellByBlocks(int32_t i, int32_t extent) {
    if (extent < 32) return i + 1;
    return std::min(1 + i / (extent / 32), 31);
}

inline void drawWindowBoxByBlocks(int32_t width, int32_t height, int32_t x, int32_t y, uint8_t withFrame) {
    Image* window = drawingImages().windowImage;
    const SystemGraphic* graphic = systemGraphic();
    if (!imageUsable(window) || graphic == nullptr || !imageUsable(graphic->image)) return;
    const Image* parts = graphic->image;
    useSystemPalette(window);
    // An empty width or height skips only the background; the frame code below still runs.
    if (width > 0 && height > 0) {
        if (graphic->tiledBackground != 0) {
            // The last tile in each direction is cut to what remains: a width of 40 takes 32
            // pixels, then 8.
            for (int32_t b = 0; 32 * b < height; ++b)
                for (int32_t a = 0; 32 * a < width; ++a)
                    blitImage(window, x + 32 * a, y + 32 * b, parts, 0, 0, std::min(32, width - 32 * a),
                              std::min(32, height - 32 * b), 0);
        } else {
            for (int32_t j = 0; j < height; ++j)
                for (int32_t i = 0; i < width; ++i)
                    blitImage(window, x + i, y + j, parts, stretchedCellByBlocks(i, width),
                              stretchedCellByBlocks(j, height), 1, 1, 0);
        }
    }
    if (withFrame == 0) return;
    if (width > 16)
        for (int32_t k = 0; 8 + 16 * k < width - 8; ++k) {
            // The last piece stops where the right corner begins: at width 40 the pieces start at
            // 8 and 24 and are 16 and 8 wide.
            const int32_t pieceWidth = std::min(16, width - 8 - (8 + 16 * k));
            blitImage(window, x + 8 + 16 * k, y, parts, 40, 0, pieceWidth, 8, 0);
            blitImage(window, x + 8 + 16 * k, y + height - 8, parts, 40, 24, pieceWidth, 8, 0);
        }
    if (height > 16)
        for (int32_t k = 0; 8 + 16 * k < height - 8; ++k) {
            const int32_t pieceHeight = std::min(16, height - 8 - (8 + 16 * k));
            blitImage(window, x, y + 8 + 16 * k, parts, 32, 8, 8, pieceHeight, 0);
            blitImage(window, x + width - 8, y + 8 + 16 * k, parts, 56, 8, 8, pieceHeight, 0);
        }
    // The corners are drawn at any size; when the box is narrower or lower than 16, they overlap.
    blitImage(window, x, y, parts, 32, 0, 8, 8, 0);
    blitImage(window, x + width - 8, y, parts, 56, 0, 8, 8, 0);
    blitImage(window, x, y + height - 8, parts, 32, 24, 8, 8, 0);
    blitImage(window, x + width - 8, y + height - 8, parts, 56, 24, 8, 8, 0);
}

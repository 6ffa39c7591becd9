// Pixel operations on the engine's images that both bindings of the engine
// door (the stand-in and the Windows binding) and the drawing helpers share,
// so that the two engines the module runs on copy and clip alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Records.h"

// The part [first, last) of 0..count - 1 whose positions at + k lie inside
// 0..limit - 1 for both offsets.
struct Span {
    int32_t first;
    int32_t last;
};
inline Span clipSpan(int32_t count, int32_t targetAt, int32_t targetLimit, int32_t sourceAt, int32_t sourceLimit) {
    const int64_t first = std::max<int64_t>({0, -int64_t{targetAt}, -int64_t{sourceAt}});
    const int64_t last =
        std::min<int64_t>({count, int64_t{targetLimit} - targetAt, int64_t{sourceLimit} - sourceAt});
    return {static_cast<int32_t>(first), static_cast<int32_t>(std::max(first, last))};
}

inline bool hasPixels(const Image* image) { return image != nullptr && image->pixels != nullptr; }

// The copy mask that copies every pixel.
constexpr int32_t kCopyEveryPixel = 20;

// Whether a width x height block lies wholly inside both images.
inline bool blockInside(const Image& target, int32_t x, int32_t y, const Image& source, int32_t srcX, int32_t srcY,
                        int32_t width, int32_t height) {
    return srcX >= 0 && srcY >= 0 && int64_t{srcX} + width <= source.width && int64_t{srcY} + height <= source.height &&
           x >= 0 && y >= 0 && int64_t{x} + width <= target.width && int64_t{y} + height <= target.height;
}

// Copies the width x height block of the source at (srcX, srcY) to (x, y) of
// the target; a width or height of -1 means the whole source. Source pixels
// of colour index mask are not copied (mask 20 copies every pixel), and
// pixels that would fall outside either image are skipped.
inline void blitPixels(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY,
                       int32_t width, int32_t height, int32_t mask) {
    if (!hasPixels(target) || !hasPixels(source)) return;
    if (width == -1) width = source->width;
    if (height == -1) height = source->height;
    const Span columns = clipSpan(width, x, target->width, srcX, source->width);
    const Span rows = clipSpan(height, y, target->height, srcY, source->height);
    if (columns.first >= columns.last) return;
    const bool masked = mask != kCopyEveryPixel && mask >= 0 && mask <= 255;
    const auto skipped = static_cast<uint8_t>(mask);
    for (int32_t j = rows.first; j < rows.last; ++j) {
        const uint8_t* from = source->pixels + static_cast<size_t>(srcY + j) * source->width + srcX;
        uint8_t* to = target->pixels + static_cast<size_t>(y + j) * target->width + x;
        if (masked) {
            for (int32_t i = columns.first; i < columns.last; ++i) to[i] = from[i] != skipped ? from[i] : to[i];
        } else {
            for (int32_t i = columns.first; i < columns.last; ++i) to[i] = from[i];
        }
    }
}

// Every pixel becomes colour index 0.
inline void clearPixels(Image* image) {
    if (hasPixels(image)) std::memset(image->pixels, 0, static_cast<size_t>(image->width) * image->height);
}

inline void copyPalette(Image* image, const uint32_t* palette) {
    if (image != nullptr && palette != nullptr) std::memcpy(image->palette, palette, sizeof image->palette);
}

// Makes an image that already has the source's size an exact copy of it:
// pixels, palette, flags and colour records.
inline void copyImageContent(Image* image, const Image* source) {
    if (hasPixels(image) && hasPixels(source) && image->width == source->width && image->height == source->height)
        std::memcpy(image->pixels, source->pixels, static_cast<size_t>(source->width) * source->height);
    copyPalette(image, source->palette);
    image->useMask = source->useMask;
    image->alpha = source->alpha;
    image->loaderFlag = source->loaderFlag;
    if (image->tone != nullptr && source->tone != nullptr) *image->tone = *source->tone;
    if (image->secondTone != nullptr && source->secondTone != nullptr) *image->secondTone = *source->secondTone;
}

// Pixel operations on the engine's images that both bindings of the engine
// door (the stand-in and the Windows binding) and the drawing helpers share,
// so that the two engines the module runs on copy and clip alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies a row of count pixels except those of colour index skipped, which
// leave the target as it was: (hole & target) | (~hole & source), sixteen,
// eight and four pixels at a time where the target has SSE2.
inline void copyRowMasked(uint8_t* to, const uint8_t* from, int32_t count, uint8_t skipped) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i skippedLanes = _mm_set1_epi8(static_cast<char>(skipped));
    for (; i + 16 <= count; i += 16) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i hole = _mm_cmpeq_epi8(source, skippedLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(hole, target), _mm_andnot_si128(hole, source)));
    }
    if (i + 8 <= count) {
        const __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
        const __m128i target = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to + i));
        const __m128i hole = _mm_cmpeq_epi8(source, skippedLanes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(hole, target), _mm_andnot_si128(hole, source)));
        i += 8;
    }
    if (i + 4 <= count) {
        int32_t source, target;
        std::memcpy(&source, from + i, 4);
        std::memcpy(&target, to + i, 4);
        const __m128i sourceLanes = _mm_cvtsi32_si128(source), targetLanes = _mm_cvtsi32_si128(target);
        const __m128i hole = _mm_cmpeq_epi8(sourceLanes, skippedLanes);
        const int32_t merged = _mm_cvtsi128_si32(
            _mm_or_si128(_mm_and_si128(hole, targetLanes), _mm_andnot_si128(hole, sourceLanes)));
        std::memcpy(to + i, &merged, 4);
        i += 4;
    }
#endif
    for (; i < count; ++i)
        if (from[i] != skipped) to[i] = from[i];
}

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
    const int32_t count = columns.last - columns.first;
    const size_t sourceWidth = static_cast<size_t>(source->width), targetWidth = static_cast<size_t>(target->width);
    // An image copied onto itself goes pixel by pixel, rows top down, each
    // from left to right, as the engine's copy does.
    const uint8_t* sourceEnd = source->pixels + sourceWidth * static_cast<size_t>(source->height);
    const uint8_t* targetEnd = target->pixels + targetWidth * static_cast<size_t>(target->height);
    const bool overlapping = source->pixels < targetEnd && target->pixels < sourceEnd;
    for (int32_t j = rows.first; j < rows.last; ++j) {
        const uint8_t* from = source->pixels + static_cast<size_t>(srcY + j) * sourceWidth + (srcX + columns.first);
        uint8_t* to = target->pixels + static_cast<size_t>(y + j) * targetWidth + (x + columns.first);
        if (overlapping) {
            for (int32_t i = 0; i < count; ++i)
                if (!masked || from[i] != skipped) to[i] = from[i];
        } else if (masked) {
            copyRowMasked(to, from, count, skipped);
        } else {
            std::memcpy(to, from, static_cast<size_t>(count));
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

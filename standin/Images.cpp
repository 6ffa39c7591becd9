// The stand-in's images: 8-bit palette pixels, picture loading from PNG
// files, block copies, text with a bitmap console font, and drawing onto the
// 320x240 16-bit screen canvas.
#include <emmintrin.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "engine/Host.h"
#include "engine/Pixels.h"
#include "standin/StandIn.h"

using standin::Picture;
using standin::traceLine;
using standin::world;

namespace {

// The record is allocated with calloc because destroyImage gives it back with free. All four
// values start at 100.
ColorRecord* neutralTone() {
    auto* tone = static_cast<ColorRecord*>(std::calloc(1, sizeof(ColorRecord)));
    tone->red = tone->green = tone->blue = tone->saturation = 100;
    return tone;
}

// Replaces the buffer without carrying anything over: the old pixels are freed first and the new
// ones are all index 0. A negative side counts as 0, and an image with a zero side has null
// pixels, so width * height tells how many bytes the buffer has. The palette is left alone.
void setPixels(Image* image, int32_t width, int32_t height) {
    std::free(image->pixels);
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    image->pixels = count > 0 ? static_cast<uint8_t*>(std::calloc(count, 1)) : nullptr;
}

// Naming an image can change state: imageId gives an image its number the first time it is asked
// for.
std::string name(const Image* image) { return "image#" + std::to_string(standin::imageId(image)); }

// ---- PNG --------------------------------------------------------------------

bool readIndexedPng(const std::string& path, Picture& picture) {
    // Accepts palette PNGs only; a file of another colour type gives false, as does one that
    // libpng rejects. On false the picture may be partly filled, so callers must go by the result
    // and not by the picture.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero. The
    // block is skipped, ok is still false, and the release code below runs on both routes.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
            // Indexes of 1, 2 or 4 bits are spread to one byte each, as the rest of the code takes
            // a pixel to be one byte. The request has to come before png_read_update_info, which
            // puts it into effect for the rows.
            if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
            png_read_update_info(png, info);
            picture.width = static_cast<int>(png_get_image_width(png, info));
            picture.height = static_cast<int>(png_get_image_height(png, info));
            picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
            std::vector<png_bytep> rows(picture.height);
            // The rows are pointers into one block without padding, so pixel (x, y) is at y *
            // width + x.
            for (int y = 0; y < picture.height; ++y) rows[y] = &picture.pixels[static_cast<size_t>(y) * picture.width];
            png_read_image(png, rows.data());
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            // The palette has 256 entries whatever the file holds, the absent ones 0. An index
            // beyond the file's own palette thus still finds an entry.
            picture.palette.assign(256, 0);
            // Each entry is packed as 0xRRGGBB: red 255, green 128, blue 0 becomes 0xff8000.
            for (int i = 0; i < count && i < 256; ++i)
                picture.palette[i] = (uint32_t(colours[i].red) << 16) | (uint32_t(colours[i].green) << 8) |
                                     colours[i].blue;
            ok = true;
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return ok;
}

// Writes both palette and RGB files. The data must hold width * height * channels bytes with no
// padding between rows, and a palette is passed only with the palette colour type.
bool writePng(const std::string& path, int width, int height, int colourType, int channels,
              const std::vector<uint8_t>& data, const std::vector<uint32_t>* palette) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colours;
        if (palette != nullptr) {
            // Takes the 0xRRGGBB entries apart again, the reverse of the packing in
            // readIndexedPng.
            for (uint32_t c : *palette)
                colours.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        }
        png_write_info(png, info);
        // Row y begins at y * width * channels: with 320 RGB pixels a row, row 2 starts at byte
        // 1920.
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(&data[static_cast<size_t>(y) * width * channels]));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    return ok;
}

// A file's time of last change, size and inode number; false when there is
// no such file.
struct FileState {
    int64_t seconds = 0, nanoseconds = 0, size = 0;
    // Stays 0 on Windows, where the comparison in decodedPicture then rests on time and size
    // alone.
    uint64_t inode = 0;
};
bool fileState(const std::string& path, FileState& state) {
#ifdef _WIN32
    // Windows's stat gives whole seconds; its own call gives 100 ns steps (and
    // no inode number).
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    const uint64_t ticks = uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    // A tick is 100 ns, so ten million make a second: 25000003 ticks are 2 seconds and 500000300
    // ns. Windows counts from another epoch than stat does, which does no harm as the times are
    // only compared for equality.
    state.seconds = int64_t(ticks / 10000000);
    state.nanoseconds = int64_t(ticks % 10000000) * 100;
    state.size = int64_t(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    state.seconds = status.st_mtim.tv_sec;
    state.nanoseconds = status.st_mtim.tv_nsec;
    state.size = status.st_size;
    state.inode = status.st_ino;
#endif
    return true;
}

// Each picture file is decoded once for the run and kept by path; a file
// changed on disk (its time, size or inode) is decoded anew.
const Picture* decodedPicture(const std::string& path) {
    // The result points into the kept entry, so a later call for the same path that decodes anew
    // replaces what an earlier pointer shows. The file's state is taken before the decoding: a
    // change made in between differs from the kept state and is noticed by the next call.
    FileState status;
    // A file that has gone gives null even when an earlier decoding of it is still kept.
    if (!fileState(path, status)) return nullptr;
    standin::DecodedPicture& kept = world().pictures[path];
    const bool same = kept.decoded && kept.modified == status.seconds &&
                      kept.modifiedNanoseconds == status.nanoseconds && kept.size == status.size &&
                      kept.inode == status.inode;
    if (!same) {
        // The whole entry is reset first, so nothing of the earlier picture remains if the new
        // decoding fails.
        kept = {};
        kept.modified = status.seconds;
        kept.modifiedNanoseconds = status.nanoseconds;
        kept.size = status.size;
        kept.inode = status.inode;
        // A failure is kept as well: the entry counts as decoded but not readable, and the file is
        // not parsed again until it changes on disk.
        kept.readable = readIndexedPng(path, kept.picture);
        kept.decoded = true;
    }
    return kept.readable ? &kept.picture : nullptr;
}

// ---- font -------------------------------------------------------------------
// A PSF2 console font of 6x12 glyphs; the text routine advances 6 pixels a
// character.
struct Font {
    // While this is false, glyphBit draws boxes and does not look at the glyph data.
    bool loaded = false;
    int width = 6, height = 12, bytesPerRow = 1;
    // The bitmaps of all glyphs one after another, each height * bytesPerRow bytes, top row first.
    std::vector<uint8_t> glyphs;
    // From a character's code point to the number of its glyph; several code points may share one
    // glyph.
    std::map<uint32_t, int> glyphOf;
};

// Takes the first candidate that opens, has the expected header and holds all its glyphs; the
// others are passed over. If none does, the font is returned with loaded still false.
Font loadFont() {
    Font font;
    const char* candidates[] = {"/usr/share/consolefonts/Lat15-Terminus12x6.psf.gz",
                                "/usr/share/consolefonts/Uni2-Terminus12x6.psf.gz"};
    for (const char* path : candidates) {
        gzFile file = gzopen(path, "rb");
        if (file == nullptr) continue;
        std::vector<uint8_t> data;
        uint8_t buffer[4096];
        int n;
        while ((n = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
        gzclose(file);
        // Reads a little-endian 32-bit value byte by byte, whatever the alignment. It checks no
        // bounds, so the size test below has to come first in its condition.
        auto u32 = [&](size_t at) {
            return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                   uint32_t(data[at + 3]) << 24;
        };
        if (data.size() < 32 || u32(0) != 0x864ab572u) continue;
        // The header gives its own length, and the glyphs start there and not at a fixed 32. The
        // flags tell whether a Unicode table follows the glyphs.
        const uint32_t header = u32(8), flags = u32(12), count = u32(16), size = u32(20);
        font.height = static_cast<int>(u32(24));
        font.width = static_cast<int>(u32(28));
        // Rows are padded to whole bytes: 6 pixels take one byte, 9 would take two.
        font.bytesPerRow = (font.width + 7) / 8;
        if (data.size() < header + count * size) continue;
        font.glyphs.assign(data.begin() + header, data.begin() + header + count * size);
        size_t at = header + count * size;
        // The table behind the glyphs has one entry per glyph, in glyph order: UTF-8 characters,
        // then perhaps sequences each led by 0xfe, closed by 0xff. Losing count of the 0xff bytes
        // would shift every later glyph to the wrong characters.
        for (uint32_t glyph = 0; glyph < count && (flags & 1) && at < data.size(); ++glyph) {
            while (at < data.size() && data[at] != 0xff) {
                if (data[at] == 0xfe) {  // sequences: skip to the glyph's end
                    while (at < data.size() && data[at] != 0xff) ++at;
                    break;
                }
                uint32_t cp = data[at];
                // The lead byte tells how many bytes follow, and the mask strips its length bits.
                // For 0xc3 0xa9, extra is 1 and 0xc3 & 0x1f is 3; then (3 << 6) | 0x29 gives 0xe9.
                int extra = cp >= 0xf0 ? 3 : cp >= 0xe0 ? 2 : cp >= 0xc0 ? 1 : 0;
                if (extra > 0) cp &= (0x3f >> extra);
                ++at;
                for (int i = 0; i < extra && at < data.size(); ++i) cp = (cp << 6) | (data[at++] & 0x3f);
                // emplace leaves an existing entry alone, so the first glyph that claims a
                // character keeps it.
                font.glyphOf.emplace(cp, static_cast<int>(glyph));
            }
            // Steps over the 0xff that closes this glyph's entry.
            ++at;
        }
        // Without a table the glyph's number is itself the character code.
        if (!(flags & 1))
            for (uint32_t i = 0; i < count; ++i) font.glyphOf.emplace(i, static_cast<int>(i));
        font.loaded = true;
        break;
    }
    return font;
}

const Font& font() {
    // Read on the first call and kept for the rest of the run, with or without success.
    static const Font loaded = loadFont();
    return loaded;
}

// Whether pixel (px, py) of the 6x12 cell of the character is set: the
// font's glyph, or a box for a character the font lacks (or without a font).
bool glyphBit(const Font& f, unsigned char ch, int px, int py) {
    // The byte is looked up as a code point, so bytes from 128 up find the Latin-1 characters of
    // the same number.
    auto it = f.glyphOf.find(ch);
    // The box is solid, columns 1 to 4 of rows 3 to 9; a space that has no glyph stays blank.
    if (!f.loaded || it == f.glyphOf.end()) return ch != ' ' && px > 0 && px < 5 && py > 2 && py < 10;
    const size_t size = static_cast<size_t>(f.bytesPerRow) * f.height;
    // In a 6x12 font a glyph has 12 bytes, so row 3 of glyph 65 is byte 65 * 12 + 3 = 783. The
    // leftmost pixel is the highest bit of its byte.
    const size_t at = it->second * size + py * f.bytesPerRow + px / 8;
    return at < f.glyphs.size() && ((f.glyphs[at] >> (7 - px % 8)) & 1) != 0;
}

// The 6x12 cells of the 256 characters, plain and as a "$" escape (a framed
// box with the letter inside), one bit per pixel (bit px of row py).
struct GlyphTable {
    // Here bit 0 is the leftmost pixel, the reverse of the font's own order, so that drawGlyph can
    // shift by px directly.
    uint8_t plain[256][12];
    uint8_t symbol[256][12];
};

GlyphTable buildGlyphTable(const Font& f) {
    GlyphTable table{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 6; ++px) {
                const bool glyph = glyphBit(f, ch, px, py);
                // The frame covers rows 1 to 10 and the full width; rows 0 and 11 stay empty,
                // which keeps a gap between lines of text.
                bool framed = (py == 1 || py == 10 || px == 0 || px == 5) && py > 0 && py < 11;
                // Inside the frame only columns 1 to 4 of rows 2 to 9 are left for the letter;
                // whatever part of the glyph lies outside them is cut off.
                if (!framed && py > 1 && py < 10) framed = glyph;
                table.plain[c][py] |= static_cast<uint8_t>(glyph ? 1 << px : 0);
                table.symbol[c][py] |= static_cast<uint8_t>(framed ? 1 << px : 0);
            }
    }
    return table;
}

const GlyphTable& glyphs() {
    // Built once from the font, so that drawing a cell needs no map lookups.
    static const GlyphTable table = buildGlyphTable(font());
    return table;
}

// Byte masks of four pixels by their bits: byte k is 0xff when bit k is set.
constexpr std::array<uint32_t, 16> kNibbleMasks = [] {
    // Bits 0b0101 give 0x00ff00ff. The lowest byte comes first in memory on the little-endian
    // processors that this SSE2 code runs on, so bit 0 masks the leftmost of the four pixels.
    std::array<uint32_t, 16> masks{};
    for (uint32_t bits = 0; bits < 16; ++bits)
        for (uint32_t k = 0; k < 4; ++k)
            if ((bits >> k & 1) != 0) masks[bits] |= 0xffu << (8 * k);
    return masks;
}();

// Draws one 6x12 cell row by row; pixels outside the image are skipped.
void drawGlyph(Image* image, int64_t x, int32_t y, unsigned char c, bool symbol, const uint8_t* rowColours) {
    const uint8_t* rows = symbol ? glyphs().symbol[c] : glyphs().plain[c];
    const int64_t width = image->width, height = image->height;
    // The sums are made in 64 bits, as y + 12 could overflow 32 bits for a far-off position.
    if (x >= 0 && x + 6 <= width && y >= 0 && int64_t{y} + 12 <= height) {
        // Wholly inside: each row's six pixels as a four- and a two-byte word.
        uint8_t* row = image->pixels + int64_t{y} * width + x;
        for (int py = 0; py < 12; ++py, row += width) {
            if (rows[py] == 0) continue;
            // Multiplying repeats the index in all four bytes: 0x07 becomes 0x07070707.
            const uint32_t colour = rowColours[py] * 0x01010101u;
            const uint32_t lowMask = kNibbleMasks[rows[py] & 15];
            // A row has only bits 0 to 5, so the upper part is at most 3 and its mask fits in the
            // low two bytes; the cast loses nothing.
            const auto highMask = static_cast<uint16_t>(kNibbleMasks[rows[py] >> 4]);
            uint32_t low;
            uint16_t high;
            // Four bytes and two make exactly the cell's six pixels, so nothing right of the cell
            // is read or written, even at the buffer's end. memcpy is used because the row may
            // start at any address.
            std::memcpy(&low, row, 4);
            std::memcpy(&high, row + 4, 2);
            low = (low & ~lowMask) | (colour & lowMask);
            high = static_cast<uint16_t>((high & ~highMask) | (colour & highMask));
            std::memcpy(row, &low, 4);
            std::memcpy(row + 4, &high, 2);
        }
        return;
    }
    // The cell is partly or wholly outside, so each pixel is tested: at x = -2 the cell's columns
    // 2 to 5 land in image columns 0 to 3.
    for (int py = 0; py < 12; ++py) {
        const int64_t ty = static_cast<int64_t>(y) + py;
        if (rows[py] == 0 || ty < 0 || ty >= height) continue;
        uint8_t* row = image->pixels + ty * width;
        for (int px = 0; px < 6; ++px) {
            const int64_t tx = x + px;
            if ((rows[py] >> px & 1) != 0 && tx >= 0 && tx < width) row[tx] = rowColours[py];
        }
    }
}

}  // namespace

namespace standin {

// Null is 0. An image keeps its number until destroyImage removes the entry, and a number is not
// given twice while nextImageId only moves on here.
int imageId(const Image* image) {
    if (image == nullptr) return 0;
    // emplace changes nothing when the image already has a number, so the counter may advance only
    // when an entry was added.
    auto [it, added] = world().imageIds.emplace(image, world().nextImageId);
    if (added) ++world().nextImageId;
    return it->second;
}

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette) {
    // The pixels are one index per byte, width * height of them, and the palette entries are
    // 0xRRGGBB.
    return writePng(path, width, height, PNG_COLOR_TYPE_PALETTE, 1, pixels, &palette);
}

uint32_t canvasColour(int x, int y) {
    // There is no bounds check: x must be 0 to 319 and y 0 to 239.
    const uint16_t p = world().canvas.pixels[y * kScreenWidth + x];
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    // The scaling takes each channel's largest value to 255, which a plain shift would not do: red
    // 31 gives 255, and red 16 gives 4080 / 31 = 131.
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

bool savePng(const std::string& path) {
    // Three bytes per pixel in the order red, green, blue, expanded from the 16-bit canvas by
    // canvasColour.
    std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint32_t c = canvasColour(x, y);
            uint8_t* out = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            out[0] = uint8_t(c >> 16);
            out[1] = uint8_t(c >> 8);
            out[2] = uint8_t(c);
        }
    return writePng(path, kScreenWidth, kScreenHeight, PNG_COLOR_TYPE_RGB, 3, rgb, nullptr);
}

}  // namespace standin

// ---- image operations -----------------------------------------------------------

Image* createImage() {
    // calloc leaves the sides 0 and the pixels null, which lets setPixels free the old buffer
    // without a special case. The image owns its pixels and both tone records.
    auto* image = static_cast<Image*>(std::calloc(1, sizeof(Image)));
    image->alpha = 255;
    image->tone = neutralTone();
    image->secondTone = neutralTone();
    world().liveImages.insert(image);
    ++world().operations.imageCreates;
    // The trace line is also what gives the image its number, so numbers follow the order of
    // creation while tracing.
    if (!world().countOnly) traceLine("image-create " + name(image));
    return image;
}

Image* createSizedImage(int32_t width, int32_t height) {
    Image* image = createImage();
    // The pixels start as index 0 throughout.
    setPixels(image, width, height);
    return image;
}

// Takes the caller's pointer by reference and sets it to null, so a second call through the same
// variable does nothing. Other copies of the pointer are not changed.
void destroyImage(Image*& image) {
    if (image == nullptr) return;
    ++world().operations.imageDestroys;
    // This must come before the number is erased; naming the image afterwards would enter its
    // address anew under a fresh number.
    if (!world().countOnly) traceLine("image-destroy " + name(image));
    // The allocator may hand the same address to a later image, which would otherwise inherit this
    // one's number.
    world().imageIds.erase(image);
    world().liveImages.erase(image);
    std::free(image->pixels);
    std::free(image->tone);
    std::free(image->secondTone);
    std::free(image);
    image = nullptr;
}

void freeImagePixels(Image* image) {
    if (!imageUsable(image)) return;
    // Only the pixels go; the image object with its palette and tones lives on. The size drops to
    // 0 along with them, so that it still describes the buffer, and initImage or loadImage can
    // fill the image again.
    std::free(image->pixels);
    image->pixels = nullptr;
    image->width = image->height = 0;
}

void initImage(Image* image, int32_t width, int32_t height) {
    if (image == nullptr) return;
    // Pixels the image already had are dropped, even when the size stays the same.
    setPixels(image, width, height);
}

void clearImage(Image* image) {
    // Counted in both modes; when only counting, the pixels are not touched.
    ++world().operations.clears;
    if (!world().countOnly) clearPixels(image);
}

// With flagB set, or when the image has no pixels yet, the image takes the picture's size.
// Otherwise it keeps its own buffer and size. Either way the palette is replaced, except when only
// counting.
void loadImage(Image* image, const std::string& file, bool /*flagA*/, bool flagB) {
    if (image == nullptr) return;
    ++world().operations.pictureLoads;
    const Picture* found = decodedPicture(world().gameFolder + "/" + file);
    if (found == nullptr) {
        // Reported even when only counting; the image keeps its old content.
        traceLine("picture-missing " + file);
        return;
    }
    const Picture& picture = *found;
    if (world().countOnly) {
        // The size the picture gives, without its pixels; a buffer of that
        // size is kept.
        const bool sized = image->pixels != nullptr && image->width == picture.width && image->height == picture.height;
        if ((image->pixels == nullptr || flagB) && !sized) setPixels(image, picture.width, picture.height);
        return;
    }
    traceLine("picture-load " + name(image) + " " + file);
    image->loaderFlag = flagB ? 1 : 0;
    // Copied before the size is looked at, so both ways of loading below end with the picture's
    // palette.
    std::copy(picture.palette.begin(), picture.palette.end(), image->palette);
    if (image->pixels == nullptr || flagB) {
        setPixels(image, picture.width, picture.height);
        std::copy(picture.pixels.begin(), picture.pixels.end(), image->pixels);
        return;
    }
    // A sized image keeps its size and takes the part of the picture that
    // fits, row by row; the rest is cleared.
    const size_t width = static_cast<size_t>(image->width);
    // An 80x60 picture in a 100x50 image covers 80 bytes of each of 50 rows; the last 20 bytes of
    // every row become 0 and no rows are left over to clear.
    const size_t covered = static_cast<size_t>(std::min(image->width, picture.width));
    const int32_t rows = std::min(image->height, picture.height);
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = image->pixels + y * width;
        std::memcpy(row, picture.pixels.data() + static_cast<size_t>(y) * picture.width, covered);
        std::memset(row + covered, 0, width - covered);
    }
    // Clears the rows below the picture; the length is 0 when the picture is at least as high as
    // the image.
    std::memset(image->pixels + rows * width, 0, (static_cast<size_t>(image->height) - rows) * width);
}

void setImagePalette(Image* image, const uint32_t* palette) {
    ++world().operations.palettes;
    // Changes the colours only; the pixel indexes stay and now refer to the new palette.
    if (!world().countOnly) copyPalette(image, palette);
}

void useSystemPalette(Image* image) {
    ++world().operations.palettes;
    if (world().countOnly) return;
    const SystemGraphic* graphic = world().gameSystem->systemGraphic;
    // Without a system graphic the image keeps the palette it has, though the operation has been
    // counted.
    if (image == nullptr || graphic == nullptr || graphic->image == nullptr) return;
    std::memcpy(image->palette, graphic->image->palette, sizeof image->palette);
}

void copyImage(Image* image, const Image* source) {
    // An image must not be copied onto itself: setPixels frees the target's buffer first, and the
    // source would go with it.
    if (image == nullptr || source == nullptr || image == source) return;
    ++world().operations.copies;
    // The size is taken over even when only counting, so that later calls that use the image's
    // size behave alike in both modes.
    setPixels(image, source->width, source->height);
    if (!world().countOnly) copyImageContent(image, source);
}

void blitImage(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height, int32_t mask) {
    // A call with an unusable image is not counted at all.
    if (!imageUsable(target) || !imageUsable(source)) return;
    ++world().operations.blockCopies;
    if (world().countOnly) return;
    // -1 stands for the source's whole width, whatever srcX is, and not for what remains to the
    // right of srcX. It is resolved before the bounds check, which needs the real size.
    if (width == -1) width = source->width;
    if (height == -1) height = source->height;
    // The engine does not clip: a block outside an image is a fault of the
    // caller, recorded for the tests; the copy itself clips.
    if (!blockInside(*target, x, y, *source, srcX, srcY, width, height)) {
        // The fault is only recorded; the copy still goes ahead below.
        world().faults.push_back("block copy outside an image: " + std::to_string(width) + "x" +
                                 std::to_string(height) + " from (" + std::to_string(srcX) + "," +
                                 std::to_string(srcY) + ") of " + name(source) + " to (" + std::to_string(x) + "," +
                                 std::to_string(y) + ") of " + name(target));
        traceLine("fault " + world().faults.back());
    }
    blitPixels(target, x, y, source, srcX, srcY, width, height, mask);
}

namespace {

uint16_t rgb565(uint32_t colour) {
    // Keeps the top 5, 6 and 5 bits of the channels: 0xff8000 has red 31, green 32 and blue 0,
    // which makes 0xfc00.
    return static_cast<uint16_t>((((colour >> 19) & 31) << 11) | (((colour >> 10) & 63) << 5) | ((colour >> 3) & 31));
}

// v / 255 for every v below 65536.
uint32_t divide255(uint32_t v) { return (v * 0x8081u) >> 23; }

// The canvas pixel with the colour laid over it at that alpha: per channel
// (source * alpha + canvas * (255 - alpha)) / 255.
uint16_t blendPixel(uint16_t out, uint16_t colour, uint32_t alpha) {
    // alpha must not exceed 255, or this wraps around. As the two weights sum to 255, no channel's
    // sum exceeds 63 * 255 = 16065, well inside the range of divide255. Red 31 at alpha 128 over
    // red 0 gives 3968 / 255 = 15.
    const uint32_t rest = 255 - alpha;
    const uint32_t r = divide255(((colour >> 11) & 31) * alpha + ((out >> 11) & 31) * rest);
    const uint32_t g = divide255(((colour >> 5) & 63) * alpha + ((out >> 5) & 63) * rest);
    const uint32_t b = divide255((colour & 31) * alpha + (out & 31) * rest);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// The palette of a drawn image as canvas colours, made on first use.
struct CanvasPalette {
    explicit CanvasPalette(const uint32_t* imagePalette) : palette(imagePalette) {}
    // Only the pointer is held, so the image's palette must outlive this object. A palette change
    // after get has run would not be seen.
    const uint32_t* palette;
    bool made = false;
    uint16_t colours[256];
    const uint16_t* get() {
        // The whole table is converted in one go, which pays off only once a block of mixed
        // indexes appears.
        if (!made)
            for (int i = 0; i < 256; ++i) colours[i] = rgb565(palette[i]);
        made = true;
        return colours;
    }
    // Converts a single entry when the table has not been made, so an image drawn only in runs or
    // text never pays for 256 conversions.
    uint16_t colour(uint8_t index) const { return made ? colours[index] : rgb565(palette[index]); }
};

// Byte k is 0xff for k below 16 - offset: loaded from kLanesBelow + offset.
alignas(16) constexpr uint8_t kLanesBelow[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                 0xff, 0xff, 0xff, 0xff, 0xff};

// Lays rows of palette pixels over canvas rows, eight pixels at a time: index
// 0 is skipped when the image masks; alpha is 1..255. A run of one index is
// laid as one colour (over a run of one canvas colour as one result), a block
// of holes and one index as that colour through the holes, other blocks
// pixel by pixel in the lanes. The colour kept and its results carry from one
// row to the next.
class RowBlender {
public:
    // The lanes hold the weights of source and canvas, which sum to 255, the divisor used in mix.
    RowBlender(const uint32_t* palette, bool mask, uint32_t alpha)
        : palette_(palette),
          mask_(mask),
          alpha_(alpha),
          alphaLanes_(_mm_set1_epi16(static_cast<int16_t>(alpha))),
          restLanes_(_mm_set1_epi16(static_cast<int16_t>(255 - alpha))) {}

    // Takes the row sixteen indexes at a time and picks a way by content: all holes are skipped, a
    // run of one index goes to run, and anything else goes to block16. Runs can end anywhere, so i
    // need not be a multiple of 16 and every load is unaligned.
    void blend(uint16_t* out, const uint8_t* from, int32_t count) {
        const __m128i zero = _mm_setzero_si128();
        int32_t i = 0;
        while (i + 16 <= count) {
            const __m128i block = load16(from + i);
            if (mask_ && _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) == 0xffff) {
                // After one block of holes, four blocks are tested at once: their OR is zero only
                // if all 64 indexes are. When a group is not empty, i stays at its start and the
                // outer loop takes it up in steps of sixteen.
                for (i += 16; i + 64 <= count; i += 64) {
                    const __m128i any = _mm_or_si128(_mm_or_si128(load16(from + i), load16(from + i + 16)),
                                                     _mm_or_si128(load16(from + i + 32), load16(from + i + 48)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xffff) break;
                }
                continue;
            }
            const uint8_t first = from[i];
            const __m128i firstLanes = _mm_set1_epi8(static_cast<char>(first));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, firstLanes)) == 0xffff) {
                int32_t end = i + 16;
                for (;;) {
                    if (end + 16 > count) {
                        while (end < count && from[end] == first) ++end;
                        break;
                    }
                    const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(load16(from + end), firstLanes));
                    if (same != 0xffff) {
                        // The lowest zero bit is the first pixel that differs: for same = 0x00ff
                        // the run goes on for 8 more pixels.
                        end += __builtin_ctz(~static_cast<unsigned>(same));
                        break;
                    }
                    end += 16;
                }
                if (!mask_ || first != 0) run(out + i, end - i, first);
                i = end;
                continue;
            }
            block16(out + i, from + i, block, mask_ ? _mm_cmpeq_epi8(block, zero) : zero);
            i += 16;
        }
        if (i == count) return;
        if (count >= 16) {
            // The last sixteen pixels, those already laid left as holes.
            const int32_t at = count - 16;
            const __m128i block = load16(from + at);
            __m128i holes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanesBelow + 16 - (i - at)));
            if (mask_) holes = _mm_or_si128(holes, _mm_cmpeq_epi8(block, zero));
            block16(out + at, from + at, block, holes);
            return;
        }
        // A row narrower than sixteen pixels, laid in a copy.
        const int32_t n = count - i;
        // Loading sixteen pixels straight from such a short row would reach beyond it. The lanes
        // from n on are made holes, and only n pixels are copied back.
        alignas(16) uint8_t source[16] = {};
        alignas(16) uint16_t canvas[16] = {};
        std::memcpy(source, from + i, static_cast<size_t>(n));
        std::memcpy(canvas, out + i, static_cast<size_t>(n) * 2);
        const __m128i block = load16(source);
        __m128i holes = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanesBelow + 16 - n)),
                                         _mm_set1_epi8(-1));
        if (mask_) holes = _mm_or_si128(holes, _mm_cmpeq_epi8(block, zero));
        block16(canvas, source, block, holes);
        std::memcpy(out + i, canvas, static_cast<size_t>(n) * 2);
    }

private:
    static __m128i load16(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }

    // Exact v / 255 in each lane, v below 65536.
    static __m128i divide255Lanes(__m128i v) {
        // The multiplication keeps the upper 16 bits, and the shift by 7 makes 23 in all, the same
        // sum as divide255. It must be the unsigned one, as 0x8081 has its top bit set.
        return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
    }

    // Eight canvas pixels with the colours laid over them, each channel's
    // source part (colour channel * alpha) given.
    __m128i mix(__m128i canvas, __m128i red, __m128i green, __m128i blue) const {
        const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
        // Red needs no mask, as the shift fills with zeros from above. Every sum is at most 16065,
        // so the 16-bit lanes do not overflow.
        const __m128i r = divide255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(canvas, 11), restLanes_), red));
        const __m128i g = divide255Lanes(
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(canvas, 5), low6), restLanes_), green));
        const __m128i b =
            divide255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(canvas, low5), restLanes_), blue));
        return _mm_or_si128(_mm_slli_epi16(r, 11), _mm_or_si128(_mm_slli_epi16(g, 5), b));
    }
    __m128i mixColours(__m128i canvas, __m128i colours) const {
        const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
        return mix(canvas, _mm_mullo_epi16(_mm_srli_epi16(colours, 11), alphaLanes_),
                   _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(colours, 5), low6), alphaLanes_),
                   _mm_mullo_epi16(_mm_and_si128(colours, low5), alphaLanes_));
    }
    __m128i mixKept(__m128i canvas) const { return mix(canvas, keptRed_, keptGreen_, keptBlue_); }

    // Prepares everything that depends on the source colour alone, and does nothing when the index
    // is the one kept already.
    void keep(uint8_t index) {
        if (index == kept_) return;
        kept_ = index;
        keptColour_ = palette_.colour(index);
        keptLanes_ = _mm_set1_epi16(static_cast<int16_t>(keptColour_));
        keptRed_ = _mm_set1_epi16(static_cast<int16_t>(((keptColour_ >> 11) & 31) * alpha_));
        keptGreen_ = _mm_set1_epi16(static_cast<int16_t>(((keptColour_ >> 5) & 63) * alpha_));
        keptBlue_ = _mm_set1_epi16(static_cast<int16_t>((keptColour_ & 31) * alpha_));
        // The result over a canvas colour belonged to the earlier index and must not be used with
        // this one.
        underValid_ = false;
    }

    // The kept colour over one canvas colour.
    void keepUnder(uint16_t under) {
        // Remembers one pair of canvas colour and result, worked out with keptColour_, so keep has
        // to have run first.
        under_ = under;
        underValid_ = true;
        underLanes_ = _mm_set1_epi16(static_cast<int16_t>(under));
        overColour_ = blendPixel(under, keptColour_, alpha_);
        overLanes_ = _mm_set1_epi16(static_cast<int16_t>(overColour_));
    }

    // Eight canvas pixels with the kept colour laid over them.
    __m128i overKept(__m128i canvas) {
        // Three ways from cheap to dear: the canvas colour already known, a new colour that fills
        // all eight lanes and needs one scalar blend, and a mixed canvas where every lane is
        // calculated.
        if (underValid_ && _mm_movemask_epi8(_mm_cmpeq_epi16(canvas, underLanes_)) == 0xffff) return overLanes_;
        const auto under = static_cast<uint16_t>(_mm_cvtsi128_si32(canvas));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(canvas, _mm_set1_epi16(static_cast<int16_t>(under)))) == 0xffff) {
            keepUnder(under);
            return overLanes_;
        }
        return mixKept(canvas);
    }

    // n pixels of one index.
    void run(uint16_t* out, int32_t n, uint8_t index) {
        keep(index);
        int32_t k = 0;
        if (alpha_ == 255) {
            // At alpha 255 the canvas does not show through, so it is not even read.
            for (; k + 8 <= n; k += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), keptLanes_);
            for (; k < n; ++k) out[k] = keptColour_;
            return;
        }
        for (; k + 16 <= n; k += 16) {
            auto* place = reinterpret_cast<__m128i*>(out + k);
            const __m128i low = _mm_loadu_si128(place), high = _mm_loadu_si128(place + 1);
            if (underValid_) {
                // Over a run of the canvas colour last seen, 32 pixels a step.
                const __m128i under = underLanes_, over = overLanes_;
                if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(low, under), _mm_cmpeq_epi16(high, under))) ==
                    0xffff) {
                    _mm_storeu_si128(place, over);
                    _mm_storeu_si128(place + 1, over);
                    for (k += 16; k + 32 <= n; k += 32) {
                        auto* at = reinterpret_cast<__m128i*>(out + k);
                        const __m128i same =
                            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(at), under),
                                                        _mm_cmpeq_epi16(_mm_loadu_si128(at + 1), under)),
                                          _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(at + 2), under),
                                                        _mm_cmpeq_epi16(_mm_loadu_si128(at + 3), under)));
                        // The group that differs is left unlaid, and the outer loop handles it in
                        // smaller steps.
                        if (_mm_movemask_epi8(same) != 0xffff) break;
                        _mm_storeu_si128(at, over);
                        _mm_storeu_si128(at + 1, over);
                        _mm_storeu_si128(at + 2, over);
                        _mm_storeu_si128(at + 3, over);
                    }
                    // Makes up for the outer loop's own step. If the first 16 pixels and two
                    // groups of 32 were laid, k is 80; it goes to 64 here and returns to 80 by the
                    // loop's += 16.
                    k -= 16;
                    continue;
                }
            }
            _mm_storeu_si128(place, overKept(low));
            _mm_storeu_si128(place + 1, overKept(high));
        }
        // At most fifteen pixels are left: one group of eight if there is one, then single ones.
        if (k + 8 <= n) {
            auto* place = reinterpret_cast<__m128i*>(out + k);
            _mm_storeu_si128(place, overKept(_mm_loadu_si128(place)));
            k += 8;
        }
        for (; k < n; ++k) {
            // The canvas pixel is compared before it is overwritten; the blend is worked out again
            // only where the canvas colour changes.
            if (!underValid_ || out[k] != under_) keepUnder(out[k]);
            out[k] = overColour_;
        }
    }

    // Sixteen pixels; those whose lane in holes is set stay as they are.
    void block16(uint16_t* out, const uint8_t* from, __m128i block, __m128i holes) {
        const int holeBits = _mm_movemask_epi8(holes);
        // Besides saving work, this guarantees a shown pixel for the lookup below; with holes
        // only, the bit count would give 16 and read past the block.
        if (holeBits == 0xffff) return;
        auto* place = reinterpret_cast<__m128i*>(out);
        // Pairs each mask byte with itself, which makes 16-bit masks that match the canvas pixels.
        const __m128i holesLow = _mm_unpacklo_epi8(holes, holes), holesHigh = _mm_unpackhi_epi8(holes, holes);
        // Stores a whole half of eight pixels, with the holes written back as the canvas values
        // just read.
        auto put = [&](int half, __m128i canvas, __m128i laid) {
            const __m128i kept = half == 0 ? holesLow : holesHigh;
            _mm_storeu_si128(place + half, _mm_or_si128(_mm_and_si128(kept, canvas), _mm_andnot_si128(kept, laid)));
        };
        // Holes and one index, as a row of text has.
        const uint8_t shown = from[__builtin_ctz(~static_cast<unsigned>(holeBits))];
        // Every lane is either a hole or has the same index as the first shown one, so a single
        // prepared colour does for the whole block. The blend is calculated for the holes too, and
        // put drops those results.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(shown)))) | holeBits) == 0xffff) {
            keep(shown);
            for (int half = 0; half < 2; ++half) {
                const __m128i canvas = _mm_loadu_si128(place + half);
                put(half, canvas, alpha_ == 255 ? keptLanes_ : mixKept(canvas));
            }
            return;
        }
        const uint16_t* colours = palette_.get();
        for (int half = 0; half < 2; ++half) {
            const uint8_t* at = from + 8 * half;
            // Each index is looked up on its own. The eight inserts are written out because
            // _mm_insert_epi16 needs its lane number as a constant.
            __m128i laid = _mm_cvtsi32_si128(colours[at[0]]);
            laid = _mm_insert_epi16(laid, colours[at[1]], 1);
            laid = _mm_insert_epi16(laid, colours[at[2]], 2);
            laid = _mm_insert_epi16(laid, colours[at[3]], 3);
            laid = _mm_insert_epi16(laid, colours[at[4]], 4);
            laid = _mm_insert_epi16(laid, colours[at[5]], 5);
            laid = _mm_insert_epi16(laid, colours[at[6]], 6);
            laid = _mm_insert_epi16(laid, colours[at[7]], 7);
            const __m128i canvas = _mm_loadu_si128(place + half);
            put(half, canvas, alpha_ == 255 ? laid : mixColours(canvas, laid));
        }
    }

    CanvasPalette palette_;
    bool mask_;
    uint32_t alpha_;
    __m128i alphaLanes_, restLanes_;
    // Wider than an index so that -1 can mean that no colour is kept; the first call of keep then
    // always prepares one.
    int32_t kept_ = -1;
    uint16_t keptColour_ = 0;
    __m128i keptLanes_{}, keptRed_{}, keptGreen_{}, keptBlue_{};
    // Whether under_, overColour_ and their lanes belong to the colour now kept. keep clears it
    // and keepUnder sets it.
    bool underValid_ = false;
    uint16_t under_ = 0, overColour_ = 0;
    __m128i underLanes_{}, overLanes_{};
};

// The part [first, last) of 0..count - 1 whose positions at + k lie inside
// 0..limit - 1 for both offsets, in 64 bits so that no position overflows.
struct CanvasSpan {
    int32_t first = 0;
    int32_t last = 0;
};
CanvasSpan clipCanvasSpan(int64_t count, int64_t targetAt, int64_t targetLimit, int64_t sourceAt, int64_t sourceLimit) {
    // 16 pixels at target -5 give [5, 16), as the first five fall left of the target; 50 pixels at
    // 300 of 320 give [0, 20).
    const int64_t first = std::max<int64_t>({0, -targetAt, -sourceAt});
    const int64_t last = std::min<int64_t>({count, targetLimit - targetAt, sourceLimit - sourceAt});
    // Also covers a zero or negative count; the empty span is always {0, 0}, so last - first is 0.
    if (last <= first) return {};
    return {static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

// The image's alpha can hold values outside 0 to 255, but the blend weights must not, as 255 -
// alpha would wrap.
int32_t drawAlpha(const Image* image) { return std::clamp(image->alpha, 0, 255); }

// Draws the width x height block at (srcX, srcY) of the image 1:1 at (x, y)
// of the canvas; pixels outside the image or the canvas are skipped.
void paintBlock(Canvas* canvas, int32_t x, int32_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                int32_t height) {
    // The image must have been found usable by the caller. Clipping is done once for the block, so
    // the row loop needs no tests per pixel.
    const int32_t alpha = drawAlpha(image);
    if (alpha == 0) return;  // leaves every canvas pixel as it was
    const int32_t imageWidth = image->width;
    const CanvasSpan columns = clipCanvasSpan(width, x, standin::kScreenWidth, srcX, imageWidth);
    const CanvasSpan rows = clipCanvasSpan(height, y, standin::kScreenHeight, srcY, image->height);
    const int32_t count = columns.last - columns.first;
    // A block wholly beside the canvas touches no row of it.
    if (count <= 0) return;
    // One blender serves all rows, so its kept colour, results and palette table are reused down
    // the block.
    RowBlender blender{image->palette, image->useMask != 0, static_cast<uint32_t>(alpha)};
    for (int32_t j = rows.first; j < rows.last; ++j) {
        const uint8_t* from = image->pixels + static_cast<size_t>(srcY + j) * imageWidth + (srcX + columns.first);
        uint16_t* out = canvas->pixels + static_cast<size_t>(y + j) * standin::kScreenWidth + (x + columns.first);
        blender.blend(out, from, count);
    }
}

}  // namespace

void standin::paintImage(int32_t x, int32_t y, const Image* image) {
    // Paints straight onto the world's canvas and, unlike drawToScreen, neither counts nor traces
    // the draw, nor does it heed countOnly.
    if (!imageUsable(image)) return;
    paintBlock(&world().canvas, x, y, image, 0, 0, image->width, image->height);
}

namespace {
// Where and how large, the alpha, then the source rectangle.
void traceDraw(const char* kind, int32_t x, int32_t y, const Image* image, int32_t w, int32_t h, int32_t srcX,
               int32_t srcY, int32_t srcW, int32_t srcH) {
    // Written into one buffer: a battle frame traces a few hundred draws.
    char line[192];
    char* at = line;
    char* const end = line + sizeof line;
    // Stops at the end of the buffer. The longest line needs about 150 characters: ten numbers of
    // up to 11 each and some 40 characters of fixed text.
    const auto text = [&](const char* part) {
        while (*part != '\0' && at < end) *at++ = *part++;
    };
    const auto number = [&](int32_t value) { at = std::to_chars(at, end, value).ptr; };
    text(kind);
    text(" image#");
    number(standin::imageId(image));
    text(" ");
    number(x);
    text(" ");
    number(y);
    text(" ");
    number(w);
    text("x");
    number(h);
    text(" alpha ");
    // The image's own value, before drawAlpha limits it.
    number(image->alpha);
    text(" from ");
    number(srcX);
    text(" ");
    number(srcY);
    text(" ");
    number(srcW);
    text("x");
    number(srcH);
    traceLine(std::string(line, at));
}
}  // namespace

void drawToScreen(Canvas* canvas, int32_t x, int32_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height) {
    if (canvas == nullptr || !imageUsable(image)) return;
    // Counted before anything is clipped, so a draw that is fully transparent or off the screen
    // still counts and is traced.
    ++world().operations.screenDraws;
    if (world().countOnly) return;
    // Resolved before the trace, which therefore shows the real size and not -1.
    if (width == -1) width = image->width;
    if (height == -1) height = image->height;
    traceDraw("screen", x, y, image, width, height, srcX, srcY, width, height);
    paintBlock(canvas, x, y, image, srcX, srcY, width, height);
}

// i * scaled / extent (extent above 0), rounded toward 0; in 32 bits when
// the product fits, as a 64-bit division is a library call here.
namespace {
int64_t scaledOffset(int32_t i, int32_t scaled, int32_t extent) {
    // The product is made in 64 bits, so it cannot overflow; both ways give the same quotient. For
    // i 5, 16 source pixels and 48 on screen, it is 80 / 48 = 1.
    const int64_t product = int64_t{i} * scaled;
    if (product >= INT32_MIN && product <= INT32_MAX) return static_cast<int32_t>(product) / extent;
    return product / extent;
}
}  // namespace

// Screen pixel (x + i, y + j) shows image pixel (srcX + i * srcWidth / width,
// srcY + j * srcHeight / height); those outside the image are skipped.
void drawToScreenScaled(Canvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const Image* image,
                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    // A target size of zero or less is refused, which also keeps the divisions below from dividing
    // by zero. Only the source size accepts -1.
    if (canvas == nullptr || !imageUsable(image) || width <= 0 || height <= 0) return;
    ++world().operations.screenDraws;
    if (world().countOnly) return;
    if (srcWidth == -1) srcWidth = image->width;
    if (srcHeight == -1) srcHeight = image->height;
    traceDraw("screen-scaled", x, y, image, width, height, srcX, srcY, srcWidth, srcHeight);
    const int32_t alpha = drawAlpha(image);
    if (alpha == 0) return;
    const int32_t imageWidth = image->width;
    const int32_t imageHeight = image->height;
    // Only the canvas limits this span; the source side is given a range that does not cut it.
    // What falls outside the image is sorted out after the scaling.
    const CanvasSpan columns = clipCanvasSpan(width, x, standin::kScreenWidth, 0, INT32_MAX);
    const CanvasSpan rows = clipCanvasSpan(height, y, standin::kScreenHeight, 0, INT32_MAX);
    // The image column of each screen column (at most the screen's width);
    // the ones inside the image are one stretch, as the column only grows (or
    // only falls) with i.
    uint8_t row[standin::kScreenWidth];
    int32_t sourceColumn[standin::kScreenWidth];
    int32_t shown = 0;
    int32_t shownFirst = -1, shownLast = -1;
    for (int32_t i = columns.first; i < columns.last; ++i) {
        // Drawing 16 image columns 32 wide shows column 0 at i = 0 and 1, column 1 at i = 2 and 3,
        // and so on.
        const int64_t sx = srcX + scaledOffset(i, srcWidth, width);
        if (sx < 0 || sx >= imageWidth) continue;
        if (shownFirst < 0) shownFirst = i;
        shownLast = i + 1;
        // Kept for all rows, so the division is done once per column. As the shown columns are one
        // stretch, entry k belongs to screen column shownFirst + k, and shown equals shownLast -
        // shownFirst, the count given to the blender.
        sourceColumn[shown++] = static_cast<int32_t>(sx);
    }
    if (shownFirst < 0) return;
    RowBlender blender{image->palette, image->useMask != 0, static_cast<uint32_t>(alpha)};
    for (int32_t j = rows.first; j < rows.last; ++j) {
        const int64_t sy = srcY + scaledOffset(j, srcHeight, height);
        // Skips single rows without ending the loop, as later ones may lie inside the image when
        // srcY is negative.
        if (sy < 0 || sy >= imageHeight) continue;
        const uint8_t* from = image->pixels + static_cast<size_t>(sy) * imageWidth;
        // Gathers the scaled row as plain indexes first, so the same blender works here as for
        // unscaled blocks.
        for (int32_t k = 0; k < shown; ++k) row[k] = from[sourceColumn[k]];
        uint16_t* out = canvas->pixels + static_cast<size_t>(y + j) * standin::kScreenWidth + (x + shownFirst);
        blender.blend(out, row, shownLast - shownFirst);
    }
}

void hostDrawText(SystemGraphic* systemGraphic, Image* image, int32_t x, int32_t y, const HostText* text,
                  int32_t colour) {
    // Draws into an image, not onto the canvas. What is written are palette indexes taken from the
    // system graphic, so the colours seen depend on the palette of the target image.
    if (!imageUsable(image)) return;
    ++world().operations.texts;
    if (world().countOnly) return;
    const std::string value = hostStringToStd(text);
    traceLine("text " + name(image) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(colour) + " \"" + value + "\"");
    // Each glyph row takes the index of the colour's cell in the system
    // graphic at that row: twenty 16x16 cells from (0,48), ten a row.
    uint8_t rowColours[12];
    const Image* sheet = systemGraphic != nullptr ? systemGraphic->image : nullptr;
    // A colour beyond the twenty cells takes the nearest valid one.
    const int32_t c = std::clamp(colour, 0, 19);
    for (int row = 0; row < 12; ++row) {
        // Samples one column, 2 pixels into the cell, over rows 2 to 13. Colour 13 reads x = 16 *
        // 3 + 2 = 50 from y = 48 + 16 + 2 = 66 down. Where there is no usable sheet or it is too
        // small, index 1 is used.
        const int sx = 16 * (c % 10) + 2, sy = 48 + 16 * (c / 10) + 2 + row;
        rowColours[row] = imageUsable(sheet) && sx < sheet->width && sy < sheet->height
                              ? sheet->pixels[sy * sheet->width + sx]
                              : 1;
    }
    // 64 bits wide, so a long text that starts far to the right cannot overflow it.
    int64_t cx = x;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(value[i]);
        // A "$" followed by a letter is one framed cell, and the ++i below uses up the letter. A
        // "$" at the end or before anything else is drawn as itself. The cast keeps bytes above
        // 127 from reaching isalpha as negative numbers.
        if (ch == '$' && i + 1 < value.size() && std::isalpha(static_cast<unsigned char>(value[i + 1]))) {
            drawGlyph(image, cx, y, static_cast<unsigned char>(value[++i]), true, rowColours);
        } else {
            drawGlyph(image, cx, y, ch, false, rowColours);
        }
        // One step per cell drawn: "A$B" takes two cells, 12 pixels. Each byte counts as a
        // character of its own.
        cx += 6;
    }
}

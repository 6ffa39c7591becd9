// The stand-in's images: 8-bit palette pixels, picture loading from PNG
// files, block copies, text with a bitmap console font, and drawing onto the
// 320x240 16-bit screen canvas.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/Host.h"
#include "engine/Pixels.h"
#include "standin/StandIn.h"

using standin::traceLine;
using standin::world;

namespace {

ColorRecord* neutralTone() {
    auto* tone = static_cast<ColorRecord*>(std::calloc(1, sizeof(ColorRecord)));
    tone->red = tone->green = tone->blue = tone->saturation = 100;
    return tone;
}

void setPixels(Image* image, int32_t width, int32_t height) {
    std::free(image->pixels);
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    image->pixels = count > 0 ? static_cast<uint8_t*>(std::calloc(count, 1)) : nullptr;
}

std::string name(const Image* image) { return "image#" + std::to_string(standin::imageId(image)); }

// ---- PNG --------------------------------------------------------------------
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
};

bool readIndexedPng(const std::string& path, Picture& picture) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
            if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
            png_read_update_info(png, info);
            picture.width = static_cast<int>(png_get_image_width(png, info));
            picture.height = static_cast<int>(png_get_image_height(png, info));
            picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
            std::vector<png_bytep> rows(picture.height);
            for (int y = 0; y < picture.height; ++y) rows[y] = &picture.pixels[static_cast<size_t>(y) * picture.width];
            png_read_image(png, rows.data());
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            picture.palette.assign(256, 0);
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
            for (uint32_t c : *palette)
                colours.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        }
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(&data[static_cast<size_t>(y) * width * channels]));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    return ok;
}

// ---- font -------------------------------------------------------------------
// A PSF2 console font of 6x12 glyphs; the text routine advances 6 pixels a
// character.
struct Font {
    bool loaded = false;
    int width = 6, height = 12, bytesPerRow = 1;
    std::vector<uint8_t> glyphs;
    std::map<uint32_t, int> glyphOf;
};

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
        auto u32 = [&](size_t at) {
            return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                   uint32_t(data[at + 3]) << 24;
        };
        if (data.size() < 32 || u32(0) != 0x864ab572u) continue;
        const uint32_t header = u32(8), flags = u32(12), count = u32(16), size = u32(20);
        font.height = static_cast<int>(u32(24));
        font.width = static_cast<int>(u32(28));
        font.bytesPerRow = (font.width + 7) / 8;
        if (data.size() < header + count * size) continue;
        font.glyphs.assign(data.begin() + header, data.begin() + header + count * size);
        size_t at = header + count * size;
        for (uint32_t glyph = 0; glyph < count && (flags & 1) && at < data.size(); ++glyph) {
            while (at < data.size() && data[at] != 0xff) {
                if (data[at] == 0xfe) {  // sequences: skip to the glyph's end
                    while (at < data.size() && data[at] != 0xff) ++at;
                    break;
                }
                uint32_t cp = data[at];
                int extra = cp >= 0xf0 ? 3 : cp >= 0xe0 ? 2 : cp >= 0xc0 ? 1 : 0;
                if (extra > 0) cp &= (0x3f >> extra);
                ++at;
                for (int i = 0; i < extra && at < data.size(); ++i) cp = (cp << 6) | (data[at++] & 0x3f);
                font.glyphOf.emplace(cp, static_cast<int>(glyph));
            }
            ++at;
        }
        if (!(flags & 1))
            for (uint32_t i = 0; i < count; ++i) font.glyphOf.emplace(i, static_cast<int>(i));
        font.loaded = true;
        break;
    }
    return font;
}

const Font& font() {
    static const Font loaded = loadFont();
    return loaded;
}

// Draws one 6x12 cell: a glyph of the font, or for a "$" escape a framed
// box with the letter inside.
void drawGlyph(Image* image, int32_t x, int32_t y, unsigned char c, bool symbol, const uint8_t* rowColours) {
    const Font& f = font();
    auto put = [&](int px, int py, uint8_t index) {
        const int tx = x + px, ty = y + py;
        if (tx < 0 || ty < 0 || tx >= image->width || ty >= image->height) return;
        image->pixels[static_cast<size_t>(ty) * image->width + tx] = index;
    };
    auto glyphBit = [&](unsigned char ch, int px, int py) {
        auto it = f.glyphOf.find(ch);
        if (!f.loaded || it == f.glyphOf.end()) return ch != ' ' && px > 0 && px < 5 && py > 2 && py < 10;
        const size_t size = static_cast<size_t>(f.bytesPerRow) * f.height;
        const uint8_t row = f.glyphs[it->second * size + py * f.bytesPerRow + px / 8];
        return ((row >> (7 - px % 8)) & 1) != 0;
    };
    for (int py = 0; py < 12; ++py)
        for (int px = 0; px < 6; ++px) {
            bool on = symbol ? (py == 1 || py == 10 || px == 0 || px == 5) && py > 0 && py < 11
                             : glyphBit(c, px, py);
            if (symbol && !on && py > 1 && py < 10) on = glyphBit(c, px, py);
            if (on) put(px, py, rowColours[py]);
        }
}

}  // namespace

namespace standin {

int imageId(const Image* image) {
    if (image == nullptr) return 0;
    auto [it, added] = world().imageIds.emplace(image, world().nextImageId);
    if (added) ++world().nextImageId;
    return it->second;
}

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette) {
    return writePng(path, width, height, PNG_COLOR_TYPE_PALETTE, 1, pixels, &palette);
}

uint32_t canvasColour(int x, int y) {
    const uint16_t p = world().canvas.pixels[y * kScreenWidth + x];
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

bool savePng(const std::string& path) {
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
    auto* image = static_cast<Image*>(std::calloc(1, sizeof(Image)));
    image->alpha = 255;
    image->tone = neutralTone();
    image->secondTone = neutralTone();
    world().liveImages.insert(image);
    traceLine("image-create " + name(image));
    return image;
}

Image* createSizedImage(int32_t width, int32_t height) {
    Image* image = createImage();
    setPixels(image, width, height);
    return image;
}

void destroyImage(Image*& image) {
    if (image == nullptr) return;
    traceLine("image-destroy " + name(image));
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
    std::free(image->pixels);
    image->pixels = nullptr;
    image->width = image->height = 0;
}

void initImage(Image* image, int32_t width, int32_t height) {
    if (image == nullptr) return;
    setPixels(image, width, height);
}

void clearImage(Image* image) { clearPixels(image); }

void loadImage(Image* image, const std::string& file, bool /*flagA*/, bool flagB) {
    if (image == nullptr) return;
    Picture picture;
    if (!readIndexedPng(world().gameFolder + "/" + file, picture)) {
        traceLine("picture-missing " + file);
        return;
    }
    traceLine("picture-load " + name(image) + " " + file);
    image->loaderFlag = flagB ? 1 : 0;
    std::copy(picture.palette.begin(), picture.palette.end(), image->palette);
    if (image->pixels == nullptr || flagB) {
        setPixels(image, picture.width, picture.height);
        std::copy(picture.pixels.begin(), picture.pixels.end(), image->pixels);
        return;
    }
    // A sized image keeps its size and takes the part of the picture that fits.
    std::memset(image->pixels, 0, static_cast<size_t>(image->width) * image->height);
    for (int y = 0; y < std::min(image->height, picture.height); ++y)
        for (int x = 0; x < std::min(image->width, picture.width); ++x)
            image->pixels[y * image->width + x] = picture.pixels[static_cast<size_t>(y) * picture.width + x];
}

void setImagePalette(Image* image, const uint32_t* palette) { copyPalette(image, palette); }

void useSystemPalette(Image* image) {
    const SystemGraphic* graphic = world().gameSystem->systemGraphic;
    if (image == nullptr || graphic == nullptr || graphic->image == nullptr) return;
    std::memcpy(image->palette, graphic->image->palette, sizeof image->palette);
}

void copyImage(Image* image, const Image* source) {
    if (image == nullptr || source == nullptr || image == source) return;
    setPixels(image, source->width, source->height);
    copyImageContent(image, source);
}

void blitImage(Image* target, int32_t x, int32_t y, const Image* source, int32_t srcX, int32_t srcY, int32_t width,
               int32_t height, int32_t mask) {
    if (!imageUsable(target) || !imageUsable(source)) return;
    if (width == -1) width = source->width;
    if (height == -1) height = source->height;
    // The engine does not clip: a block outside an image is a fault of the
    // caller, recorded for the tests; the copy itself clips.
    if (!blockInside(*target, x, y, *source, srcX, srcY, width, height)) {
        world().faults.push_back("block copy outside an image: " + std::to_string(width) + "x" +
                                 std::to_string(height) + " from (" + std::to_string(srcX) + "," +
                                 std::to_string(srcY) + ") of " + name(source) + " to (" + std::to_string(x) + "," +
                                 std::to_string(y) + ") of " + name(target));
        traceLine("fault " + world().faults.back());
    }
    blitPixels(target, x, y, source, srcX, srcY, width, height, mask);
}

namespace {
void plot(Canvas* canvas, int32_t x, int32_t y, const Image* image, uint8_t index) {
    if (x < 0 || y < 0 || x >= standin::kScreenWidth || y >= standin::kScreenHeight) return;
    if (image->useMask && index == 0) return;
    const uint32_t c = image->palette[index];
    const int32_t alpha = std::clamp(image->alpha, 0, 255);
    uint16_t& out = canvas->pixels[y * standin::kScreenWidth + x];
    const uint32_t dr = (out >> 11) & 31, dg = (out >> 5) & 63, db = out & 31;
    const uint32_t sr = (c >> 19) & 31, sg = (c >> 10) & 63, sb = (c >> 3) & 31;
    auto mix = [alpha](uint32_t s, uint32_t d) { return (s * alpha + d * (255 - alpha)) / 255; };
    out = static_cast<uint16_t>((mix(sr, dr) << 11) | (mix(sg, dg) << 5) | mix(sb, db));
}

}  // namespace

void standin::paintImage(int32_t x, int32_t y, const Image* image) {
    if (!imageUsable(image)) return;
    for (int32_t j = 0; j < image->height; ++j)
        for (int32_t i = 0; i < image->width; ++i)
            plot(&world().canvas, x + i, y + j, image, image->pixels[j * image->width + i]);
}

namespace {
// Where and how large, the alpha, then the source rectangle.
void traceDraw(const char* kind, int32_t x, int32_t y, const Image* image, int32_t w, int32_t h, int32_t srcX,
               int32_t srcY, int32_t srcW, int32_t srcH) {
    traceLine(std::string(kind) + " " + name(image) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(w) + "x" + std::to_string(h) + " alpha " + std::to_string(image->alpha) + " from " +
              std::to_string(srcX) + " " + std::to_string(srcY) + " " + std::to_string(srcW) + "x" +
              std::to_string(srcH));
}
}  // namespace

void drawToScreen(Canvas* canvas, int32_t x, int32_t y, const Image* image, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height) {
    if (canvas == nullptr || !imageUsable(image)) return;
    if (width == -1) width = image->width;
    if (height == -1) height = image->height;
    traceDraw("screen", x, y, image, width, height, srcX, srcY, width, height);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            const int32_t sx = srcX + i, sy = srcY + j;
            if (sx < 0 || sy < 0 || sx >= image->width || sy >= image->height) continue;
            plot(canvas, x + i, y + j, image, image->pixels[sy * image->width + sx]);
        }
}

void drawToScreenScaled(Canvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const Image* image,
                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (canvas == nullptr || !imageUsable(image) || width <= 0 || height <= 0) return;
    if (srcWidth == -1) srcWidth = image->width;
    if (srcHeight == -1) srcHeight = image->height;
    traceDraw("screen-scaled", x, y, image, width, height, srcX, srcY, srcWidth, srcHeight);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            const int32_t sx = srcX + i * srcWidth / width, sy = srcY + j * srcHeight / height;
            if (sx < 0 || sy < 0 || sx >= image->width || sy >= image->height) continue;
            plot(canvas, x + i, y + j, image, image->pixels[sy * image->width + sx]);
        }
}

void hostDrawText(SystemGraphic* systemGraphic, Image* image, int32_t x, int32_t y, const HostText* text,
                  int32_t colour) {
    if (!imageUsable(image)) return;
    const std::string value = hostStringToStd(text);
    traceLine("text " + name(image) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(colour) + " \"" + value + "\"");
    // Each glyph row takes the index of the colour's cell in the system
    // graphic at that row: twenty 16x16 cells from (0,48), ten a row.
    uint8_t rowColours[12];
    const Image* sheet = systemGraphic != nullptr ? systemGraphic->image : nullptr;
    const int32_t c = std::clamp(colour, 0, 19);
    for (int row = 0; row < 12; ++row) {
        const int sx = 16 * (c % 10) + 2, sy = 48 + 16 * (c / 10) + 2 + row;
        rowColours[row] = imageUsable(sheet) && sx < sheet->width && sy < sheet->height
                              ? sheet->pixels[sy * sheet->width + sx]
                              : 1;
    }
    int32_t cx = x;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(value[i]);
        if (ch == '$' && i + 1 < value.size() && std::isalpha(static_cast<unsigned char>(value[i + 1]))) {
            drawGlyph(image, cx, y, static_cast<unsigned char>(value[++i]), true, rowColours);
        } else {
            drawGlyph(image, cx, y, ch, false, rowColours);
        }
        cx += 6;
    }
}

#include "engine/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

Picture Picture::Resized(int newWidth, int newHeight) const {
    if (newWidth == width && newHeight == height) return *this;
    Picture out;
    out.width = newWidth;
    out.height = newHeight;
    out.rgba.resize(size_t(newWidth) * newHeight * 4);
    if (width <= 0 || height <= 0) return out;
    // Pixel centres map onto pixel centres, so that neither edge is favoured.
    auto source = [](int at, int from, int to) {
        const double s = std::clamp((at + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int low = int(s);
        return std::pair{low, s - low};
    };
    for (int y = 0; y < newHeight; ++y) {
        const auto [y0, fy] = source(y, height, newHeight);
        const int y1 = std::min(y0 + 1, height - 1);
        for (int x = 0; x < newWidth; ++x) {
            const auto [x0, fx] = source(x, width, newWidth);
            const int x1 = std::min(x0 + 1, width - 1);
            uint8_t* to = &out.rgba[(size_t(y) * newWidth + x) * 4];
            for (int c = 0; c < 4; ++c) {
                const double top = Pixel(x0, y0)[c] * (1 - fx) + Pixel(x1, y0)[c] * fx;
                const double bottom = Pixel(x0, y1)[c] * (1 - fx) + Pixel(x1, y1)[c] * fx;
                to[c] = uint8_t(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

bool Picture::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

namespace {

// A downloaded picture may claim any size in a few bytes; past this it is not decoded (a
// 8192 x 4096 picture is 128 MiB of RGBA, far beyond any thumbnail or screenshot).
constexpr uint64_t kMaxDecodedPixels = 8192ull * 4096ull;

uint32_t BigEndian(std::span<const std::byte> b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | uint32_t(b[at + size_t(i)]);
    return value;
}

enum class Format { Png, Jpeg, Other };

struct Header {
    Format format = Format::Other;
    uint64_t pixels = 0;  // width x height as the header states it; 0 when not found
};

// The format and the stated size, from the signature and the PNG IHDR chunk or the JPEG frame marker.
Header ReadHeader(std::span<const std::byte> b) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Header header;
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0) {
        header.format = Format::Png;
        header.pixels = uint64_t(BigEndian(b, 16, 4)) * BigEndian(b, 20, 4);
        return header;
    }
    if (b.size() < 4 || BigEndian(b, 0, 2) != 0xFFD8) return header;
    header.format = Format::Jpeg;
    for (size_t i = 2; i + 9 <= b.size();) {
        if (uint32_t(b[i]) != 0xFF) return header;  // not a marker: broken; the decoder will say so
        const uint32_t marker = uint32_t(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        // Start of frame: every 0xC0 to 0xCF except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            header.pixels = uint64_t(BigEndian(b, i + 5, 2)) * BigEndian(b, i + 7, 2);
            return header;
        }
        i += 2 + BigEndian(b, i + 2, 2);
    }
    return header;
}

// Takes ownership of `loaded` (null when SDL_image could not read it).
std::optional<Picture> FromSurface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return std::nullopt;
    Picture image;
    image.width = surface->w;
    image.height = surface->h;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[size_t(y) * image.width * 4],
                    static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, size_t(image.width) * 4);
    SDL_FreeSurface(surface);
    return image;
}

}  // namespace

std::optional<Picture> Picture::Load(const std::string& path) { return FromSurface(IMG_Load(path.c_str())); }

std::optional<Picture> Picture::Decode(std::span<const std::byte> bytes) {
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    // Only the two formats the web serves for pictures: SDL_image's other, rarer decoders are no
    // door for downloaded bytes.
    const Header header = ReadHeader(bytes);
    if (header.format == Format::Other || header.pixels > kMaxDecodedPixels) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return std::nullopt;
    SDL_Surface* loaded = header.format == Format::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    return FromSurface(loaded);
}

void Picture::EndDecodingThread() { SDL_TLSCleanup(); }

}  // namespace engine

#include "engine/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

bool Picture::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

namespace {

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
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return std::nullopt;
    return FromSurface(IMG_Load_RW(source, 1));  // 1: closes the source
}

void Picture::EndDecodingThread() { SDL_TLSCleanup(); }

}  // namespace engine

#include "engine/ui/TextCache.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/core/Time.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// An entry's size is kept for 10 s of frames after its last use, its pixels for 1 s: a counter
// that changes with every hit (a combo) makes a new text many times a second, and the drawn
// pixels of its old values, kept here and again by the graphics driver, would pile up.
constexpr int kKeepFrames = 600;
constexpr int kKeepTextureFrames = 60;

std::unordered_map<std::string, TextCache::Entry>& Entries() {
    static std::unordered_map<std::string, TextCache::Entry> entries;
    return entries;
}

void DropUnused(int frame) {
    static int lastSweep = 0;
    if (frame - lastSweep < kKeepTextureFrames && frame >= lastSweep) return;
    lastSweep = frame;
    std::erase_if(Entries(), [frame](const auto& item) { return frame - item.second.lastUsedFrame > kKeepFrames; });
    for (auto& [key, entry] : Entries())
        if (frame - entry.lastUsedFrame > kKeepTextureFrames) entry.texture.reset();
}

}  // namespace

const TextCache::Entry& TextCache::Get(Font& font, std::string_view text, const TextSetting& setting,
                                       bool withTexture) {
    const int frame = Time::frameCount();
    DropUnused(frame);
    // Every label asks every frame: the key is built in one buffer, allocated only for new texts.
    static std::string key;
    key.clear();
    fmt::format_to(std::back_inserter(key), "{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f", font.pattern(), setting.pixelSize,
                   int(setting.style), setting.wrapWidth, setting.alignX, setting.lineSpacing);
    key.append(text);
    auto found = Entries().find(key);
    if (found == Entries().end()) found = Entries().emplace(key, Entry{}).first;
    Entry& entry = found->second;
    entry.lastUsedFrame = frame;
    if (withTexture && !entry.texture) {
        TextBitmap bitmap = TextRasterizer::Render(font, text, setting);
        entry.texture = std::make_shared<Texture>(bitmap.width, bitmap.height);
        entry.texture->SetPixels(bitmap.rgba.data(), bitmap.width, bitmap.height);
        entry.width = bitmap.width;
        entry.height = bitmap.height;
        entry.lineCount = int(bitmap.lines.size());
    } else if (entry.lineCount == 0) {
        const std::vector<std::string> lines = TextRasterizer::BreakLines(font, text, setting);
        auto [w, h] = TextRasterizer::MeasureLines(font, lines, setting);
        entry.width = w;
        entry.height = h;
        entry.lineCount = int(lines.size());
    }
    return entry;
}

size_t TextCache::size() { return Entries().size(); }

void TextCache::Clear() { Entries().clear(); }

}  // namespace engine

#include "engine/ui/TextCache.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kKeepFrames = 600;

std::unordered_map<std::string, TextCache::Entry>& Entries() {
    static std::unordered_map<std::string, TextCache::Entry> entries;
    return entries;
}

void DropUnused(int frame) {
    static int lastSweep = 0;
    if (frame - lastSweep < kKeepFrames && frame >= lastSweep) return;
    lastSweep = frame;
    std::erase_if(Entries(), [frame](const auto& item) { return frame - item.second.lastUsedFrame > kKeepFrames; });
}

}  // namespace

const TextCache::Entry& TextCache::Get(Font& font, std::string_view text, const TextSetting& setting,
                                       bool withTexture) {
    const int frame = Time::frameCount();
    DropUnused(frame);
    std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f", font.pattern(), setting.pixelSize,
                                  int(setting.style), setting.wrapWidth, setting.alignX, setting.lineSpacing);
    key.append(text);
    Entry& entry = Entries()[key];
    entry.lastUsedFrame = frame;
    if (withTexture && !entry.texture) {
        TextBitmap bitmap = TextRasterizer::Render(font, text, setting);
        entry.texture = std::make_shared<Texture>(bitmap.width, bitmap.height);
        entry.texture->SetPixels(bitmap.rgba.data(), bitmap.width, bitmap.height);
        entry.width = bitmap.width;
        entry.height = bitmap.height;
        entry.lineCount = int(bitmap.lines.size());
    } else if (entry.lineCount == 0) {
        auto [w, h] = TextRasterizer::Measure(font, text, setting);
        entry.width = w;
        entry.height = h;
        entry.lineCount = int(TextRasterizer::BreakLines(font, text, setting).size());
    }
    return entry;
}

size_t TextCache::size() { return Entries().size(); }

void TextCache::Clear() { Entries().clear(); }

}  // namespace engine

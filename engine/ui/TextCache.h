#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/Font.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {

class Texture;

// Set texts shared by every label: one entry per (font, text, setting). An entry keeps the block's
// size in pixels and, once asked for, its texture. Entries unused for a few seconds of frames are
// dropped (a label that still shows its text holds the texture itself).
class TextCache {
public:
    struct Entry {
        int width = 0;
        int height = 0;
        int lineCount = 0;
        std::shared_ptr<Texture> texture;  // null until a backend needed pixels
        int lastUsedFrame = 0;
    };

    static const Entry& Get(Font& font, std::string_view text, const TextSetting& setting, bool withTexture);
    static size_t size();
    static void Clear();
};

}  // namespace engine

#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontStyle { Normal, Bold };

// A font family found through fontconfig, opened with SDL_ttf at the pixel sizes asked for.
// Sizes are SDL_ttf point sizes at 72 dpi, i.e. the em height in pixels. The game's default is
// Noto Sans CJK JP, which covers Japanese and Latin text; its files are .ttc collections, so
// the face index fontconfig reports is passed on.
class Font {
public:
    // "Noto Sans CJK JP:lang=ja" and its bold weight. Throws std::runtime_error when fontconfig
    // knows no font with Japanese glyphs.
    static std::shared_ptr<Font> Default();
    // Any fontconfig pattern ("DejaVu Sans", "monospace:weight=bold"); throws when nothing matches.
    static std::shared_ptr<Font> Find(const std::string& pattern);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& pattern() const { return pattern_; }
    const std::string& file(FontStyle style) const;
    // A face (a size and style) keeps its font file open and a few megabytes of tables and glyphs,
    // and labels that scale with the window ask for new sizes while it is resized: a font keeps at
    // most this many faces open, closing the one asked for least recently to open another.
    static constexpr long maxOpenFaces = 32;
    // The face at this size, opened when needed. The pointer stays valid until `maxOpenFaces`
    // other faces have been opened; callers use it at once. Throws when SDL_ttf cannot open it.
    TTF_Font* At(int pixelSize, FontStyle style);

private:
    struct Face {
        std::string file;
        int index = 0;
    };
    explicit Font(std::string pattern);
    static Face Locate(const std::string& pattern);

    std::string pattern_;
    Face normal_, bold_;
    struct Opened {
        TTF_Font* font = nullptr;
        unsigned long lastAsked = 0;
    };
    void CloseLeastRecentlyAsked();

    std::map<std::pair<int, FontStyle>, Opened> opened_;
    unsigned long asks_ = 0;
};

}  // namespace engine

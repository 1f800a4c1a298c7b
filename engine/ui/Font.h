#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // A face keeps its font file open and one to two megabytes of tables read from it (SDL_ttf
    // reads the file through a stream, so every face holds copies of its own), and a label that
    // fits its text tries one size after another: a font keeps at most this many faces per style,
    // and a size not open is set on the face of that style asked for least recently.
    static constexpr int maxFacesPerStyle = 5;
    static constexpr long maxOpenFaces = 2 * maxFacesPerStyle;
    // The face at this size. The pointer stays valid while the font lives, but a later call for
    // another size may set that face to it: callers use it at once. Throws when SDL_ttf cannot
    // open the face or set its size.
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
        int pixelSize = 0;
        unsigned long lastAsked = 0;
    };
    std::vector<Opened>& FacesOf(FontStyle style) { return style == FontStyle::Bold ? boldFaces_ : normalFaces_; }

    std::vector<Opened> normalFaces_, boldFaces_;
    unsigned long asks_ = 0;
};

}  // namespace engine

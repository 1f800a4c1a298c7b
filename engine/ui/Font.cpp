/*
 * Finds font files through fontconfig and opens them with SDL_ttf at the sizes asked for.
 * Constructing a Font resolves its pattern twice, for normal and bold, and fails at once if either
 * has no match; the files are opened later, by At. Each style keeps a limited list of open faces,
 * and when it is full the one unused for longest is set to the new size. The Font owns these faces
 * and closes them when destroyed.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

// SDL_ttf is started once for the process and never stopped: fonts may outlive any scene.
void EnsureTtf() {
    static std::once_flag once;
    // If the start throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf does not start: ") + TTF_GetError());
    });
}

}  // namespace

Font::Face Font::Locate(const std::string& pattern) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!config || !query) {
        if (query) FcPatternDestroy(query);
        if (config) FcConfigDestroy(config);
        throw std::runtime_error("fontconfig cannot read the font pattern \"" + pattern + "\"");
    }
    // Both substitutions have to precede FcFontMatch, which expects a query already completed with
    // the configuration's rules and defaults.
    FcConfigSubstitute(config, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, query, &result);
    Face face;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed below.
        face.file = reinterpret_cast<const char*>(file);
        // One file may hold several faces; without an index the first is used.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
    }
    // A pattern that asks for Japanese must get a font that has it: fontconfig otherwise falls
    // back to a Latin-only default without saying so.
    const bool wantsJapanese = pattern.find("lang=ja") != std::string::npos;
    if (match && wantsJapanese) {
        FcLangSet* langs = nullptr;
        if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch ||
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
            face.file.clear();
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(query);
    FcConfigDestroy(config);
    // Thrown after the cleanup, so nothing leaks. An empty name means no match, no file, or a font
    // refused for lacking Japanese.
    if (face.file.empty()) throw std::runtime_error("no font matches \"" + pattern + "\" (install fonts-noto-cjk)");
    return face;
}

Font::Font(std::string pattern) : pattern_(std::move(pattern)) {
    normal_ = Locate(pattern_);
    // Appending keeps the rest of the pattern, so a `lang=ja` request is checked for the bold face
    // too.
    bold_ = Locate(pattern_ + ":weight=bold");
}

Font::~Font() {
    for (const Opened& face : normalFaces_) TTF_CloseFont(face.font);
    for (const Opened& face : boldFaces_) TTF_CloseFont(face.font);
}

std::shared_ptr<Font> Font::Default() {
    // Created on the first call and shared from then on, whereas Find makes a new Font each time.
    static std::shared_ptr<Font> font = Find("Noto Sans CJK JP:lang=ja");
    return font;
}

std::shared_ptr<Font> Font::Find(const std::string& pattern) { return std::shared_ptr<Font>(new Font(pattern)); }

const std::string& Font::file(FontStyle style) const { return style == FontStyle::Bold ? bold_.file : normal_.file; }

// The pointer stays owned by the Font, and a later call may set the same face to another size, so
// callers should ask again rather than keep it.
TTF_Font* Font::At(int pixelSize, FontStyle style) {
    EnsureTtf();
    std::vector<Opened>& faces = FacesOf(style);
    for (Opened& face : faces) {
        if (face.pixelSize != pixelSize) continue;
        // `asks_` serves as a clock: the face with the smallest value was asked for longest ago.
        face.lastAsked = ++asks_;
        return face.font;
    }
    if (long(faces.size()) < maxFacesPerStyle) {
        const Face& file = style == FontStyle::Bold ? bold_ : normal_;
        TTF_Font* font = TTF_OpenFontIndex(file.file.c_str(), pixelSize, file.index);
        if (!font) throw std::runtime_error("SDL_ttf cannot open " + file.file + ": " + TTF_GetError());
        faces.push_back(Opened{font, pixelSize, ++asks_});
        return font;
    }
    // Opening sets the size the same way, so the glyphs are the same as a face opened at it.
    Opened& oldest = *std::min_element(faces.begin(), faces.end(),
                                       [](const Opened& a, const Opened& b) { return a.lastAsked < b.lastAsked; });
    if (TTF_SetFontSize(oldest.font, pixelSize) != 0)
        throw std::runtime_error("SDL_ttf cannot set the size " + std::to_string(pixelSize) + ": " + TTF_GetError());
    // Recorded after the size change succeeded; on a failure the entry keeps its old size.
    oldest.pixelSize = pixelSize;
    oldest.lastAsked = ++asks_;
    return oldest.font;
}

}  // namespace engine

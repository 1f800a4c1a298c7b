#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/community/PFBeat.h"
#include "game/platform/PlayFabModels.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace korvane {

// One community beat in a list (layout "BeatNode"): title, creator, length, level digit, average
// rating, the like mark and the first letter of the platform; the whole entry is a button.
class BeatNode : public LayoutBehaviour {
public:
    static constexpr const char* layout = "BeatNode";
    static constexpr Color kNotLikedColor{0.5f, 0.5f, 0.5f, 1};
    // The level measure 0..1 times this gives the digit shown, 0 to 9 (the float 9.9 widened).
    static constexpr double kLevelDigits = static_cast<double>(9.9f);

    using OnSelected = std::function<void(const PFBeat::BeatDisplayProps&)>;

    Button* button = nullptr;
    Image* thumb = nullptr;
    Text* title = nullptr;
    Text* creator = nullptr;
    Text* time = nullptr;
    Text* level = nullptr;
    Text* rate = nullptr;
    Text* like = nullptr;
    Text* platform = nullptr;
    Text* description = nullptr;
    int index = 0;
    PFBeat::BeatDisplayProps props;

    static void Register();

    // Builds the entry as the last child of `content` and fills it. Null when the player disliked
    // the beat: the entry is then removed again (at the end of the frame).
    static BeatNode* Create(Transform* content, int index, const playfab::CatalogItem& item, OnSelected onSelected);
    // False when the beat is disliked and the entry removes itself.
    bool Init(int index, const playfab::CatalogItem& item, OnSelected onSelected);

    // Texts of the list, for both kinds of rows.
    static std::string TitleOf(const playfab::CatalogItem& item);  // "-" without a "NEUTRAL" title
    static std::string LevelText(double level);                    // "Lv:" and the digit
    static std::string RateText(const playfab::CatalogRating& rating);
    static std::string PlatformLetter(const playfab::CatalogItem& item);

    void OnSelectedButton();
    void Awake() override;

private:
    OnSelected onSelected_;
};

}  // namespace korvane

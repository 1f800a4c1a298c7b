/*
 * Fills one list row from a catalog item and reports a tap on it. Create instantiates the layout
 * and hands over to Init, which parses the display properties, turns away disliked beats and
 * writes the texts through the widget pointers Awake found, so Awake has to run before Init. A tap
 * comes back through OnSelectedButton with the properties Init stored.
 */
#include "game/community/BeatNode.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/persistence/BeatFavDis.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

void BeatNode::Register() {
    Layouts::RegisterComponent<BeatNode>("BeatNode").Action("OnSelected", &BeatNode::OnSelectedButton);
}

void BeatNode::Awake() {
    button = FindChild<Button>("button");
    thumb = FindChild<Image>("thumb");
    title = FindChild<Text>("title");
    creator = FindChild<Text>("creator");
    time = FindChild<Text>("time");
    level = FindChild<Text>("level");
    rate = FindChild<Text>("rate");
    like = FindChild<Text>("like");
    platform = FindChild<Text>("platform");
    description = FindChild<Text>("description");
}

BeatNode* BeatNode::Create(Transform* content, int index, const playfab::CatalogItem& item, OnSelected onSelected) {
    GameObject* made = Layouts::Instantiate(layout, content);
    auto* node = made->GetComponent<BeatNode>();
    return node->Init(index, item, std::move(onSelected)) ? node : nullptr;
}

std::string BeatNode::TitleOf(const playfab::CatalogItem& item) {
    const auto found = item.Title.find("NEUTRAL");
    return found == item.Title.end() ? "-" : found->second;
}

std::string BeatNode::LevelText(double levelMeasure) {
    // The conversion to int below cuts off the fraction: 0.5 gives 4.95 and shows 4, while 1.0
    // gives about 9.9 and shows 9, never a two-digit 10.
    const double digit = levelMeasure * kLevelDigits;
    // A foreign item may carry any number; what cannot be a digit shows as the record's default.
    const int shown = std::isfinite(digit) && std::abs(digit) < 1e6 ? static_cast<int>(digit) : 0;
    return "Lv:" + std::to_string(shown);
}

std::string BeatNode::RateText(const playfab::CatalogRating& rating) {
    return rating.Average ? fmt::format("{:.1f}", *rating.Average) : "-";
}

std::string BeatNode::PlatformLetter(const playfab::CatalogItem& item) {
    if (item.Platforms.empty() || item.Platforms.front().empty()) return "";
    const std::string& first = item.Platforms.front();
    // The first character, whole: a lead byte and its continuation bytes.
    size_t length = 1;
    while (length < first.size() && (static_cast<unsigned char>(first[length]) & 0xC0) == 0x80) ++length;
    // For "é", stored as C3 A9, the length has grown to 2; for "Android" it stays 1.
    return first.substr(0, length);
}

bool BeatNode::Init(int entryIndex, const playfab::CatalogItem& item, OnSelected onSelected) {
    index = entryIndex;
    props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
    const BeatFavDis records = BeatFavDis::GetInstance();
    if (records.IsInDislikes(item.Id)) {
        // Leaves before any text is written or the callback is kept; Create turns the false into
        // null.
        Destroy(gameObject());
        return false;
    }
    title->text = TitleOf(item);
    creator->text = props.creator;
    time->text = YoutubeUrl::GetTimeText(static_cast<float>(props.sec));
    level->text = LevelText(props.level);
    platform->text = PlatformLetter(item);
    rate->text = RateText(item.Rating);
    // The like mark has three states: a favourite keeps the layout's look, a beat only in the
    // history turns grey, and one in neither list loses its text as well.
    if (!records.IsInFavorites(item.Id)) {
        like->color = kNotLikedColor;
        if (!records.IsInHistory(item.Id)) like->text.clear();
    }
    onSelected_ = std::move(onSelected);
    return true;
}

void BeatNode::OnSelectedButton() {
    // A copy: the selection may leave the scene and take this entry with it.
    if (OnSelected selected = onSelected_) selected(props);
}

}  // namespace korvane

/*
 * Turns timing offsets into marks on a horizontal bar. Awake() builds all the images once, back to
 * front, and Draw() later only switches, colours and moves them. Offsets come in through Add(),
 * called either by TakeNewPresses(), which reads on from where it stopped in the play's results,
 * or from outside when `external` is set. Two queues hold them: ticks_ ages and expires, while
 * recentMs_ is limited by count alone and feeds the mean marker.
 */
#include "game/playfield/HitErrorMeter.h"

#include <algorithm>
#include <numeric>

#include "engine/render/ProceduralSprites.h"
#include "engine/ui/Layouts.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/TimingGraphics.h"
#include "game/session/Game.h"
#include "game/session/ResultPoints.h"

namespace korvane {

void HitErrorMeter::Register() {
    Layouts::RegisterComponent<HitErrorMeter>("HitErrorMeter")
        .Configure([](HitErrorMeter& self, const nlohmann::json& j) { self.external = j.value("external", false); });
}

bool HitErrorMeter::Enabled() { return EJSaveData::GetInt(SaveKey::hitErrorMeter, 1) != 0; }

float HitErrorMeter::XOf(float offsetMs) const {
    // With a bar 360 wide, halfWidth_ is 180: an offset of half of rangeMs lands at 90, and one
    // beyond rangeMs stays at 180.
    return std::clamp(offsetMs / TimingGraphics::rangeMs, -1.0f, 1.0f) * halfWidth_;
}

std::optional<float> HitErrorMeter::markerX() const {
    // Without this an empty queue would divide zero by zero. The mean is taken over the raw
    // offsets and clamped only afterwards.
    if (recentMs_.empty()) return std::nullopt;
    const float sum = std::accumulate(recentMs_.begin(), recentMs_.end(), 0.0f);
    return XOf(sum / static_cast<float>(recentMs_.size()));
}

void HitErrorMeter::Awake() {
    rect_ = dynamic_cast<RectTransform*>(transform());
    const Vector2 size = rect_ ? rect_->sizeDelta() : Vector2(360, 24);
    halfWidth_ = size.x * 0.5f;
    const float h = size.y;
    Transform* t = transform();
    TimingGraphics::Bar("Back", t, Color(0.02f, 0.04f, 0.1f, 0.55f), {0, 0}, {size.x + 8, h + 8});
    // The widest window first, so that the narrower ones lie over it.
    for (int w = 2; w >= 0; --w) {
        // Relies on Good, Great and Perfect being consecutive enum values: w = 2 gives Good + 0, w
        // = 0 gives Good + 2.
        const auto eval = static_cast<Note::Eval>(static_cast<int>(Note::Eval::Good) + 2 - w);  // Good, Great, Perfect
        // Both the edge and rangeMs are distances from the centre, so their ratio applied to the
        // full width gives a centred band reaching the edge on either side.
        const float width = TimingGraphics::windowEdgesMs[static_cast<size_t>(w)] / TimingGraphics::rangeMs * size.x;
        TimingGraphics::Bar("Window" + std::to_string(w), t, TimingGraphics::ColorOf(eval, 0.16f + 0.06f * (2 - w)),
                            {0, 0}, {width, h * (0.45f + 0.15f * (2 - w))});
    }
    TimingGraphics::Bar("Centre", t, Color(1, 1, 1, 0.9f), {0, 0}, {2, h + 8});
    // One image per possible tick, made up front and hidden; Draw() relies on there being maxTicks
    // of them.
    for (int i = 0; i < maxTicks; ++i) {
        Image* tick = TimingGraphics::Bar("Tick" + std::to_string(i), t, Color::clear, {0, 0}, {3, h});
        tick->gameObject()->SetActive(false);
        tickImages.push_back(tick);
    }
    marker_ = TimingGraphics::Bar("Mean", t, Color(1, 1, 1, 0.95f), {0, h * 0.5f + 9}, {12, 12});
    marker_->sprite = ProceduralSprites::Diamond();
    marker_->gameObject()->SetActive(false);
}

void HitErrorMeter::Start() {
    if (!external && (!Enabled() || Game::GetAutoPlay())) gameObject()->SetActive(false);
}

void HitErrorMeter::Add(float offsetMs, Note::Eval eval) {
    ticks_.push_back({offsetMs, eval, 0});
    if (ticks_.size() > static_cast<size_t>(maxTicks)) ticks_.pop_front();
    // Kept apart from ticks_ so that the mean marker stays after the ticks have faded out.
    recentMs_.push_back(offsetMs);
    if (recentMs_.size() > static_cast<size_t>(meanOf)) recentMs_.pop_front();
}

// Leaves seen_ alone, so presses already taken from the play are not added a second time.
void HitErrorMeter::Clear() {
    ticks_.clear();
    recentMs_.clear();
}

void HitErrorMeter::TakeNewPresses() {
    if (external || !Game::I || !Game::I->resultPoints) return;
    const auto& offsets = Game::I->resultPoints->pressOffsets;
    if (offsets.size() < seen_) seen_ = 0;  // a new play's tallies
    for (; seen_ < offsets.size(); ++seen_) Add(offsets[seen_].sec * 1000.0f, offsets[seen_].eval);
}

void HitErrorMeter::Update() {
    const float dt = Time::deltaTime();
    // Ageing comes before taking new presses, so a press is first drawn at age 0. Ticks age
    // together and the oldest is in front, so expiry need only look there; it also keeps the fade
    // in Draw() above zero.
    for (Tick& tick : ticks_) tick.ageSec += dt;
    while (!ticks_.empty() && ticks_.front().ageSec >= tickSec) ticks_.pop_front();
    TakeNewPresses();
    Draw();
}

void HitErrorMeter::Draw() {
    // Image i shows the i-th oldest tick, so when the front tick goes, the others move down one
    // image. No image belongs to a particular press.
    for (size_t i = 0; i < tickImages.size(); ++i) {
        Image* image = tickImages[i];
        const bool shown = i < ticks_.size();
        image->gameObject()->SetActive(shown);
        if (!shown) continue;
        const Tick& tick = ticks_[i];
        image->color = TimingGraphics::ColorOf(tick.eval, 1 - tick.ageSec / tickSec);
        static_cast<RectTransform*>(image->transform())->SetAnchoredPosition({XOf(tick.offsetMs), 0});
    }
    const auto x = markerX();
    marker_->gameObject()->SetActive(x.has_value());
    if (x) {
        auto* rect = static_cast<RectTransform*>(marker_->transform());
        // Only x moves; y keeps the height above the bar given in Awake().
        rect->SetAnchoredPosition({*x, rect->anchoredPosition().y});
    }
}

}  // namespace korvane

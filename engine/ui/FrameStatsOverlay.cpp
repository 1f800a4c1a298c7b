/*
 * Builds and refreshes a small panel of frame figures on a canvas of its own. Toggle creates or
 * destroys the whole object; Awake builds canvas, panel and label and fills the text once, and
 * Update rewrites that text through the same Describe. instance_ is the shared state: Awake sets
 * it, Toggle and OnDestroy clear it, and non-null means shown.
 */
#include "engine/ui/FrameStatsOverlay.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr float kPanelWidth = 250;
constexpr float kPanelHeight = 84;
constexpr float kMargin = 6;

}  // namespace

bool FrameStatsOverlay::Toggle() {
    if (instance_) {
        GameObject* go = instance_->gameObject();
        // Cleared before Destroy, so shown() is false on return whenever the object itself goes
        // away.
        instance_ = nullptr;
        Object::Destroy(go);
        return false;
    }
    GameObject* go = GameObject::CreateWith<RectTransform>("FrameStatsOverlay");
    SceneManager::DontDestroyOnLoad(go);
    go->AddComponent<FrameStatsOverlay>();
    return true;
}

std::string FrameStatsOverlay::Describe(const FrameStats::Summary& summary) {
    char line[160];
    // snprintf stops at 159 characters plus the terminator, so huge figures shorten the text and
    // cannot overrun the buffer.
    std::snprintf(line, sizeof line, "%.1f fps\nframe %.1f ms, p99 %.1f ms\ncpu %.1f ms", summary.fps, summary.medianMs,
                  summary.p99Ms, summary.medianCpuMs);
    return line;
}

void FrameStatsOverlay::Awake() {
    instance_ = this;
    auto* canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Screen pixels: the figures stay one size in any window, whatever the game's layout scale.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;

    GameObject* panel = GameObject::CreateWith<RectTransform>("FrameStatsPanel", transform());
    auto* rt = panel->transformAs<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({kPanelWidth, kPanelHeight});
    rt->SetAnchoredPosition({kMargin, -kMargin});
    auto* background = panel->AddComponent<Image>();
    background->color = Color(0, 0, 0, 0.7f);
    background->raycastTarget = false;

    GameObject* label = GameObject::CreateWith<RectTransform>("FrameStatsText", panel->transform());
    label->transformAs<RectTransform>()->Stretch({6, 4}, {6, 4});
    text_ = label->AddComponent<Text>();
    text_->fontSize = 16;
    text_->color = Color(0.6f, 1.0f, 0.6f, 1.0f);
    text_->raycastTarget = false;
    text_->horizontalOverflow = Text::Overflow::Overflow;
    text_->verticalOverflow = Text::Overflow::Overflow;
    text_->text = Describe(Runtime::I().frameStats().Summarize(windowSec));
}

void FrameStatsOverlay::Update() {
    const float now = Time::unscaledTime();
    // shownAt_ starts at -1, so the first Update passes at once. Text written at 10.0 s then stays
    // until 10.25 s.
    if (shownAt_ >= 0 && now - shownAt_ < refreshSec) return;
    shownAt_ = now;
    text_->text = Describe(Runtime::I().frameStats().Summarize(windowSec));
}

void FrameStatsOverlay::OnDestroy() {
    // If this runs after Toggle has made a new overlay, instance_ names the new one and must stay.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace engine

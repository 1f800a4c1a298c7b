#include "game/video/RawImageVideoScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Util.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

void RawImageVideoScreen::Awake() {
    if (!image) image = GetComponent<engine::RawImage>();
}

void RawImageVideoScreen::OnEnable() {
    if (image) StartCoroutine(Show());
}

engine::Coroutine RawImageVideoScreen::Show() {
    image->color = Color::black;
    co_await engine::WaitUntil([this] { return player.get() != nullptr; });
    co_await engine::WaitUntil([this] { return !player || player->isPrepared(); });
    co_await engine::WaitUntil([this] { return !player || player->isPlaying(); });
    co_await engine::WaitUntil([this] { return !player || player->time() > 0.0; });
    if (!player || !player->texture()) co_return;
    // The area as laid out, taken once before the first fit: a scene's canvas gets its size in the
    // first layout pass, after its objects woke.
    if (!defaultRectTaken_) {
        if (auto* rect = gameObject()->transformAs<RectTransform>()) defaultRect = rect->rect();
        defaultRectTaken_ = true;
    }
    FitToVideo(*player->texture());
    co_await engine::WaitUntil([this] { return !player || player->time() >= 0.01; });
    if (!player || !image) co_return;
    image->texture = player->texture();
    image->color = Color::white;
}

// The corners move by half the size change on each axis, so the area stays centred.
void RawImageVideoScreen::FitToVideo(const engine::Texture& texture) {
    auto* rect = gameObject()->transformAs<RectTransform>();
    if (!rect || texture.width() <= 0 || texture.height() <= 0) return;
    const float scale = std::min(defaultRect.width / (float)texture.width(), defaultRect.height / (float)texture.height());
    const Vector2 size{(float)texture.width() * scale, (float)texture.height() * scale};
    const Vector2 current{rect->rect().width, rect->rect().height};
    const Vector2 half{(size.x - current.x) * 0.5f, (size.y - current.y) * 0.5f};
    rect->SetOffsetMin(rect->offsetMin() - half);
    rect->SetOffsetMax(rect->offsetMax() + half);
    fitGrowth_ = fitGrowth_ + half * 2.0f;
    fitted_ = true;
}

// The fit is a fixed change of the corner offsets; when the window is resized the area under it
// changes and those offsets would stretch the picture (or turn it inside out). The area without the
// fit is taken again and the picture fitted into it.
void RawImageVideoScreen::RefitIfAreaChanged() {
    const engine::VideoPlayer* vp = player.get();
    auto* rect = gameObject()->transformAs<RectTransform>();
    if (!fitted_ || !rect || !vp || !vp->texture()) return;
    const engine::Rect now = rect->rect();
    const engine::Rect area(now.x + fitGrowth_.x * 0.5f, now.y + fitGrowth_.y * 0.5f, now.width - fitGrowth_.x,
                            now.height - fitGrowth_.y);
    if (std::abs(area.width - defaultRect.width) < 0.5f && std::abs(area.height - defaultRect.height) < 0.5f) return;
    defaultRect = area;
    FitToVideo(*vp->texture());
}

void RawImageVideoScreen::Update() {
    const engine::VideoPlayer* vp = player.get();
    if (!vp) return;
    RefitIfAreaChanged();
    const float length = std::clamp(Util::TotalTime(vp), 1.0f, 1200.0f);
    const float time = Util::Time(vp);
    if (engine::Slider* bar = slider.get()) bar->SetValue(time / length);
    if (engine::Text* label = textTime.get()) {
        const int remaining = (int)(length - time);
        if (remaining != remainingSec) {
            remainingSec = remaining;
            label->text = YoutubeUrl::GetTimeText((float)remaining);
        }
    }
}

}  // namespace korvane

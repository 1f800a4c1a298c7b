#include "game/video/RawImageVideoScreen.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Util.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

void RawImageVideoScreen::Awake() {
    if (auto* rect = gameObject()->transformAs<RectTransform>()) defaultRect = rect->rect();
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
}

void RawImageVideoScreen::Update() {
    const engine::VideoPlayer* vp = player.get();
    if (!vp) return;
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

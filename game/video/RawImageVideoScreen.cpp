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
    if (auto* rect = gameObject()->transformAs<RectTransform>(); rect && !fitting_) {
        layoutOffsetMin_ = rect->offsetMin();
        layoutOffsetMax_ = rect->offsetMax();
    }
    fitting_ = true;
    FitToVideo();
    co_await engine::WaitUntil([this] { return !player || player->time() >= 0.01; });
    if (!player || !image) co_return;
    const std::shared_ptr<engine::Texture> texture = player->texture();
    if (!texture || texture->width() <= 0 || texture->height() <= 0) co_return;  // nothing to show
    image->texture = texture;
    image->color = Color::white;
    FitToVideo();
}

const engine::Texture* RawImageVideoScreen::FitTexture() const {
    if (image && image->texture) return image->texture.get();
    const engine::VideoPlayer* vp = player.get();
    return vp ? vp->texture().get() : nullptr;
}

// From the area as laid out (its own offsets, whatever its parent's size is now), the largest
// rectangle of the texture's aspect in it; the corners move by half the size difference on each
// axis, so the picture stays centred. Without a texture of some size the area stays as laid out.
void RawImageVideoScreen::FitToVideo() {
    auto* rect = gameObject()->transformAs<RectTransform>();
    if (!rect || !fitting_) return;
    // A rectangle's size is its parent's span between its anchors plus (offsetMax - offsetMin), so
    // the area as laid out is the current size with the current offsets swapped for the layout's.
    const engine::Rect now = rect->rect();
    const Vector2 laidOutSize = Vector2(now.width, now.height) - (rect->offsetMax() - rect->offsetMin()) +
                                (layoutOffsetMax_ - layoutOffsetMin_);
    defaultRect = engine::Rect(now.center().x - laidOutSize.x * 0.5f, now.center().y - laidOutSize.y * 0.5f,
                               laidOutSize.x, laidOutSize.y);
    Vector2 half{0, 0};
    const engine::Texture* texture = FitTexture();
    if (texture && texture->width() > 0 && texture->height() > 0 && laidOutSize.x > 0 && laidOutSize.y > 0) {
        const float scale = std::min(laidOutSize.x / (float)texture->width(), laidOutSize.y / (float)texture->height());
        half = Vector2{((float)texture->width() * scale - laidOutSize.x) * 0.5f,
                       ((float)texture->height() * scale - laidOutSize.y) * 0.5f};
    }
    const Vector2 offsetMin = layoutOffsetMin_ - half;
    const Vector2 offsetMax = layoutOffsetMax_ + half;
    if (rect->offsetMin() != offsetMin) rect->SetOffsetMin(offsetMin);
    if (rect->offsetMax() != offsetMax) rect->SetOffsetMax(offsetMax);
}

void RawImageVideoScreen::Update() {
    FitToVideo();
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

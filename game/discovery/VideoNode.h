#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/render/Picture.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/persistence/VideoConfig.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/PlayFabModels.h"

namespace engine {
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace korvane {

// One row of the hub's list (layout "VideoNode"): the video's thumbnail, title and length, and for
// a community beat its rating, level and creator. The thumbnail is downloaded once the row comes
// within reach of the list's view; a row whose thumbnail cannot be had disappears. A video on this
// machine shows a frame of its own instead (VideoThumbnail, taken off the main thread) and keeps
// its row without one. Choosing the row makes its video the current one.
class VideoNode : public LayoutBehaviour {
public:
    static constexpr const char* layout = "VideoNode";
    // Stored videos this long or longer are not listed.
    static constexpr float unlistedSec = 1202;
    // A row starts its thumbnail once its top is at most this far below the list's start.
    static constexpr float thumbnailReach = -750;
    // A downloaded thumbnail is kept at this many pixels square, whatever size the service sent.
    static constexpr int thumbnailPixels = 512;

    RawImage* thumbnail = nullptr;
    Text* title = nullptr;
    Text* time = nullptr;
    Image* deco0 = nullptr;
    Image* deco1 = nullptr;
    Image* deco2 = nullptr;
    // Beat rows only: whoever fills them shows them (they start hidden).
    Text* rate = nullptr;
    Text* level = nullptr;
    Text* beat = nullptr;
    std::string vid;
    std::function<void()> actionOnSelected;
    bool downloadThumb = false;
    VideoNotesData vnd;
    std::optional<VideoConfig> vc;
    bool lovedBeat = false;
    // The catalog item's "NEUTRAL" title for a beat row (its choice stores it as "vTitle").
    std::string beatTitle;

    static void Register();
    // "<thumbnailBaseUrl>/vi/<vid>/0.jpg".
    static std::string ThumbnailURL(const std::string& vid);

    // Null when the row was removed at once (a stored video too long to list).
    static VideoNode* Create(Transform* content, const std::string& vid, std::function<void()> onSelected);
    static VideoNode* Create(Transform* content, const VideoConfig& vc, std::function<void()> onSelected);
    // A liked community beat's row: its video, the beat's title, creator, level and rating.
    static VideoNode* CreateBeat(Transform* content, const playfab::CatalogItem& item,
                                 std::function<void()> onSelected);

    // False when the row removed itself.
    bool Init(const std::string& vid, const std::optional<VideoConfig>& vc, std::function<void()> onSelected);
    void InitBeat(const playfab::CatalogItem& item, std::function<void()> onSelected);
    void OnSelected();
    VideoConfig GetVideoConfig() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static VideoNode* Make(Transform* content);
    void StartThumbnail();
    void StartLocalThumbnail(const std::string& videoFile);
    void ShowLocalThumbnailWhenTaken();
    void Choose();

    engine::WebRequest thumbRequest_;
    struct LocalThumbnail {
        std::optional<engine::Picture> picture;
        std::string error;  // why there is none
    };
    std::future<LocalThumbnail> localThumb_;
    std::shared_ptr<std::atomic<bool>> localThumbCancelled_;
};

}  // namespace korvane

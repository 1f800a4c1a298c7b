/*
 * Builds and runs the rows of a video list. A factory instantiates the layout and fills the row
 * from a stored record, a given config or a catalog item; the children looked up in Awake must be
 * there by then. Update waits until the row is near the view and then starts its picture once, as
 * a web request or as a background task whose result it polls. Selecting the row writes vid and
 * the values in vnd to the saved state before the caller's callback runs.
 */
#include "game/discovery/VideoNode.h"

#include "engine/app/BuildSettings.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/community/BeatNode.h"
#include "game/community/PFBeat.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/VideoLibrary.h"
#include "game/platform/VideoThumbnail.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/Util.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

void VideoNode::Register() {
    Layouts::RegisterComponent<VideoNode>(layout).Action("OnSelected", &VideoNode::OnSelected);
}

std::string VideoNode::ThumbnailURL(const std::string& vid) {
    return engine::BuildSettings::GetString("thumbnailBaseUrl", "https://img.youtube.com") + "/vi/" + vid + "/0.jpg";
}

void VideoNode::Awake() {
    thumbnail = FindChild<RawImage>("thumbnail");
    title = FindChild<Text>("title");
    time = FindChild<Text>("time");
    deco0 = FindOptional<Image>("deco0");
    deco1 = FindOptional<Image>("deco1");
    deco2 = FindOptional<Image>("deco2");
    rate = FindChild<Text>("rate");
    level = FindChild<Text>("level");
    beat = FindChild<Text>("beat");
}

VideoNode* VideoNode::Make(Transform* content) {
    return Layouts::Instantiate(layout, content)->GetComponent<VideoNode>();
}

// With no config, the stored record is the only source of title and length. After a null return
// the row is already marked for destruction, so the caller has nothing to keep.
VideoNode* VideoNode::Create(Transform* content, const std::string& vid, std::function<void()> onSelected) {
    VideoNode* node = Make(content);
    return node->Init(vid, std::nullopt, std::move(onSelected)) ? node : nullptr;
}

// With a config, Init does not apply the length limit, so this overload does not return null.
VideoNode* VideoNode::Create(Transform* content, const VideoConfig& vc, std::function<void()> onSelected) {
    VideoNode* node = Make(content);
    return node->Init(vc.vid, vc, std::move(onSelected)) ? node : nullptr;
}

VideoNode* VideoNode::CreateBeat(Transform* content, const playfab::CatalogItem& item,
                                 std::function<void()> onSelected) {
    VideoNode* node = Make(content);
    node->InitBeat(item, std::move(onSelected));
    return node;
}

void VideoNode::InitBeat(const playfab::CatalogItem& item, std::function<void()> onSelected) {
    lovedBeat = true;
    actionOnSelected = std::move(onSelected);
    const PFBeat::BeatDisplayProps props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
    vid = props.vid;
    beatTitle = BeatNode::TitleOf(item);
    // Starts from an empty record instead of the stored one, so notes saved for the same video do
    // not mix with the beat's data.
    vnd = VideoNotesData();
    vnd.vid = vid;
    vnd.title = beatTitle;
    vnd.sec = static_cast<float>(props.sec);
    vnd.ugcBeatId = item.Id;
    vnd.description = "-";
    title->text = beatTitle;
    beat->text = props.creator;
    time->text = YoutubeUrl::GetTimeText(vnd.sec);
    level->text = BeatNode::LevelText(props.level);
    rate->text = item.Rating.Average ? BeatNode::RateText(item.Rating) : "";
    for (Text* text : {beat, level}) text->gameObject()->SetActive(true);
    // An item without an average has no rating to show, so its text is left empty and hidden.
    rate->gameObject()->SetActive(item.Rating.Average.has_value());
}

// Fills the row from the config when there is one, otherwise from the stored record. Values of the
// config replace the stored title and length in vnd, but nothing is saved here.
bool VideoNode::Init(const std::string& vid_, const std::optional<VideoConfig>& vc_, std::function<void()> onSelected) {
    vid = vid_;
    vc = vc_;
    actionOnSelected = std::move(onSelected);
    for (Text* text : {title, time, rate, level, beat}) text->text.clear();
    // A video row has no rating, level or creator: the empty texts leave the layout and drawing.
    for (Text* text : {rate, level, beat}) text->gameObject()->SetActive(false);
    // Asked before the record is loaded or created. A record that already exists keeps its own
    // ugcBeatId; only a new one takes the config's.
    const bool isNew = !VideoNotesData::Exist(vid);
    vnd = VideoNotesData::LoadOrNew(vid);
    vnd.vid = vid;
    if (vc) {
        if (isNew) vnd.ugcBeatId = vc->ugcBeatId;
        vnd.title = vc->title;
        vnd.sec = vc->sec;
        vnd.description = "-";
    } else if (vnd.sec >= unlistedSec) {
        Object::Destroy(gameObject());
        return false;
    }
    title->text = vnd.title.empty() ? vid : vnd.title;
    time->text = YoutubeUrl::GetTimeText(vnd.sec);
    return true;
}

void VideoNode::Update() {
    // Once a picture has been started, the position no longer matters. For a downloaded one the
    // poll returns at once, since no local task exists.
    if (downloadThumb) {
        ShowLocalThumbnailWhenTaken();
        return;
    }
    // The content's offset plus the row's own gives its place in the list's view. A row at -1200
    // starts when the content has moved up by 450, since -1200 + 450 = -750; at 400 the sum is
    // -800 and it waits.
    const float y = Util::LocalPosY(transform()->parent()) + Util::LocalPosY(transform());
    if (y >= thumbnailReach) StartThumbnail();
}

void VideoNode::OnDestroy() {
    // A picture still waiting for its turn is not taken; one being taken finishes first.
    if (localThumbCancelled_) localThumbCancelled_->store(true);
}

void VideoNode::StartThumbnail() {
    // Set before anything can fail, so a picture is tried once per row.
    downloadThumb = true;
    // A video on this machine has no picture on the video service: it gives one of its own.
    if (const auto local = VideoLibrary::Find(vid)) {
        StartLocalThumbnail(local->pictureUrl);
        return;
    }
    thumbRequest_ = engine::WebRequest::GetTexture(
        ThumbnailURL(vid), thumbnailPixels, thumbnailPixels,
        [this](const engine::WebResult& result) {
            if (!result.succeeded() || !result.texture) {
                Util::Log("hub: no thumbnail for " + vid + ": " + result.error.value_or("no picture"));
                Object::Destroy(gameObject());
                return;
            }
            thumbnail->texture = result.texture;
            thumbnail->color = Color(1, 1, 1, 1);
        },
        this);
}

void VideoNode::StartLocalThumbnail(const std::string& videoFile) {
    localThumbCancelled_ = std::make_shared<std::atomic<bool>>(false);
    // The task gets copies of the id, the path and the shared flag and does not touch the row.
    // std::launch::async matters: a deferred task would never report ready to the zero-second wait
    // in ShowLocalThumbnailWhenTaken.
    localThumb_ = std::async(std::launch::async, [id = vid, videoFile, cancelled = localThumbCancelled_] {
        LocalThumbnail taken;
        taken.picture = VideoThumbnail::Take(id, videoFile, &taken.error, cancelled.get());
        return taken;
    });
}

void VideoNode::ShowLocalThumbnailWhenTaken() {
    // Does not block the frame. The get below makes the future invalid, so the result is handled
    // once and later frames return here.
    if (!localThumb_.valid() || localThumb_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    LocalThumbnail taken = localThumb_.get();
    std::optional<engine::Picture>& picture = taken.picture;
    if (!picture) {
        Util::Log("hub: no picture of " + vid + ": " + taken.error);  // the row keeps its own look
        return;
    }
    thumbnail->texture = engine::Texture::Adopt(picture->width, picture->height, std::move(picture->rgba));
    thumbnail->color = Color(1, 1, 1, 1);
    // A video's frame is wider than the row's picture area: its middle fills the area unstretched.
    const engine::Rect area = thumbnail->rectTransform()->rect();
    // An area without height counts as square, which avoids dividing by zero.
    const float areaAspect = area.height > 0 ? area.width / area.height : 1;
    const float aspect = float(picture->width) / float(picture->height);
    // Crops the longer direction evenly on both sides. A 1920 x 1080 frame (1.778) in a 4:3 area
    // (1.333) shows 0.75 of its width, starting at (1 - 0.75) / 2 = 0.125.
    if (aspect > areaAspect) thumbnail->uvRect = {(1 - areaAspect / aspect) / 2, 0, areaAspect / aspect, 1};
    else thumbnail->uvRect = {0, (1 - aspect / areaAspect) / 2, 1, aspect / areaAspect};
}

void VideoNode::OnSelected() {
    // A video on this machine plays without the network.
    if (VideoLibrary::Find(vid)) {
        Choose();
        return;
    }
    // The network check may answer after the list has been rebuilt, so the row is held by a Ref
    // and tested before use.
    Ref<VideoNode> self(this);
    NetErrorPanel::CheckNet([self] {
        if (self) self->Choose();
    });
}

void VideoNode::Choose() {
    EJSaveData::SetString(SaveKey::vid, vid);
    EJSaveData::SetString(SaveKey::vTitle, beatTitle.empty() ? vnd.title : beatTitle);
    EJSaveData::SetFloat(SaveKey::vSec, vnd.sec);
    EJSaveData::SetString(SaveKey::ugcBeatId, vnd.ugcBeatId);
    HistoryFavorite history = HistoryFavorite::GetInstance();
    (void)history.AddHistory(vid);
    // The save is part of the condition: the record is written only when the Hot tab was the last
    // one, and the warning follows only a failed write. Swapping the operands would save from
    // every tab.
    if (ScrollNodePanel::lastTab == ScrollNodePanel::Tab::Hot && !vnd.Save())
        Util::LogWarning("hub: cannot save the record of " + vid);
    // Comes last, so the callback finds the chosen video already set.
    if (actionOnSelected) actionOnSelected();
}

// Built from vnd, so it also works for rows that were made without a config.
VideoConfig VideoNode::GetVideoConfig() const { return {vid, vnd.title, vnd.sec, vnd.ugcBeatId}; }

}  // namespace korvane

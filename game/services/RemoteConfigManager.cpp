#include "game/services/RemoteConfigManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneManager.h"
#include "engine/ui/Layouts.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/AppInfo.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"

namespace korvane {

namespace {

// The news text shown last, kept so that each text is shown once per install.
constexpr std::string_view kWhatsNewKey = "WhatsNew";

}  // namespace

void RemoteConfigManager::Register() { Layouts::RegisterComponent<RemoteConfigManager>(layout); }

RemoteConfigService& RemoteConfigManager::Service() { return service ? *service : RemoteConfigService::I(); }

const RemoteConfigSet& RemoteConfigManager::config() { return Service().config(); }

std::string RemoteConfigManager::HotVideosJson() {
    return config().GetJsonText(Util::IsJapanese() ? "HotJp" : "HotEn").value_or("");
}

std::optional<std::string> RemoteConfigManager::WebKeyBing() { return config().GetJsonText("webKeyBing"); }

void RemoteConfigManager::WhenStartupDone(std::function<void()> callback, const Object* owner) {
    if (!callback) return;
    if (startupDone_) {
        callback();
        return;
    }
    startupWaiters_.push_back({std::move(callback), owner != nullptr, Ref<Object>(const_cast<Object*>(owner))});
}

void RemoteConfigManager::Start() {
    if (I) {
        // The run's manager is already at work: its fetch is not repeated.
        Destroy(gameObject());
        return;
    }
    I = this;
    maskPanel = WaitMaskPanel::Create(0);
    RemoteConfigService& remote = Service();
    subscribed_ = &remote;
    listenerId_ = remote.AddFetchCompletedListener([this](const RemoteConfigResponse& r) { HandleRemoteUpdate(r); });
    // The service tells its listeners only of fetches that complete from now on; one that completed
    // before this manager started (another screen asked first) answers here instead, so the mask goes.
    remote.FetchConfigs(
        [this](const RemoteConfigResponse& r) {
            if (completions_ == 0) HandleRemoteUpdate(r);
        },
        this);
    // Only a root object survives scene loads.
    if (transform()->parent()) transform()->SetParent(nullptr);
    SceneManager::DontDestroyOnLoad(gameObject());
}

void RemoteConfigManager::OnDestroy() {
    if (I != this) return;
    if (subscribed_) subscribed_->RemoveFetchCompletedListener(listenerId_);
    RemoveMask();
    I = nullptr;
    startupDone_ = false;
    startupWaiters_.clear();
}

void RemoteConfigManager::HandleRemoteUpdate(const RemoteConfigResponse& response) {
    ++completions_;
    // Only fresh values move the stored store version; default and cached ones change nothing stored.
    if (response.origin == RemoteConfigOrigin::Remote)
        EJSaveData::SetFloat(SaveKey::storeVersion, config().GetFloat("Version", 0));
    RemoveMask();
    CheckVersion();
    FinishStartup();
}

void RemoteConfigManager::CheckVersion() {
    // A newer version once seen keeps counting in later runs that get only default values (offline).
    const float newest = std::max(config().GetFloat("Version", 0), EJSaveData::GetFloat(SaveKey::storeVersion, 0));
    if (AppInfo::Version() < newest) {
        MessagePanel::CreateOneAction("UPDATE", Util::JpEn("新しいバージョンがあります", "New version available!"),
                                      "Update", &RemoteConfigManager::OnClickStore);
        EJSaveData::SetFloat(SaveKey::storeVersion, newest);
        (void)EJSaveData::Save();  // a failed save is logged by the store; this run still asks to update
        return;
    }
    const std::string news = config().GetString(Util::IsJapanese() ? "NewJp" : "NewEn", "");
    if (Util::IsNullWS(news) || news == EJSaveData::GetString(kWhatsNewKey, "")) return;
    EJSaveData::SetString(kWhatsNewKey, news);
    (void)EJSaveData::Save();
    MessagePanel::CreateOneAction("", news, "OK", nullptr);
}

void RemoteConfigManager::OnClickStore() { AppInfo::OpenStoreURL(true); }

void RemoteConfigManager::RemoveMask() {
    if (maskPanel) Destroy(maskPanel->gameObject());
    maskPanel.reset();
}

void RemoteConfigManager::FinishStartup() {
    if (startupDone_) return;
    startupDone_ = true;
    // Moved out first: a callback may ask again, which then runs at once.
    std::vector<Waiter> waiters = std::exchange(startupWaiters_, {});
    for (const Waiter& waiter : waiters) {
        if (waiter.hasOwner && !waiter.owner.alive()) continue;
        waiter.callback();
    }
}

}  // namespace korvane

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/platform/RemoteConfigService.h"

namespace korvane {

class WaitMaskPanel;

// The start-up step of the run (layout "RemoteConfigManager", a root object of the scene that opens
// the game): it fetches the remote configuration once, covering the screen with a wait mask until
// the fetch completes (offline and on failure too, with the cached or shipped set), then checks the
// version on every completed fetch. A store version above the app's own shows the one-button
// "UPDATE" dialog, whose only way on is the store page (the app quits); otherwise a news text not
// shown before is shown once.
//
// One manager per run: it survives scene loads, and a later scene that brings another has that one
// removed at once. Dialogs go on the scene's "Canvas".
class RemoteConfigManager : public Behaviour {
public:
    static constexpr const char* layout = "RemoteConfigManager";

    static inline RemoteConfigManager* I = nullptr;
    // The service asked; null is the game's one service (RemoteConfigService::I()). Tests give each
    // run they simulate a service of its own.
    static inline RemoteConfigService* service = nullptr;

    // Up from the start of the fetch until its completion; removed by the manager.
    Ref<WaitMaskPanel> maskPanel;

    static void Register();

    // `callback` runs once the first completed fetch of the run has removed the mask and been checked:
    // at once when that has happened, else then (not once `owner`, when given, is destroyed).
    static void WhenStartupDone(std::function<void()> callback, const Object* owner = nullptr);
    static bool startupDone() { return startupDone_; }

    // The values other screens read, through the typed getters with the defaults of the key table:
    // every key reads as its default until the first fetch completes.
    static const RemoteConfigSet& config();
    // The hub's recommended videos, a VideoConfigList JSON text: "HotJp" on a Japanese device, else
    // "HotEn"; empty when missing.
    static std::string HotVideosJson();
    // The marker texts for the web video search's result pages ("webKeyBing"); none when missing.
    static std::optional<std::string> WebKeyBing();

    // Told by the service of each completed fetch; only the origin of the values is used.
    void HandleRemoteUpdate(const RemoteConfigResponse& response);
    // The version and news check.
    void CheckVersion();
    // The "UPDATE" dialog's button: opens the store page and quits.
    static void OnClickStore();

    void Start() override;
    void OnDestroy() override;

private:
    static RemoteConfigService& Service();
    void RemoveMask();
    void FinishStartup();

    struct Waiter {
        std::function<void()> callback;
        bool hasOwner = false;
        Ref<Object> owner;
    };
    static inline bool startupDone_ = false;
    static inline std::vector<Waiter> startupWaiters_;

    RemoteConfigService* subscribed_ = nullptr;
    int listenerId_ = 0;
    int completions_ = 0;
};

}  // namespace korvane

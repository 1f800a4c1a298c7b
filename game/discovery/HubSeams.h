#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/persistence/VideoConfig.h"

namespace engine {
class Transform;
}

namespace korvane {

class RemoteConfigSet;

// What the hub reaches in folders after it (the account, the community screens, the editor's create
// panel) or outside it (remote configuration). The scene builder sets them; an empty one means the
// part is not there, and the hub behaves as it does for a player without it (no account: no
// VezaZivi tab, no Create and Find, the Hot tab lists the remote list alone).
struct HubSeams {
    // The player account object (`PFUser.I`): whether it exists, and whether it has logged in.
    std::function<bool()> accountExists;
    std::function<bool()> accountLoggedIn;
    // `PFUser.Create(onLogin)`: true when a new account is being signed up just now.
    std::function<bool(std::function<void()> onLogin)> createAccount;
    // The stored player name (`PFUser.LoadName()`), shown once logged in.
    std::function<std::string()> playerName;
    // The Hot tab's catalog step: the beat catalog searched for `TopHot` with count 50; `onResult`
    // gets each item's {vid, vtitle, vsec} in the catalog's order (errors and retries are the
    // catalog's own dialogs).
    std::function<void(std::function<void(std::vector<VideoConfig>)> onResult)> searchHotBeats;
    // The VezaZivi fill of one favourite beat: fetch the item and, unless it is missing or
    // `stillListed()` says the list has been filled anew meanwhile, add its beat row under `content`
    // (VideoNode's row with `lovedBeat`, choosing it plays the beat).
    std::function<void(const std::string& beatId, engine::Transform* content, std::function<bool()> stillListed)>
        addFavoriteBeatRow;
    // The create panel of the play-mode panel (Create and resume-edit) and the community-beat finder.
    std::function<void()> openCreatePanel;
    std::function<void()> openFindUGC;
    // The settings panel of the player's name button; empty: the common settings panel.
    std::function<void()> openSettings;
    // The remote values "HotEn"/"HotJp" and "webKeyBing": fetched (or cached, or shipped) values,
    // then `onReady`. Default: RemoteConfigService's one fetch of the run.
    std::function<void(std::function<void(const RemoteConfigSet&)> onReady)> remoteConfig;
};

}  // namespace korvane

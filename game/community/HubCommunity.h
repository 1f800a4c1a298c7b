#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/persistence/VideoConfig.h"

namespace korvane {

// What the hub (game/discovery, later in the folder order) reaches of the account and the catalog,
// one function per seam of its HubSeams; the scene builder plugs them in.
class HubCommunity {
public:
    // `PFUser.I` exists; it has logged in.
    static bool AccountExists();
    static bool AccountLoggedIn();
    // PFUser::Create: true when a new account is being signed up now (the name dialog is open); the
    // hub then shows its ZaviRizi tab. `onLogin` runs once logged in (and named).
    static bool CreateAccount(std::function<void()> onLogin);
    // The stored display name, for the hub's `userName`.
    static std::string PlayerName();
    // The newest beats of all videos (TopHot, 50): each item's {vid, vtitle, vsec} in the catalog's
    // order. Errors are the catalog's own retry dialog.
    static void SearchHotBeats(std::function<void(std::vector<VideoConfig>)> onResult);
};

}  // namespace korvane

#pragma once
#include <functional>
#include <string>

namespace korvane {

// The hub's account step when it starts: once the player has finished `UnlockUGC` plays ("exp"), the
// account object is made (PFUser::Create). A sign-up (no stored name yet) is told at once, before the
// name dialog, so the hub can open its ZaviRizi tab instead of the play-mode panel; every completed
// login (a sign-up's after the name was taken) hands over the stored name for the hub's `userName`.
class HubAccount {
public:
    static constexpr int UnlockUGC = 2;

    // False (and nothing is called) while "exp" is below UnlockUGC; otherwise what PFUser::Create
    // returned: true for a sign-up, after `onSignUp` ran. A second call in a run calls `showName` at
    // once with the stored name.
    static bool Start(const std::function<void()>& onSignUp, std::function<void(const std::string& name)> showName);
};

}  // namespace korvane

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/Engine.h"
#include "game/platform/PlayFabClient.h"

namespace korvane {

class PFBeat;
class WaitMaskPanel;

// The player's anonymous backend account: one object named "PFUser" for the rest of the run, made
// by Create, kept across scene loads, carrying the catalog client PFBeat beside it. The account is
// keyed by a random custom id kept in the save store ("pfUID"); the only thing the player chooses is
// a display name, asked once at the sign-up ("pfNameStored" is stored only after the backend took it).
//
// Every failed call shows a one-button dialog ("Login Error", "Update Name Error") whose "Retry"
// repeats it; a name the backend refuses (taken, profane, invalid) asks for another name instead.
class PFUser : public Behaviour {
public:
    using OnLogin = std::function<void(bool signUp)>;

    static inline PFUser* I = nullptr;

    PFBeat* pfBeat = nullptr;
    playfab::GetPlayerCombinedInfoRequestParams InfoRequestParams;
    std::optional<playfab::LoginResult> loginResult;

    // Makes the account object and starts the sign-in; true when this is a sign-up (no stored name).
    // When the object exists already: onLogin(false) at once and false.
    static bool Create(OnLogin onLogin);
    void Init(bool signUp, OnLogin onLogin);
    // A wait mask while logging in; onLogin(signUp) once logged in (and named).
    void PFLogin(const std::string& nickname, bool signUp, OnLogin onLogin);
    // Logs in once per run, then sets the display name when it differs from the stored one.
    void Login(const std::string& pfName, std::function<void()> onResult);
    static std::string LoadOrCreateGUID();
    // The stored display name, or "" (with a warning) when none is stored.
    static std::string LoadName();
    // Valid after a login: the player's entity id, which marks the player's own catalog items.
    std::string GetEntityID() const;
    void UpdateDisplayName(const std::string& displayName, std::function<void()> onResult);
    // The retry dialog of this account's calls.
    static void OnError(const std::string& head, const std::string& text, std::function<void()> onRetry);

    // The backend client the account and the catalog share.
    PlayFabClient& playFab();

    void OnDestroy() override;

private:
    // A name the backend will not take: the player chooses another.
    static bool IsRefusedName(const PlayFabError& error);

    std::unique_ptr<PlayFabClient> playFab_;
    WaitMaskPanel* mask_ = nullptr;
};

}  // namespace korvane

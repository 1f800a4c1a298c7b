/*
 * Signs the player in to PlayFab with an id kept on the device and gives the account a display
 * name. Create makes one lasting object and either asks for a name first or logs in with the
 * stored one. Login then fetches the title data, passes the search limits to PFBeat and sends the
 * name if it differs from the stored one. Callbacks run only after success; failures wait in a
 * retry dialog. The id is saved before the first login and the name after the backend took it, so
 * an interrupted sign-up resumes with the same account.
 */
#include "game/community/PFUser.h"

#include <charconv>

#include "engine/core/Base64.h"
#include "engine/core/Guid.h"
#include "engine/core/SceneManager.h"
#include "game/community/InputNamePanel.h"
#include "game/community/PFBeat.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"

namespace korvane {

namespace {

// Title data values are decimal integers; anything else leaves the default (logged).
void ReadTitleInt(const std::map<std::string, std::string>& titleData, const char* key, int& out) {
    // A key the title data lacks is normal and keeps the default without a warning.
    auto it = titleData.find(key);
    if (it == titleData.end()) return;
    int value = 0;
    const std::string& text = it->second;
    // from_chars takes no leading space or plus sign and stops at the first character that is not
    // a digit. Comparing end with the text's end therefore refuses "100x", which would otherwise
    // pass as 100.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        Util::LogWarning(std::string("title data ") + key + " is not a decimal integer: " + text);
        return;
    }
    out = value;
}

}  // namespace

bool PFUser::Create(OnLogin onLogin) {
    if (I) {
        if (onLogin) onLogin(false);
        return false;
    }
    GameObject* object = GameObject::Create("PFUser");
    // PFUser goes on first, because PFBeat looks it up on the same object in its Awake.
    auto* user = object->AddComponent<PFUser>();
    object->AddComponent<PFBeat>();
    // The stored name decides, not the stored id: a player whose name was never accepted is asked
    // again, yet keeps the id.
    const bool signUp = !EJSaveData::ContainsKey(SaveKey::pfNameStored);
    user->Init(signUp, std::move(onLogin));
    return signUp;
}

void PFUser::Init(bool signUp, OnLogin onLogin) {
    // Set before any request starts, so a second Create during the login finds the object and
    // makes no other.
    I = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    // Needed before the login answers, since that answer writes the search limits into PFBeat.
    pfBeat = GetComponent<PFBeat>();
    if (!playFab_) playFab_ = std::make_unique<PlayFabClient>();
    if (signUp) {
        // Nothing is sent to the backend until the dialog hands over a name.
        InputNamePanel::Create(
            [this, onLogin = std::move(onLogin)](const std::string& name) { PFLogin(name, true, onLogin); });
    } else {
        PFLogin(LoadName(), false, std::move(onLogin));
    }
}

PlayFabClient& PFUser::playFab() {
    if (!playFab_) playFab_ = std::make_unique<PlayFabClient>();
    return *playFab_;
}

void PFUser::OnDestroy() {
    // Clears the pointer only if it is this object's own, so that another instance stays
    // registered.
    if (I == this) I = nullptr;
}

void PFUser::PFLogin(const std::string& nickname, bool signUp, OnLogin onLogin) {
    WaitMaskPanel* mask = WaitMaskPanel::Create(0);
    // The login outlives scene changes but the mask may not, so it is held by a reference that can
    // tell whether the object still exists.
    Ref<GameObject> maskObject(mask ? mask->gameObject() : nullptr);
    // Login calls back only on success, so the mask also stays up while a retry dialog is open. It
    // goes before onLogin runs.
    Login(nickname, [maskObject, signUp, onLogin = std::move(onLogin)] {
        if (maskObject.alive()) Destroy(maskObject.get());
        if (onLogin) onLogin(signUp);
    });
}

void PFUser::Login(const std::string& pfName, std::function<void()> onResult) {
    // Once logged in, pfName is not looked at; a later change of name has to go through
    // UpdateDisplayName.
    if (loginResult) {
        if (onResult) onResult();
        return;
    }
    playfab::LoginWithCustomIDRequest request;
    // The same id on every run leads to the same account, and CreateAccount lets the first login
    // make it.
    request.CustomId = LoadOrCreateGUID();
    request.CreateAccount = true;
    InfoRequestParams = {};
    InfoRequestParams.GetTitleData = true;
    InfoRequestParams.GetUserAccountInfo = true;
    InfoRequestParams.GetUserData = true;
    request.InfoRequestParameters = InfoRequestParams;
    playFab().LoginWithCustomID(
        request,
        [this, pfName, onResult](const playfab::LoginResult& result) {
            loginResult = result;
            Util::Log(std::string("logged in") + (result.NewlyCreated ? " with a new account" : ""));
            if (pfBeat) {
                ReadTitleInt(result.InfoResultPayload.TitleData, "HotRateCountLT", pfBeat->hotRateCountLT);
                ReadTitleInt(result.InfoResultPayload.TitleData, "BestRateCountGE", pfBeat->bestRateCountGE);
            }
            // At a sign-up the stored name is "", so the chosen one is sent; on later runs both
            // are equal and the request is skipped. From here a failure repeats only the naming,
            // not the login.
            if (LoadName() != pfName) UpdateDisplayName(pfName, onResult);
            else if (onResult) onResult();
        },
        [this, pfName, onResult](const PlayFabError& error) {
            OnError("Login Error", error.GenerateErrorReport(), [this, pfName, onResult] { Login(pfName, onResult); });
        });
}

std::string PFUser::LoadOrCreateGUID() {
    if (!EJSaveData::ContainsKey(SaveKey::pfUID)) {
        const std::array<uint8_t, 16> bytes = Guid::NewGuid().ToByteArray();
        EJSaveData::SetString(SaveKey::pfUID, Base64::Encode(bytes));
        // Written out before the id is used: if it were lost after the account was made, the next
        // run would create a second account. A failed save is logged and the login goes on.
        if (!EJSaveData::Save()) Util::LogError("the new account id could not be saved");
    }
    return EJSaveData::GetString(SaveKey::pfUID, "");
}

std::string PFUser::LoadName() {
    if (!EJSaveData::ContainsKey(SaveKey::pfNameStored)) {
        Util::LogWarning("no display name is stored yet");
        return "";
    }
    return EJSaveData::GetString(SaveKey::pfNameStored, "");
}

// Empty until a login has succeeded, so callers have to treat "" as no id.
std::string PFUser::GetEntityID() const { return loginResult ? loginResult->EntityToken.Entity.Id : std::string(); }

bool PFUser::IsRefusedName(const PlayFabError& error) {
    return error.ErrorCode == 1058      // NameNotAvailable
           || error.ErrorCode == 1234   // ProfaneDisplayName
           || error.ErrorCode == 1000;  // InvalidParams: a length or character the backend does not take
}

void PFUser::UpdateDisplayName(const std::string& displayName, std::function<void()> onResult) {
    playFab().UpdateUserTitleDisplayName(
        displayName,
        [displayName, onResult](const playfab::UpdateUserTitleDisplayNameResult&) {
            EJSaveData::SetString(SaveKey::pfNameStored, displayName);
            if (!EJSaveData::Save()) Util::LogError("the display name could not be saved");
            // Runs even if the save failed, because the backend has already taken the name.
            if (onResult) onResult();
        },
        [this, displayName, onResult](const PlayFabError& error) {
            // The same name would be refused again and again: the player chooses another one.
            std::function<void()> retry = [this, displayName, onResult] { UpdateDisplayName(displayName, onResult); };
            // Only a refused name leads back to the name dialog. The new name takes the same path,
            // so another refusal asks once more, while a network failure, for example, retries the
            // name as it is.
            if (IsRefusedName(error))
                retry = [this, onResult] {
                    InputNamePanel::Create(
                        [this, onResult](const std::string& name) { UpdateDisplayName(name, onResult); });
                };
            OnError("Update Name Error", error.GenerateErrorReport(), std::move(retry));
        });
}

void PFUser::OnError(const std::string& head, const std::string& text, std::function<void()> onRetry) {
    MessagePanel::CreateOneAction(head, text, Util::JpEn("リトライ", "Retry"), std::move(onRetry));
}

}  // namespace korvane

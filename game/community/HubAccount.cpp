/*
 * Holds back account creation until enough plays are stored, then passes on PFUser's answer.
 */
#include "game/community/HubAccount.h"

#include "game/community/PFUser.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"

namespace korvane {

bool HubAccount::Start(const std::function<void()>& onSignUp, std::function<void(const std::string& name)> showName) {
    if (EJSaveData::GetInt(SaveKey::exp, 0) < UnlockUGC) return false;
    // Reads the name when the callback runs, so one chosen during sign-up is included.
    const bool signUp = PFUser::Create([showName = std::move(showName)](bool) {
        if (showName) showName(PFUser::LoadName());
    });
    if (signUp && onSignUp) onSignUp();
    return signUp;
}

}  // namespace korvane

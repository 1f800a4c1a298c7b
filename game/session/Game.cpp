#include "game/session/Game.h"

#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"

namespace korvane {

std::string Game::GetVid() { return EJSaveData::GetString(SaveKey::vid, ""); }

Game::Mode Game::GetGameMode() { return static_cast<Mode>(EJSaveData::GetInt(SaveKey::gameMode, 0)); }

Game::Level Game::GetLevel() { return static_cast<Level>(EJSaveData::GetInt(SaveKey::gameLevel, 0)); }

Game::UserBeatSpeed Game::GetUserBeatSpeed() {
    return static_cast<UserBeatSpeed>(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 1));
}

bool Game::GetDirectTap() { return EJSaveData::GetInt(SaveKey::gameDirectTap, 0) != 0; }

bool Game::GetAutoPlay() { return EJSaveData::GetInt(SaveKey::autoPlay, 0) != 0; }

std::string_view Game::GetPlayGameSceneName() {
    const int type = EJSaveData::GetInt(SaveKey::gameType, 0);
    if (type < 0 || type >= static_cast<int>(playGameScenes.size())) {
        // Only the game itself writes "gameType"; a foreign value falls back to the grid play.
        Debug::LogWarning("gameType " + NumberText::FormatInt(type));
        return playGameScenes[static_cast<int>(Type::GMX)];
    }
    return playGameScenes[static_cast<size_t>(type)];
}

int Game::GetVidHashKey() { return VidHashKey(EJSaveData::GetString(SaveKey::vid, "0")); }

int Game::VidHashKey(std::string_view vid) {
    uint32_t h = 0;
    auto add = [&h](uint32_t codeUnit) { h = (h + codeUnit) * 5u + 1u; };
    for (char32_t c : TextUtil::DecodeUtf8(vid)) {
        if (c < 0x10000) {
            add(static_cast<uint32_t>(c));
        } else {
            const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
            add(0xD800 + (v >> 10));
            add(0xDC00 + (v & 0x3FF));
        }
    }
    return static_cast<int>(h & 0x7FFFFFFFu);
}

void Game::Awake() { I = this; }

void Game::OnDestroy() {
    if (I == this) I = nullptr;
}

std::string ToString(Game::Level level) {
    switch (level) {
        case Game::Level::Easy: return "Easy";
        case Game::Level::Normal: return "Normal";
        case Game::Level::Hard: return "Hard";
        case Game::Level::Crazy: return "Crazy";
        case Game::Level::Total: return "Total";
    }
    return NumberText::FormatInt(static_cast<int>(level));
}

std::string ToString(Game::Mode mode) {
    switch (mode) {
        case Game::Mode::None: return "None";
        case Game::Mode::AutoGenerate: return "AutoGenerate";
        case Game::Mode::UGCBeat: return "UGCBeat";
        case Game::Mode::EditPlay: return "EditPlay";
        case Game::Mode::Edit: return "Edit";
        case Game::Mode::EditStep: return "EditStep";
        case Game::Mode::Total: return "Total";
    }
    return NumberText::FormatInt(static_cast<int>(mode));
}

}  // namespace korvane

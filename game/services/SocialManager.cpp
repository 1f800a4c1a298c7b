#include "game/services/SocialManager.h"

#include "engine/app/Application.h"
#include "game/services/NoticePanel.h"
#include "game/services/Util.h"

namespace korvane {

void SocialManager::Share(const std::string& msg) {
    // A share sheet takes the text with an empty link and no image: the clipboard holds just the text.
    engine::Application::SetClipboardText(msg);
    NoticePanel::Create(Util::JpEn("クリップボードにコピーしました", "Copied to the clipboard"), noticeSeconds);
}

}  // namespace korvane

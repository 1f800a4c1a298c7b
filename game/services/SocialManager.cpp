#include "game/services/SocialManager.h"

#include "engine/app/Application.h"

namespace korvane {

void SocialManager::Share(const std::string& msg) {
    // A share sheet takes the text with an empty link and no image: the clipboard holds just the text.
    engine::Application::SetClipboardText(msg);
}

}  // namespace korvane

#pragma once
#include <string>

namespace korvane {

// Sharing a text. A phone hands it to its share sheet; on the desktop the text goes to the
// clipboard, from where the player pastes it wherever they share, and a notice says so for two
// seconds (on the scene's "Canvas"; without one the text is still copied).
class SocialManager {
public:
    static constexpr float noticeSeconds = 2.0f;

    static void Share(const std::string& msg);
};

}  // namespace korvane

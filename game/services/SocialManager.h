#pragma once
#include <string>

namespace korvane {

// Sharing a text. A phone hands it to its share sheet; on the desktop the text goes to the
// clipboard, from where the player pastes it wherever they share.
class SocialManager {
public:
    static void Share(const std::string& msg);
};

}  // namespace korvane

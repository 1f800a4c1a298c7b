#pragma once
#include <optional>
#include <string>

#include "game/session/PlaySetup.h"

namespace korvane::app {

// The video id of a VIDEO argument: an id, a watch address, or a local file, which is copied into the
// video library. None with a message on stderr that starts with "korvane <command>: ".
std::optional<std::string> ResolveVideo(const std::string& video, const char* command);

// The selection a play started from level selection leaves, with the title and length of a bundled video
// or of a file ResolveVideo added (its name without extension and the decoder's length).
PlaySelection SelectionOf(const std::string& vid, Game::Level level, bool direct);

}  // namespace korvane::app

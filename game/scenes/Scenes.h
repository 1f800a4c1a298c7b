#pragma once

namespace korvane {

// Registers every scene of the game, the templates they make and every layout component, in one
// place, once per engine run and before the first scene loads. Every entry point calls it (the
// launcher's StartEngine does, for the window, `korvane play` and `korvane generate`), so any scene
// can load any other: a hub that starts a play and a play that returns to the hub find both. A name
// registered twice is a bug and throws std::logic_error naming it.
void RegisterScenes();

}  // namespace korvane

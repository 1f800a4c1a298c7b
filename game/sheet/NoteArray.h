#pragma once
#include <memory>
#include <vector>

#include "game/sheet/Note.h"

namespace korvane {

// The sheet of a play, shared with whoever produces it: the beat generator keeps writing into the
// array it hands over, so readers must not keep references to entries across frames.
using NoteArray = std::shared_ptr<std::vector<Note>>;

// Capacity of a sheet in play: the beat generator's array has this many entries and the playfield
// keeps one note slot per entry (GameNotes::maxNoteCount).
inline constexpr int noteArrayCapacity = 8192;

}  // namespace korvane

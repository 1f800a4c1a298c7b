#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/sheet/Note.h"

namespace korvane {

// The text form of a beat sheet and the measures read from it. VideoNotesData keeps its own names
// for these (GetCSVFromNotes, GetNotesFromCSV, GetDuration, GetLevel) as forwards.
class SheetText {
public:
    // The sheet text: per record its six integers each followed by ",", then two spaces; the
    // first Terminate is the last record written.
    static std::string GetCSVFromNotes(std::span<const Note> notes);
    // The records of a sheet text: the text is split at every ",", each six pieces are one
    // record (left-over pieces are ignored) and each piece must be a 32-bit integer with optional
    // white space around it. None (with a debug line) when any piece fails.
    static std::optional<std::vector<Note>> GetNotesFromCSV(std::string_view csv);

    // The sheet's length in seconds (the time of its final Terminate), or -1 when the sheet is
    // absent, unreadable, empty, does not end in Terminate or is shorter than minBeatSec.
    static float GetDuration(std::string_view csv, int minBeatSec);
    // Density 0 to 1: (taps and longs, plus meta / 8 + 1 for each Trace with a meta) per second
    // of the duration, times 0.25; -1 when the duration is.
    static float GetLevel(std::string_view csv, int minBeatSec);
};

}  // namespace korvane

// Sheet texts from the community catalog and the save store: the reader, the measures, and the
// writer's round trip of whatever the reader accepts.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/persistence/MasterData.h"
#include "game/sheet/SheetText.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const auto notes = SheetText::GetNotesFromCSV(text);
    const float duration = SheetText::GetDuration(text, MasterData::minBeatSec);
    const float level = SheetText::GetLevel(text, MasterData::minBeatSec);
    if ((duration == -1.0f) != (level == -1.0f)) __builtin_trap();
    if (level != -1.0f && !(level >= 0.0f && level <= 1.0f)) __builtin_trap();
    if (!notes) return 0;
    // Writing gives back every record up to and including the first Terminate.
    const auto again = SheetText::GetNotesFromCSV(SheetText::GetCSVFromNotes(*notes));
    if (!again) __builtin_trap();
    size_t kept = 0;
    while (kept < notes->size() && (*notes)[kept].type != Note::Type::Terminate) ++kept;
    kept = std::min(kept + 1, notes->size());
    if (again->size() != kept || !std::equal(again->begin(), again->end(), notes->begin())) __builtin_trap();
    return 0;
}

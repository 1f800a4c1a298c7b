// Replay files (a recording may come from anyone): the reader, and the writer's round trip of
// whatever the reader accepts.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/session/ReplayFile.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto file = ReplayFile::Parse(fuzz::AsText(data, size), &error);
    if (!file) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const auto again = ReplayFile::Parse(file->ToText(), &error);
    if (!again || again->vid != file->vid || again->sheet != file->sheet ||
        again->input.events.size() != file->input.events.size() ||
        again->input.frames.size() != file->input.frames.size() || !again->SameResult(file->result, nullptr))
        __builtin_trap();
    return 0;
}

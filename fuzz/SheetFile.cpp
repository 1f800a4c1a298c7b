// A video's sheet file as its record loads it. The first byte chooses whether the rest is the
// file's bytes or a sheet text enciphered under the install key first.
#include <cstdint>

#include "engine/core/DataFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    // The record stays in the store in memory; each input replaces only its sheet file.
    EJSaveData::SetString("videoNotesData_fuzz", R"({"vid":"fuzz"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::EmptyDataFolder();
    const std::string path = VideoNotesData::GetCsvNotesPath("fuzz");
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    if (data[0] & 1) {
        if (!CryptFile::Write(path, rest)) return 0;
    } else if (!engine::DataFile::WriteAtomically(path, rest)) {
        return 0;
    }
    const VideoNotesData record = VideoNotesData::Load("fuzz");
    record.GetDuration();
    record.GetLevel();
    // A sheet that loads is one the reader accepts.
    if (record.HasNotes() && !VideoNotesData::GetNotesFromCSV(record.csvNotes)) __builtin_trap();
    return 0;
}

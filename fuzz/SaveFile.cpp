// The save file as the store loads it at start-up. The first byte chooses what the rest is: the
// file's bytes as they are (mostly rejected by Base64 or the cipher), or a plain text that is
// enciphered under the install key first, so that the JSON reader and the typed reads see it.
#include <cstdint>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    if (!EJSaveData::InitGuidKey()) std::abort();  // a fuzz run without the install key tests nothing
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::EmptyDataFolder();
    const std::string name = "fuzz.data.json";
    const std::string path = fuzz::DataFolder() + "/" + name;
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    if (data[0] & 1) {
        if (!CryptFile::Write(path, rest)) return 0;
    } else if (!engine::DataFile::WriteAtomically(path, rest)) {
        return 0;
    }
    EJSaveData::SaveDataBase store(fuzz::DataFolder() + "/", name);
    for (const std::string& key : store.Keys()) {
        if (key.empty()) continue;
        store.GetInt(key, 1);
        store.GetFloat(key, 1);
        store.GetClass<VideoNotesData>(key);
        store.GetList<std::string>(key);
    }
    store.GetJson();
    return 0;
}

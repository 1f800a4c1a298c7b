// Remote-configuration sets as a server or the cache file delivers them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/platform/RemoteConfigSet.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto set = RemoteConfigSet::Parse(fuzz::AsText(data, size));
    if (!set) return 0;
    // Every key of the game, through every typed read: wrongly typed values give the defaults.
    for (const char* key : {"Version", "NewJp", "NewEn", "HotJp", "HotEn", "webKeyBing"}) {
        if (!set->Has(key) &&
            (set->GetFloat(key, -7) != -7 || set->GetString(key, "d") != "d" || set->GetJsonText(key)))
            __builtin_trap();
        (void)set->GetFloat(key);
        (void)set->GetInt(key);
        (void)set->GetBool(key);
        (void)set->GetString(key);
        (void)set->GetJsonText(key);
    }
    // What the cache keeps, it reads back the same.
    const std::string kept = set->ToJson();
    const auto again = RemoteConfigSet::Parse(kept);
    if (!again || again->ToJson() != kept) __builtin_trap();
    return 0;
}

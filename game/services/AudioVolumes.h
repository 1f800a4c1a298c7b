#pragma once
#include <string_view>

namespace korvane {

// The player's master, music and effects volumes (0 to 1, all 1 at first): kept in the platform's
// preferences, beside the install id and apart from the save store, and applied to the mixer's
// master volume and buses. The mixer applies them after every source's output tap, so what code
// listens to (the beat generator) never depends on them.
class AudioVolumes {
public:
    enum class Kind { Master, Music, Effects, Total };

    // The stored volume (clamped to 0 to 1; a stored value that is not a number reads as 1).
    // `kind` is Master, Music or Effects.
    static float Get(Kind kind);
    // Sets the mixer's volume and the preference in memory; Save writes it.
    static void Set(Kind kind, float volume);
    // The stored volumes into the mixer, when a run starts.
    static void ApplyStored();
    // Writes the preferences; false (logged) when that failed, the volumes then hold for this run.
    static bool Save();

    static std::string_view PrefsKey(Kind kind);
};

}  // namespace korvane

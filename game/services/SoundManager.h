#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Engine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace korvane {

// The sound effects; every caller plays them at volume 0.9 and pitch 1.
enum class SE { OK, Cancel, Error, Total };

// Plays the sound effects (layout "SoundManager"): one object for the whole run, made by the first
// scene or dialog that asks for it (Create) and kept across scene loads. It has a few channels, each
// an AudioSource on the mixer's effects bus, so the effects follow the effects volume and never
// reach what code listens to on the music bus. An effect is dropped when the same effect started
// less than `soundInterval` frames ago (a double press plays once), when every channel is busy, or
// when its clip could not be loaded.
//
// Layout settings: "channels" (at least 1; 1 when not set) and "clips", the WAV file of each
// effect by name ("OK", "Cancel", "Error"), relative to the bundled media folder.
class SoundManager : public Behaviour {
public:
    static constexpr int kEffects = static_cast<int>(SE::Total);
    static constexpr int soundInterval = 2;

    static inline SoundManager* I = nullptr;

    // Channels; made when the object wakes, `channelCount` of them.
    std::vector<AudioSource*> SoundSources;
    // Indexed by SE; null when its file could not be read (that effect is then dropped).
    std::array<std::shared_ptr<AudioClip>, kEffects> SoundClip;
    // Frames counted since the object was created.
    int frame = 0;
    // The frame in which each effect last started; -soundInterval at first, so the first call plays.
    // A call that finds every channel busy still counts as a start here.
    std::array<int, kEffects> soundFrame;

    // The layout's settings, read when the object wakes into the two below.
    nlohmann::json settings;
    int channelCount = 1;
    std::array<std::string, kEffects> clipFiles;

    // Registers the layout component and plugs the service into UiSound (the dialogs' effects).
    static void Register();
    // The instance: I, else a manager that already exists in the scene, else one built from the layout.
    static SoundManager* Create();
    static std::string_view NameOf(SE se);

    // Starts `seID` on the first channel that is not playing (see the class comment for when it is
    // dropped). `volume` 0 to 1, `pitch` 0.01 to 3, as AudioSource takes them.
    void SoundPlay(SE seID, float volume, float pitch);

    SoundManager();
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplySettings();
    void LoadClips();
    AudioSource* FreeChannel() const;
};

}  // namespace korvane

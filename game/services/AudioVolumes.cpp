/*
 * Keeps three volumes in the preferences and passes them on to the mixer. Set changes both, but
 * the preference only in memory, so Save has to follow for a value to last; ApplyStored brings the
 * stored values back into the mixer.
 */
#include "game/services/AudioVolumes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/app/Prefs.h"
#include "engine/audio/AudioMixer.h"
#include "game/services/Util.h"

namespace korvane {

using engine::AudioBus;
using engine::AudioMixer;
using engine::Prefs;

std::string_view AudioVolumes::PrefsKey(Kind kind) {
    static constexpr std::string_view keys[] = {"volumeMaster", "volumeMusic", "volumeEffects"};
    // A new Kind without a key here stops the build.
    static_assert(std::size(keys) == static_cast<size_t>(Kind::Total));
    return keys[static_cast<size_t>(kind)];
}

float AudioVolumes::Get(Kind kind) {
    const float v = Prefs::GetFloat(PrefsKey(kind), 1.0f);
    // Tested before clamping, since NaN would pass through clamp unchanged; infinity also gives 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void AudioVolumes::Set(Kind kind, float volume) {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Prefs::SetFloat(PrefsKey(kind), volume);
    if (kind == Kind::Master) AudioMixer::I().SetMasterVolume(volume);
    else AudioMixer::I().SetBusVolume(kind == Kind::Music ? AudioBus::Music : AudioBus::Effects, volume);
}

void AudioVolumes::ApplyStored() {
    AudioMixer::I().SetMasterVolume(Get(Kind::Master));
    AudioMixer::I().SetBusVolume(AudioBus::Music, Get(Kind::Music));
    AudioMixer::I().SetBusVolume(AudioBus::Effects, Get(Kind::Effects));
}

bool AudioVolumes::Save() {
    std::string error;
    if (Prefs::Save(&error)) return true;
    Util::LogError("the volumes are not saved: " + error);
    return false;
}

}  // namespace korvane

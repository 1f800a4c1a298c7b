#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

// The SDL audio output that drives the mixer from SDL's audio thread: float stereo at 48 kHz with
// at most 1,024 frames per callback (SDL's default of 4,096 would put 85 ms between the mixer and
// the listener). Without a usable sound card it falls back to SDL's dummy driver, which consumes
// samples at about the real-time rate, so a play's clock still runs.
//
// SDL's audio subsystem is initialised and shut down here (SDL_AudioInit / SDL_AudioQuit), so the
// window backend must not add SDL_INIT_AUDIO to its own SDL_Init.
class SdlAudioDevice {
public:
    // Opens the device and starts mixing; nullptr (with a log line) when even the dummy driver fails.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer = AudioMixer::I());
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& driver() const { return driver_; }
    int bufferFrames() const { return bufferFrames_; }

private:
    SdlAudioDevice(AudioMixer& mixer, uint32_t device, std::string driver, int bufferFrames);
    static void Callback(void* self, unsigned char* stream, int bytes);

    AudioMixer& mixer_;
    uint32_t device_;
    std::string driver_;
    int bufferFrames_;
};

}  // namespace engine

#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {
constexpr int kMaxFramesPerCallback = 1024;
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer) {
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioMixer::kChannels;
    wanted.samples = kMaxFramesPerCallback;
    wanted.callback = &SdlAudioDevice::Callback;
    // The device starts paused, so the callback never runs before the object is complete.
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, 0, "", kMaxFramesPerCallback));
    wanted.userdata = device.get();

    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID id = 0;
    if (SDL_AudioInit(nullptr) == 0) id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        // No usable sound card (a server, CI): SDL's dummy driver paces the mixer instead.
        Debug::Log(std::string("audio: no output device (") + SDL_GetError() + "), using the dummy driver");
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (id == 0) {
        Debug::LogError(std::string("audio: cannot open any output: ") + SDL_GetError());
        SDL_AudioQuit();
        return nullptr;
    }
    device->device_ = id;
    device->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    device->bufferFrames_ = obtained.samples;
    mixer.SetDeviceLatency((double)obtained.samples / AudioMixer::kSampleRate);
    mixer.SetDrive(AudioMixer::Drive::Device);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, uint32_t device, std::string driver, int bufferFrames)
    : mixer_(mixer), device_(device), driver_(std::move(driver)), bufferFrames_(bufferFrames) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    mixer_.SetDrive(AudioMixer::Drive::None);
    SDL_AudioQuit();
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / (int)(sizeof(float) * AudioMixer::kChannels);
    // What is written now is heard once the block already queued in the device has played.
    const double heardFrom = AudioMixer::SteadySeconds() + device->mixer_.deviceLatency();
    device->mixer_.Mix(reinterpret_cast<float*>(stream), frames, heardFrom);
}

}  // namespace engine

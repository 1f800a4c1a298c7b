/*
 * Plays short effects through a fixed set of audio channels owned by one object that lasts for the
 * run. Register connects the layout settings and the UiSound hooks, and Create finds or builds the
 * object. Awake reads the settings, makes the channels and loads the clips, so the settings must
 * be in place before it runs. SoundPlay checks each request against the frame counter that Update
 * advances, then hands the clip to an idle channel.
 */
#include "game/services/SoundManager.h"

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Layouts.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/UiSound.h"
#include "game/services/Util.h"

namespace korvane {

namespace {

constexpr const char* kLayout = "SoundManager";
// Listed in the order of SE, because a position found here is also the index into clipFiles and
// SoundClip.
constexpr std::array<std::string_view, SoundManager::kEffects> kNames = {"OK", "Cancel", "Error"};

}  // namespace

void SoundManager::ApplySettings() {
    if (settings.contains("channels")) {
        channelCount = settings.at("channels").get<int>();
        if (channelCount < 1) throw LayoutError(kLayout, "\"channels\" must be at least 1");
    }
    if (!settings.contains("clips")) return;
    for (const auto& [name, file] : settings.at("clips").items()) {
        size_t index = 0;
        while (index < kNames.size() && kNames[index] != name) ++index;
        if (index == kNames.size()) throw LayoutError(kLayout, "\"clips\" names an unknown effect \"" + name + "\"");
        clipFiles[index] = file.get<std::string>();
    }
}

SoundManager::SoundManager() { soundFrame.fill(-soundInterval); }

void SoundManager::Register() {
    Layouts::RegisterComponent<SoundManager>(kLayout).Configure(
        [](SoundManager& manager, const nlohmann::json& settings) { manager.settings = settings; });
    // The common dialogs play their effects through UiSound; this is the service behind it.
    UiSound::ensureService = [] { Create(); };
    // Only OK is told apart here; any other UiSound effect plays as Error.
    UiSound::player = [](UiSound::Effect effect, float volume, float pitch) {
        Create()->SoundPlay(effect == UiSound::Effect::OK ? SE::OK : SE::Error, volume, pitch);
    };
}

SoundManager* SoundManager::Create() {
    if (I) return I;
    for (const auto& object : Runtime::I().objects())
        if (auto* existing = object->GetComponent<SoundManager>(); existing && !object->destroyRequested())
            return existing;
    GameObject* root = Layouts::Instantiate(kLayout, nullptr);
    return root->GetComponent<SoundManager>();
}

std::string_view SoundManager::NameOf(SE se) {
    const int index = static_cast<int>(se);
    // SE::Total and values cast from outside the enum give "?" instead of reading past the array.
    return index >= 0 && index < kEffects ? kNames[(size_t)index] : std::string_view("?");
}

void SoundManager::Awake() {
    if (I && I != this) {
        // One manager for the whole run: a scene that brings its own keeps the first one.
        Object::Destroy(this);
        // Leaving here means a surplus manager neither reads its settings nor makes channels or
        // loads clips.
        return;
    }
    // A fault in the settings reaches the layout's builder before this becomes the instance.
    ApplySettings();
    I = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    for (int i = 0; i < channelCount; ++i) {
        auto* channel = gameObject()->AddComponent<AudioSource>();
        channel->SetBus(AudioBus::Effects);
        SoundSources.push_back(channel);
    }
    LoadClips();
}

void SoundManager::LoadClips() {
    namespace fs = std::filesystem;
    const fs::path folder = VideoLibrary::BundledFolder();
    for (int i = 0; i < kEffects; ++i) {
        // An effect without a file keeps a null clip, which SoundPlay drops without an error.
        if (clipFiles[(size_t)i].empty()) continue;
        const fs::path file = fs::path(clipFiles[(size_t)i]).is_absolute() ? fs::path(clipFiles[(size_t)i])
                                                                           : folder / clipFiles[(size_t)i];
        std::string error;
        SoundClip[(size_t)i] = AudioClip::LoadWav(file.string(), &error);
        // A failed load is logged and the loop goes on, so the other effects still work.
        if (!SoundClip[(size_t)i])
            Debug::LogError("SoundManager: the sound effect " + std::string(kNames[(size_t)i]) +
                            " cannot be loaded from " + file.string() + ": " + error);
    }
}

void SoundManager::Update() { ++frame; }

void SoundManager::OnDestroy() {
    // A surplus manager is destroyed too, and it must not clear the pointer to the one in use.
    if (I == this) I = nullptr;
}

void SoundManager::SoundPlay(SE seID, float volume, float pitch) {
    const int id = static_cast<int>(seID);
    if (id < 0 || id >= kEffects) {
        Util::LogError("SoundManager.SoundPlay: no such effect " + std::to_string(id));
        return;
    }
    // An effect started in frame 10 is dropped in frames 10 and 11 and can start again in frame
    // 12. Each effect has its own entry, so different effects do not hold each other off.
    if (frame < soundFrame[(size_t)id] + soundInterval) return;
    soundFrame[(size_t)id] = frame;
    const std::shared_ptr<AudioClip>& clip = SoundClip[(size_t)id];
    // Without its clip a channel would count as playing for ever.
    if (!clip) return;
    AudioSource* channel = FreeChannel();
    if (!channel) return;
    channel->SetClip(clip);
    // Channels are reused, so volume and pitch are set for each start and nothing carries over
    // from the previous effect.
    channel->SetVolume(volume);
    channel->SetPitch(pitch);
    channel->Play();
}

// Returns null when all channels are playing, so a new effect never cuts off one that is still
// sounding.
AudioSource* SoundManager::FreeChannel() const {
    for (AudioSource* channel : SoundSources)
        if (!channel->isPlaying()) return channel;
    return nullptr;
}

}  // namespace korvane

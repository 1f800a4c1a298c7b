// The sound effects, played through the real layout, the built WAV files and the headless mixer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Layouts.h"
#include "game/scenes/Scenes.h"
#include "game/services/SoundManager.h"
#include "game/services/UiSound.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using nlohmann::json;

// The smallest layout used here: a root with nothing but a name, so that the settings alone decide
// how the manager turns out.
json LayoutWith(const json& settings) {
    return {{"component", "SoundManager"}, {"settings", settings}, {"root", {{"name", "SoundManager"}}}};
}

const json kClips = {{"OK", "OK.wav"}, {"Cancel", "Cancel.wav"}, {"Error", "Error.wav"}};

// Counts the channels sounding at this moment. That equals the number of effects started only
// while none of them has run out, so the tests ask soon after playing.
int PlayingChannels(const SoundManager& manager) {
    int playing = 0;
    for (const AudioSource* channel : manager.SoundSources) playing += channel->isPlaying() ? 1 : 0;
    return playing;
}

struct SoundManagerTest : ::testing::Test {
    HeadlessApp app;

    SoundManagerTest() { RegisterScenes(); }
    ~SoundManagerTest() override {
        // The mixer outlives the test's runtime.
        AudioMixer::I().SetMasterVolume(1.0f);
        AudioMixer::I().SetBusVolume(AudioBus::Music, 1.0f);
        AudioMixer::I().SetBusVolume(AudioBus::Effects, 1.0f);
    }

    // Goes round SoundManager::Create so that a test can choose the channels and clips. A fault in
    // the settings leaves here as a LayoutError.
    static SoundManager* Build(const json& settings) {
        return Layouts::Instantiate("SoundManager", LayoutWith(settings), nullptr)->GetComponent<SoundManager>();
    }
    // The frame lets the destruction take effect. Without it the next Create would hand back the
    // old manager, with its frame counter and waits already running.
    void Remove(SoundManager* manager) {
        Object::Destroy(manager->gameObject());
        app.RunFrames(1);
        ASSERT_EQ(SoundManager::I, nullptr);
    }
};

TEST_F(SoundManagerTest, CreateMakesOneManagerFromTheLayoutThatSurvivesSceneLoads) {
    SceneManager::Register("SoundTestScene", [] { GameObject::Create("sceneObject"); });
    SceneManager::LoadScene("SoundTestScene");
    app.RunFrames(1);

    SoundManager* manager = SoundManager::Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SoundManager::I, manager);
    EXPECT_EQ(SoundManager::Create(), manager);
    ASSERT_EQ(manager->SoundSources.size(), 4u);
    for (const AudioSource* channel : manager->SoundSources) EXPECT_EQ(channel->bus(), AudioBus::Effects);
    for (int i = 0; i < SoundManager::kEffects; ++i)
        EXPECT_NE(manager->SoundClip[(size_t)i], nullptr) << SoundManager::NameOf(static_cast<SE>(i));

    // Moves the counter off its starting value, so that a manager rebuilt by the scene load could
    // not pass the comparison below.
    app.RunFrames(3);
    const int framesBefore = manager->frame;
    SceneManager::LoadScene("SoundTestScene");
    app.RunFrames(5);
    EXPECT_NE(GameObject::Find("sceneObject"), nullptr);
    EXPECT_EQ(SoundManager::I, manager);
    EXPECT_EQ(SoundManager::Create(), manager);
    EXPECT_EQ(manager->frame, framesBefore + 5) << "the frame counter runs on across the load";

    // A scene that brings a second manager keeps the first.
    GameObject* second = Layouts::Instantiate("SoundManager", nullptr);
    app.RunFrames(1);
    EXPECT_EQ(SoundManager::I, manager);
    // Only the component of the second manager is gone; its object is still there to be asked.
    EXPECT_EQ(second->GetComponent<SoundManager>(), nullptr);

    manager->SoundPlay(SE::OK, 0.9f, 1.0f);
    EXPECT_EQ(PlayingChannels(*manager), 1) << "the channels still play after the load";
}

// Calls made at the given frames (counted from the manager's creation), and how many start.
TEST_F(SoundManagerTest, TheSameEffectStartsAtMostOnceEveryTwoFrames) {
    struct Call {
        int frame;
        SE se;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        int started;
    };
    // The wait counts from the last call that started, not from the last one made. With a call in
    // each of the frames 0 to 4, those at 0, 2 and 4 start, which makes 3. No case starts more
    // than three effects and the layout has four channels, so a missing one is due to the wait and
    // never to a lack of channels.
    const Case cases[] = {
        {"the first call, in the frame of creation", {{0, SE::OK}}, 1},
        {"twice in one frame", {{0, SE::OK}, {0, SE::OK}}, 1},
        {"in the next frame", {{0, SE::OK}, {1, SE::OK}}, 1},
        {"two frames later", {{0, SE::OK}, {2, SE::OK}}, 2},
        {"an ignored call does not restart the wait", {{0, SE::OK}, {1, SE::OK}, {2, SE::OK}}, 2},
        {"same frame, next, then two later", {{0, SE::OK}, {0, SE::OK}, {1, SE::OK}, {2, SE::OK}}, 2},
        {"every frame", {{0, SE::OK}, {1, SE::OK}, {2, SE::OK}, {3, SE::OK}, {4, SE::OK}}, 3},
        {"each effect has its own wait", {{0, SE::OK}, {0, SE::Cancel}, {0, SE::Error}, {1, SE::Cancel}}, 3},
    };
    for (const Case& c : cases) {
        SoundManager* manager = SoundManager::Create();
        for (const Call& call : c.calls) {
            // Runs only the frames still missing, none for a second call in the same frame. The
            // calls of a case must therefore be listed in rising order of frame.
            app.RunFrames(call.frame - manager->frame);
            ASSERT_EQ(manager->frame, call.frame) << c.what;
            manager->SoundPlay(call.se, 0.9f, 1.0f);
        }
        EXPECT_EQ(PlayingChannels(*manager), c.started) << c.what;
        Remove(manager);
    }
}

TEST_F(SoundManagerTest, ABusyManagerDropsTheEffect) {
    // With a single channel, the second effect can find none free. It is a different effect from
    // the first, so the wait between equal ones plays no part in the drop.
    SoundManager* manager = Build({{"channels", 1}, {"clips", kClips}});
    ASSERT_EQ(manager->SoundSources.size(), 1u);
    AudioSource* channel = manager->SoundSources[0];
    manager->SoundPlay(SE::OK, 0.9f, 1.0f);
    app.RunFrames(3);
    manager->SoundPlay(SE::Cancel, 0.9f, 1.0f);
    EXPECT_EQ(channel->clip(), manager->SoundClip[(size_t)SE::OK]) << "the busy channel goes on with OK";

    ASSERT_TRUE(app.RunUntil([&] { return !channel->isPlaying(); }, 60));
    // Gives a queued effect time to start, if there were one.
    app.RunFrames(3);
    EXPECT_FALSE(channel->isPlaying()) << "the dropped effect is not queued";
    manager->SoundPlay(SE::Cancel, 0.9f, 1.0f);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->clip(), manager->SoundClip[(size_t)SE::Cancel]);
}

// What the player hears: the clip at the caller's volume times the effects volume; the music
// volume does not touch it.
TEST_F(SoundManagerTest, TheMixCarriesTheEffectAtTheEffectsVolume) {
    // The two volumes differ so that the wrong bus would show: the effect must come out at 0.5 *
    // 0.9 = 0.45 of the clip, where the music volume would give 0.225.
    AudioMixer::I().SetBusVolume(AudioBus::Effects, 0.5f);
    AudioMixer::I().SetBusVolume(AudioBus::Music, 0.25f);
    SoundManager* manager = SoundManager::Create();
    app.RunFrames(1);  // the mixer's frame hook is running from here on
    const auto& clip = manager->SoundClip[(size_t)SE::Error];
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->frequency(), AudioMixer::kSampleRate) << "played without resampling, frame for frame";
    std::vector<float> samples((size_t)clip->samples());
    ASSERT_TRUE(clip->GetData(samples, 0));

    // Read directly before playing, with no frame between, so that the first frame mixed after it
    // is also the first of the effect.
    const uint64_t mixedBefore = AudioMixer::I().framesMixed();
    manager->SoundPlay(SE::Error, 0.9f, 1.0f);
    app.RunFrames(20);  // a third of a second: the whole effect and some silence after it
    const int mixed = (int)(AudioMixer::I().framesMixed() - mixedBefore);
    ASSERT_GT(mixed, clip->samples());
    // The output history must still hold all the frames since the play, or the comparison would
    // not begin at the clip's first sample. Twenty frames at 48000 Hz are 16000 samples.
    ASSERT_LE(mixed, AudioMixer::kOutputHistoryFrames);
    for (int channel = 0; channel < AudioMixer::kChannels; ++channel) {
        std::vector<float> out((size_t)mixed);
        AudioMixer::I().GetOutputData(out, channel);
        float loudest = 0.0f;
        for (int i = 0; i < mixed; ++i) {
            // Each output channel carries the mono clip in full: a sample of 0.2 comes out as 0.5
            // * 0.9 * 0.2 = 0.09. Past the clip's end there is silence.
            const float expected = i < clip->samples() ? 0.5f * (0.9f * samples[(size_t)i]) : 0.0f;
            ASSERT_NEAR(out[(size_t)i], expected, 1e-6f) << "channel " << channel << " frame " << i;
            loudest = std::max(loudest, std::abs(out[(size_t)i]));
        }
        // Without this a silent clip would match its own silence and pass.
        EXPECT_GT(loudest, 0.05f) << "the effect is heard";
    }
}

// The common dialogs play through UiSound, which RegisterScenes connects to the manager.
TEST_F(SoundManagerTest, TheDialogsEffectsPlayThroughTheManager) {
    UiSound::EnsureService();
    SoundManager* manager = SoundManager::I;
    ASSERT_NE(manager, nullptr) << "the network dialog makes sure the service exists";
    UiSound::Play(UiSound::Effect::Error, 0.9f, 1.0f);
    app.RunFrames(2);
    UiSound::Play(UiSound::Effect::OK, 0.9f, 1.0f);
    ASSERT_EQ(PlayingChannels(*manager), 2);
    // Error still sounds on the first channel, so OK takes the next one. This also shows that
    // UiSound's effects arrive as the SE values of the same name.
    EXPECT_EQ(manager->SoundSources[0]->clip(), manager->SoundClip[(size_t)SE::Error]);
    EXPECT_EQ(manager->SoundSources[1]->clip(), manager->SoundClip[(size_t)SE::OK]);
    EXPECT_FLOAT_EQ(manager->SoundSources[0]->volume(), 0.9f);
}

TEST_F(SoundManagerTest, LayoutFaultsAreNamedAndAMissingClipDropsOnlyItsEffect) {
    // Returns the message, or a text that contains none of the expected parts, so that a layout
    // accepted by mistake fails the search.
    auto errorOf = [](const json& settings) -> std::string {
        try {
            Build(settings);
        } catch (const LayoutError& e) {
            return e.what();
        }
        return "(no error)";
    };
    EXPECT_NE(errorOf({{"channels", 0}}).find("\"channels\" must be at least 1"), std::string::npos);
    EXPECT_NE(errorOf({{"clips", {{"Beep", "OK.wav"}}}}).find("unknown effect \"Beep\""), std::string::npos);
    // No frame has run since the errors, so the faulty managers must not have stayed registered
    // even for a moment.
    EXPECT_EQ(SoundManager::I, nullptr) << "a faulty layout leaves no manager behind";

    // A file that cannot be found is no layout fault: the manager is built and that clip stays
    // null.
    SoundManager* manager = Build({{"channels", 2}, {"clips", {{"OK", "no-such-effect.wav"}, {"Error", "Error.wav"}}}});
    ASSERT_EQ(manager->SoundSources.size(), 2u);
    EXPECT_EQ(manager->SoundClip[(size_t)SE::OK], nullptr);
    EXPECT_EQ(manager->SoundClip[(size_t)SE::Cancel], nullptr) << "not set by the layout";
    manager->SoundPlay(SE::OK, 0.9f, 1.0f);
    manager->SoundPlay(SE::Cancel, 0.9f, 1.0f);
    EXPECT_EQ(PlayingChannels(*manager), 0) << "an effect without its clip takes no channel";
    manager->SoundPlay(SE::Error, 0.9f, 1.0f);
    EXPECT_EQ(PlayingChannels(*manager), 1);
    // The first manager has to go before the next Build, since a second one beside it would lose
    // its component.
    Remove(manager);

    EXPECT_EQ(Build({{"clips", kClips}})->SoundSources.size(), 1u) << "with no \"channels\" a manager has one";
}

}  // namespace
}  // namespace korvane::test

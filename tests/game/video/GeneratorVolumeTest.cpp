// The generator listens to its sound player's output tap, ahead of the mixer's volumes: a player
// who turns the music or the master volume down still gets the same generated sheet.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "game/video/OfflineGenerator.h"
#include "tests/support/HeadlessApp.h"

namespace korvane {
namespace {

struct GeneratorVolumeTest : ::testing::Test {
    ~GeneratorVolumeTest() override {
        // The mixer outlives the test's runtimes.
        engine::AudioMixer::I().SetMasterVolume(1.0f);
        engine::AudioMixer::I().SetBusVolume(engine::AudioBus::Music, 1.0f);
    }
};

TEST_F(GeneratorVolumeTest, TheSheetDoesNotDependOnTheVolumes) {
    test::HeadlessApp app;
    const OfflineGenerator::Result full = OfflineGenerator::Run(app.runtime(), "korvDemo001", 7);
    ASSERT_EQ(full.error, "");
    ASSERT_GT(full.sheet.size(), 40u);

    engine::AudioMixer::I().SetMasterVolume(0.25f);
    engine::AudioMixer::I().SetBusVolume(engine::AudioBus::Music, 0.25f);
    const OfflineGenerator::Result quiet = OfflineGenerator::Run(app.runtime(), "korvDemo001", 7);
    ASSERT_EQ(quiet.error, "");
    EXPECT_EQ(quiet.sheet, full.sheet);
}

}  // namespace
}  // namespace korvane

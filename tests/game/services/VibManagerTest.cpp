// Vibration as gamepad rumble: the strengths' durations, the "Vibration" switch, and no gamepad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/app/Gamepads.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "game/persistence/EJSaveData.h"
#include "game/platform/VibAndroid.h"
#include "game/services/VibManager.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualGamepad.h"

namespace korvane {
namespace {

// One call with the state it meets and the rumble it should cause.
struct VibCase {
    std::string what;
    std::function<void()> call;
    int vibrationSetting;  // -1: never stored
    int gamepads;
    std::optional<int> durationMs;  // nothing: no rumble at all
};

TEST(VibManagerTest, StrengthsBecomeRumbleOfTheirDurationOnlyWhenOnAndAGamepadIsThere) {
    // The strengths run from 0 to 3, so 4 and -1 fall outside and do nothing. The switch stops
    // VibM but not Vibrate(2), which goes straight to the pad. Durations given to VibAndroid end
    // up between the shortest and the longest strength: 0 and 10 ms become 50, an hour becomes
    // 500.
    const VibCase cases[] = {
        {"VibXS", VibManager::VibXS, -1, 1, 50},
        {"VibS", VibManager::VibS, -1, 1, 100},
        {"VibM", VibManager::VibM, -1, 2, 200},
        {"VibL", VibManager::VibL, -1, 1, 500},
        {"VibM, Vibration 1", VibManager::VibM, 1, 1, 200},
        {"VibM, Vibration 0", VibManager::VibM, 0, 1, std::nullopt},
        {"VibM, no gamepad", VibManager::VibM, -1, 0, std::nullopt},
        {"Vib(4)", [] { VibManager::Vib(4); }, -1, 1, std::nullopt},
        {"Vib(-1)", [] { VibManager::Vib(-1); }, -1, 1, std::nullopt},
        {"Vibrate(2) ignores the setting", [] { VibManager::Vibrate(2); }, 0, 1, 200},
        {"VibAndroid 10 ms", [] { VibAndroid::Vib(10); }, -1, 1, 50},
        {"VibAndroid 0 ms", [] { VibAndroid::Vib(0); }, -1, 1, 50},
        {"VibAndroid 1 h", [] { VibAndroid::Vib(3'600'000); }, -1, 1, 500},
    };
    for (const VibCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the switch left by the row before, since -1 relies on "Vibration" never having
        // been stored.
        EJSaveData::ResetForTests();
        test::HeadlessApp app;
        app.backend().SetGamepadCount(c.gamepads);
        if (c.vibrationSetting >= 0) EJSaveData::SetInt("Vibration", c.vibrationSetting);
        c.call();
        if (!c.durationMs) {
            EXPECT_TRUE(app.backend().rumbles().empty());
            continue;
        }
        // One request is expected even in the row with two gamepads.
        ASSERT_EQ(app.backend().rumbles().size(), 1u);
        EXPECT_EQ(app.backend().rumbles()[0].durationMs, *c.durationMs);
        EXPECT_FLOAT_EQ(app.backend().rumbles()[0].lowFrequency, 0.6f);
        EXPECT_FLOAT_EQ(app.backend().rumbles()[0].highFrequency, 0.6f);
    }
    EJSaveData::ResetForTests();
}

// Runs the real SDL backend with its data in a temporary directory. The runtime is declared after
// the directory and so is destroyed before it.
class VibManagerSdlTest : public ::testing::Test {
protected:
    VibManagerSdlTest() {
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir.str();
        engine::Application::Initialize(options);
        engine::WindowOptions window;
        window.width = 160;
        window.height = 240;
        window.vsync = false;
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::SdlBackend>(window));
    }
    ~VibManagerSdlTest() override { EJSaveData::ResetForTests(); }

    test::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(VibManagerSdlTest, VibMRumblesARealControllerBothMotorsFor200Ms) {
    test::VirtualGamepad pad;
    ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
    // The pad is attached after the backend has started, so a frame has to run before the engine
    // counts it.
    runtime->RunFrame();
    ASSERT_EQ(engine::Gamepads::count(), 1);

    // Taken before the rumble starts, so the measured time can only be too long and the lower
    // bound of 200 ms holds.
    const Uint32 start = SDL_GetTicks();
    VibManager::VibM();
    ASSERT_EQ(pad.seen.size(), 1u);
    // SDL's motor strength is a 16-bit value: 0.6 * 65535 = 39321.
    EXPECT_EQ(pad.seen[0].low, 39321);  // 60 % of full strength
    EXPECT_EQ(pad.seen[0].high, 39321);
    // SDL stops the motors itself when the duration has run out, never before.
    for (int i = 0; i < 400 && pad.seen.size() < 2; ++i) {
        SDL_Delay(5);
        runtime->RunFrame();
    }
    ASSERT_EQ(pad.seen.size(), 2u) << "the rumble never stopped";
    EXPECT_EQ(pad.seen[1].low, 0);
    EXPECT_EQ(pad.seen[1].high, 0);
    EXPECT_GE(pad.seen[1].ticks - start, 200u);
    runtime.reset();  // the backend closes its controller while the pad still exists
}

TEST_F(VibManagerSdlTest, VibrationOffOrAStrengthOutOfRangeLeavesTheControllerStill) {
    test::VirtualGamepad pad;
    ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
    runtime->RunFrame();
    ASSERT_EQ(engine::Gamepads::count(), 1);
    // The two strengths out of range come before the switch is turned off, so their silence is due
    // to the range and not to the setting.
    VibManager::Vib(4);
    VibManager::Vib(-1);
    EJSaveData::SetInt("Vibration", 0);
    VibManager::VibM();
    VibManager::VibL();
    runtime->RunFrame();
    EXPECT_TRUE(pad.seen.empty());
    // Switched back on, the same controller rumbles: it was not the device that stayed still.
    EJSaveData::SetInt("Vibration", 1);
    VibManager::VibXS();
    EXPECT_EQ(pad.seen.size(), 1u);
    runtime.reset();  // the backend closes its controller while the pad still exists
}

}  // namespace
}  // namespace korvane

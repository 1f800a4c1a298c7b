#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/DebugCapture.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

// The payload written with counter n: long enough that a save takes several write() calls.
std::string PayloadFor(int n) { return std::string(20000 + n % 5000, static_cast<char>('a' + n % 26)); }

// Saves forever from the stored counter on, changing the store before each save; only a kill ends it.
[[noreturn]] void SaveLoop() {
    for (int n = EJSaveData::GetInt("counter", 0) + 1;; ++n) {
        EJSaveData::SetInt("counter", n);
        EJSaveData::SetString("payload", PayloadFor(n));
        if (!EJSaveData::Save()) _exit(2);
    }
}

TEST(SaveCrashTest, KillingTheWriterNeverLeavesAnUnloadableFile) {
    test::FreshSaveStore store;
    EJSaveData::SetInt("counter", 0);
    EJSaveData::SetString("payload", PayloadFor(0));
    ASSERT_TRUE(EJSaveData::Save());

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, 30000);
    int lastCounter = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) SaveLoop();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        // A new process on the folder: the file loads as a whole store, never aside.
        store.Restart();
        engine::DebugCapture log;
        const int counter = EJSaveData::GetInt("counter", -1);
        EXPECT_FALSE(log.Contains("cannot be read")) << "round " << round;
        ASSERT_GE(counter, lastCounter) << "round " << round;
        EXPECT_EQ(EJSaveData::GetString("payload"), PayloadFor(counter)) << "round " << round;
        lastCounter = counter;
        for (const auto& entry : std::filesystem::directory_iterator(store.dir().path()))
            EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos);
    }
    // The writers did save between the kills.
    EXPECT_GT(lastCounter, 40);
}

}  // namespace
}  // namespace korvane

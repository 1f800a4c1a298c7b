#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/core/DebugCapture.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/ForkedChild.h"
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

    const std::string file = EJSaveData::savedatabase().Path() + EJSaveData::savedatabase().FileName();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, 30000);
    int lastCounter = 0;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(test::KillWriterDuringASave(file, SaveLoop, delayUs(random))) << "round " << round;

        // A new process on the folder: the file loads as a whole store, never aside.
        store.Restart();
        engine::DebugCapture log;
        const int counter = EJSaveData::GetInt("counter", -1);
        EXPECT_FALSE(log.Contains("cannot be read")) << "round " << round;
        ASSERT_GT(counter, lastCounter) << "round " << round;
        EXPECT_EQ(EJSaveData::GetString("payload"), PayloadFor(counter)) << "round " << round;
        lastCounter = counter;
        for (const auto& entry : std::filesystem::directory_iterator(store.dir().path()))
            EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos);
    }
    // Every round landed at least one save before its kill.
    EXPECT_GE(lastCounter, 40);
}

}  // namespace
}  // namespace korvane

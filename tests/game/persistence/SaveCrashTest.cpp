#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

    const std::string file = EJSaveData::savedatabase().Path() + EJSaveData::savedatabase().FileName();
    // Each completed save renames a new file over the old one, so the inode tells that one landed.
    auto inodeOf = [&file] {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, 30000);
    int lastCounter = 0;
    for (int round = 0; round < 40; ++round) {
        const ino_t before = inodeOf();
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) SaveLoop();
        // Kill only after the writer has landed at least one save, at a random moment of a later one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (inodeOf() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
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

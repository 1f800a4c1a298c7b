/*
 * Exercises the key-value save store from its typed values down to the enciphered file. Values are
 * kept in memory as texts, Save writes them out under a key tied to the install id in the
 * preferences, and the first use after a restart loads them again. The tests therefore prepare
 * files before that first use and restart the store to see what really reached the disk. The
 * failure cases check that a file that cannot be read is moved aside, and that a store that cannot
 * be opened writes nothing.
 */
#include "game/persistence/EJSaveData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/app/Prefs.h"
#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "game/persistence/Crypt.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/SaveKey.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using engine::DataFile;

// Names of the files set aside in the data folder, recognised by the marker in their names.
// Subfolders are not searched.
std::vector<std::string> UnreadableFiles(const test::FreshSaveStore& store) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(store.dir().path()))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// The fixture has to exist, because the result is dereferenced directly.
std::string ReadFixture(const std::string& name) {
    return *DataFile::ReadAll(std::string(KORVANE_FIXTURES_DIR) + "/" + name);
}

TEST(EJSaveDataTest, FirstLaunchMakesAnIdAndTheFileReadsBackInAFreshStore) {
    test::FreshSaveStore store;
    ASSERT_FALSE(engine::Prefs::HasKey("id"));
    // The first use of the store creates the install id, which is why the check for its absence
    // comes before this.
    EJSaveData::SetString(SaveKey::vid, "dQw4w9WgXcQ");
    EJSaveData::SetInt(SaveKey::gameLevel, 2);
    EJSaveData::SetFloat(SaveKey::vSec, 212.5f);
    EJSaveData::SetString(SaveKey::vTitle, "日本語のタイトル \"quoted\"");
    const std::string id = engine::Prefs::GetString("id");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

    ASSERT_TRUE(EJSaveData::Save());
    const std::string file = *DataFile::ReadAll(store.saveFilePath());
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_EQ(file.back(), '\n');
    // Cuts off the three bytes of the byte order mark and the final newline, 4 bytes in all,
    // leaving the Base64 text.
    const std::string line = file.substr(3, file.size() - 4);
    EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);

    store.Restart();
    EXPECT_EQ(engine::Prefs::GetString("id"), id);
    // Keys come back in byte order, not in the order they were set: capitals sort before small
    // letters, so vSec and vTitle precede vid.
    EXPECT_EQ(EJSaveData::Keys(), (std::vector<std::string>{"gameLevel", "vSec", "vTitle", "vid"}));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), "dQw4w9WgXcQ");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel, 0), 2);
    EXPECT_EQ(EJSaveData::GetFloat(SaveKey::vSec, 0), 212.5f);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "日本語のタイトル \"quoted\"");
    EXPECT_TRUE(UnreadableFiles(store).empty());
}

TEST(EJSaveDataTest, StoredTextsOfEachKind) {
    test::FreshSaveStore store;
    EJSaveData::SetInt("i", -42);
    EJSaveData::SetFloat("f", 1.0f / 3);
    EJSaveData::SetList("l", std::vector<std::string>{"a", "b"});
    EJSaveData::SetList("n", std::vector<int>{1, 2});
    EXPECT_EQ(EJSaveData::GetString("i"), "-42");
    // Floats are stored with seven significant digits.
    EXPECT_EQ(EJSaveData::GetString("f"), "0.3333333");
    // A list is wrapped in an object with the member "target" before it is stored as text.
    EXPECT_EQ(EJSaveData::GetString("l"), R"({"target":["a","b"]})");
    EXPECT_EQ(EJSaveData::GetList<int>("n"), (std::vector<int>{1, 2}));
    EXPECT_EQ(EJSaveData::GetList<int>("missing", {7}), std::vector<int>{7});
    // Keys and values are two parallel arrays, matched by position. A list's JSON is itself a text
    // value here, so its quotes are escaped.
    EXPECT_EQ(
        EJSaveData::GetJson(),
        R"({"keys":["f","i","l","n"],"values":["0.3333333","-42","{\"target\":[\"a\",\"b\"]}","{\"target\":[1,2]}"]})");
}

TEST(EJSaveDataTest, TypedReadsOfAbsentAndUnparsableValues) {
    test::FreshSaveStore store;
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 1), 1);
    EJSaveData::SetString(SaveKey::gameUserBeatSpeed, "fast");
    // The default stands in for an absent key alone. A value that is present but is no number
    // reads as 0.
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 1), 0);
    EXPECT_EQ(EJSaveData::GetFloat(SaveKey::storeVersion, 2.5f), 2.5f);
    EJSaveData::SetString(SaveKey::storeVersion, "1.2.3");
    EXPECT_EQ(EJSaveData::GetFloat(SaveKey::storeVersion, 2.5f), 0.0f);
    EXPECT_EQ(EJSaveData::GetString("WhatsNew", "none"), "none");
    // Asking with a default stores nothing, and this call lets a caller tell an absent key from a
    // default.
    EXPECT_FALSE(EJSaveData::savedatabase().GetJsonString("WhatsNew").has_value());
}

TEST(EJSaveDataTest, AddIntStartsFromZero) {
    test::FreshSaveStore store;
    // The amount comes first and the key second.
    EJSaveData::AddInt(5, SaveKey::totalPoints);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::totalPoints), "5");
    EJSaveData::AddInt(5, SaveKey::totalPoints);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::totalPoints), "10");
}

TEST(EJSaveDataTest, EmptyKeyIsAnArgumentError) {
    test::FreshSaveStore store;
    const std::function<void()> operations[] = {
        [] { EJSaveData::GetString(""); },    [] { EJSaveData::SetString("", "x"); },
        [] { EJSaveData::GetInt("", 0); },    [] { EJSaveData::SetInt("", 1); },
        [] { EJSaveData::GetFloat("", 0); },  [] { EJSaveData::SetFloat("", 1); },
        [] { EJSaveData::AddInt(1, ""); },    [] { EJSaveData::Remove(""); },
        [] { EJSaveData::GetList<int>(""); }, [] { EJSaveData::SetList("", std::vector<int>{}); },
    };
    for (const auto& operation : operations) {
        // Caught by hand so that the message can be compared as well as the type.
        try {
            operation();
            ADD_FAILURE() << "no error for an empty key";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "invalid key!!");
        }
    }
    // Asking whether the empty key exists is no error, unlike the operations above, and the
    // refused setters have left nothing behind.
    EXPECT_FALSE(EJSaveData::ContainsKey(""));
    EXPECT_TRUE(EJSaveData::Keys().empty());
}

TEST(EJSaveDataTest, ValuesShorterThanKeysLoadOnlyThePairs) {
    test::FreshSaveStore store;
    // The key must be set up before the file is written, or the store could not decipher it. The
    // store has not loaded yet, so Keys below reads this file.
    ASSERT_TRUE(EJSaveData::InitGuidKey());
    ASSERT_TRUE(CryptFile::Write(store.saveFilePath(), ReadFixture("save_values_shorter_than_keys.json")));
    EXPECT_EQ(EJSaveData::Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(EJSaveData::GetString("b"), "2");
}

TEST(EJSaveDataTest, ClearAndRemoveChangeOnlyMemory) {
    test::FreshSaveStore store;
    EJSaveData::SetString("a", "1");
    EJSaveData::SetString("b", "2");
    ASSERT_TRUE(EJSaveData::Save());
    EJSaveData::Remove("a");
    // Removing a key that is not there does nothing.
    EJSaveData::Remove("absent");
    EXPECT_EQ(EJSaveData::Keys(), std::vector<std::string>{"b"});
    EJSaveData::Clear();
    EXPECT_TRUE(EJSaveData::Keys().empty());
    // Drops the memory without saving, so the next read shows the file as the one Save left it.
    store.Restart();
    EXPECT_EQ(EJSaveData::Keys(), (std::vector<std::string>{"a", "b"}));
}

TEST(EJSaveDataTest, AnInstallIdMadeByAnotherRunSinceThisRunStartedIsTheOneUsed) {
    test::FreshSaveStore store;  // this run read the preferences while there was no id yet
    // Meanwhile another run on the folder made the install id and saved its store under it.
    const std::string otherId = "0123456789abcdef0123456789abcdef";
    // Written straight to the disk, so this run's preferences in memory do not know of the id.
    ASSERT_TRUE(DataFile::WriteAtomically(store.dir().str() + "/prefs.json", "{\"id\":\"" + otherId + "\"}"));

    // First use of the store: it has to look at the preferences file again before making an id.
    // With an id of its own it could not read what the other run had saved.
    EJSaveData::SetString("a", "1");
    EXPECT_EQ(engine::Prefs::GetString("id"), otherId);
    ASSERT_TRUE(EJSaveData::Save());
    // Storing the preferences must not have replaced the other run's id either.
    EXPECT_NE(DataFile::ReadAll(store.dir().str() + "/prefs.json").value_or("").find(otherId), std::string::npos);
}

// Each case puts one obstacle in the fresh folder through block. The same cause text must turn up
// both in the error given back and in the log.
TEST(EJSaveDataTest, AStoreThatCannotBeOpenedSafelyFailsWithItsCauseAndSavesNothing) {
    const struct {
        const char* name;
        void (*block)(const test::FreshSaveStore&);
        const char* cause;
        bool fullConfigFolder = false;  // room for no preferences file: the new install id cannot be stored
    } cases[] = {
        {"the preferences cannot be read again for the id",
         [](const auto& store) { fs::create_directories(store.dir().path() / "prefs.json" / "inside"); }, "prefs.json"},
        {"the new install id cannot be stored", [](const auto&) {}, "the new install id cannot be stored", true},
        {"a folder in place of the lock file",
         [](const auto& store) { fs::create_directories(store.saveFilePath() + ".lock/inside"); }, ".lock"},
        {"a link in place of the lock file",
         [](const auto& store) {
             // The link's target does not exist. Opening the lock through the link could create
             // it, which the check for "elsewhere" below would notice.
             fs::create_symlink(store.dir().path() / "elsewhere", store.saveFilePath() + ".lock");
         },
         ".lock"},
        {"a folder in place of the save file",
         [](const auto& store) { fs::create_directories(store.saveFilePath() + "/inside"); },
         "cannot read the save file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshSaveStore store;
        c.block(store);
        std::optional<test::FileSizeLimit> fullConfigFolder;
        // Held in an optional so that the limit applies in one case yet lasts to the end of the
        // round. A limit of 8 leaves no room for an id of 32 digits.
        if (c.fullConfigFolder) fullConfigFolder.emplace(8);
        std::string error;
        EXPECT_FALSE(EJSaveData::OpenAndLock(&error));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        // Used anyway, the store runs empty in memory and writes nothing.
        engine::DebugCapture log;
        EJSaveData::SetString("a", "1");
        EXPECT_FALSE(EJSaveData::Save());
        EXPECT_TRUE(log.Contains(c.cause)) << "the reason is logged";
        // Asks for a regular file rather than mere existence, because in the last case a folder
        // stands at this path.
        EXPECT_FALSE(fs::is_regular_file(store.saveFilePath()));
        EXPECT_FALSE(fs::exists(store.dir().path() / "elsewhere"));
        // A store that could not be opened must not set anything aside: the obstacle says nothing
        // about the content of a save.
        EXPECT_TRUE(UnreadableFiles(store).empty());
    }
}

TEST(EJSaveDataTest, AnIdThatCouldNotBeStoredIsMadeAgainOnceThePreferencesCanBeWritten) {
    test::FreshSaveStore store;
    {
        test::FileSizeLimit fullConfigFolder(8);
        std::string error;
        ASSERT_FALSE(EJSaveData::OpenAndLock(&error));
    }
    // A file saved under an id that is then lost could not be deciphered at the next start.
    EXPECT_FALSE(engine::Prefs::HasKey("id")) << "an id that is not stored must not be used";
    store.Restart();
    EJSaveData::SetString("a", "1");
    ASSERT_TRUE(EJSaveData::Save());
    // The second restart proves that the id was stored too: with another id the file would have
    // been set aside and "a" would be missing.
    store.Restart();
    EXPECT_EQ(EJSaveData::GetString("a"), "1");
    EXPECT_TRUE(UnreadableFiles(store).empty());
}

TEST(EJSaveDataTest, FileOfAnotherInstallIsKeptAsideAndTheStoreStartsEmpty) {
    test::FreshSaveStore store;
    EJSaveData::SetString("a", "1");
    ASSERT_TRUE(EJSaveData::Save());
    const std::string written = *DataFile::ReadAll(store.saveFilePath());
    // The preferences were lost, the data folder kept.
    engine::Prefs::DeleteKey("id");
    // Without this the deletion would stay in memory, and the restart would bring the old id back.
    ASSERT_TRUE(engine::Prefs::Save());
    store.Restart();
    engine::DebugCapture log;
    // This read loads the file. Under the new id it does not decipher to a valid store, so it is
    // moved away and the store starts empty.
    EXPECT_TRUE(EJSaveData::Keys().empty());
    EXPECT_TRUE(log.Contains("kept as"));
    const auto kept = UnreadableFiles(store);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(*DataFile::ReadAll((store.dir().path() / kept[0]).string()), written);
    // The file was renamed, not copied, which leaves its path free for the new install.
    EXPECT_FALSE(fs::exists(store.saveFilePath()));
    // The new install saves its own file beside the kept one.
    EJSaveData::SetString("b", "2");
    ASSERT_TRUE(EJSaveData::Save());
    EXPECT_EQ(UnreadableFiles(store).size(), 1u);
}

TEST(EJSaveDataTest, UnreadableFilesAreKeptAside) {
    const struct {
        const char* name;
        std::string content;  // written as the file's bytes; "@" + text means the text enciphered
    } cases[] = {
        {"not Base64",
         "\xEF\xBB\xBF"
         "this is not base64!\n"},
        {"not whole blocks",
         "\xEF\xBB\xBF"
         "AAAAAAAAAAAAAAAAAAAA\n"},
        {"empty file", ""},
        {"not JSON", "@hello"},
        {"JSON array", "@[1,2,3]"},
        {"no values", R"(@{"keys":["a"]})"},
        {"values not texts", R"(@{"keys":["a"],"values":[1]})"},
    };
    for (const auto& c : cases) {
        test::FreshSaveStore store;
        // Needed before CryptFile::Write, so that the "@" cases decipher properly and fail for
        // their content, not for a wrong key.
        ASSERT_TRUE(EJSaveData::InitGuidKey());
        if (c.content.starts_with('@')) ASSERT_TRUE(CryptFile::Write(store.saveFilePath(), c.content.substr(1)));
        else ASSERT_TRUE(DataFile::WriteAtomically(store.saveFilePath(), c.content));
        engine::DebugCapture log;
        // Loads the damaged file. It is set aside at once, so the problem is logged a single time.
        EXPECT_TRUE(EJSaveData::Keys().empty()) << c.name;
        EXPECT_EQ(UnreadableFiles(store).size(), 1u) << c.name;
        EXPECT_EQ(log.Count("cannot be read"), 1) << c.name;
    }
}

TEST(EJSaveDataTest, FailedSaveReportsAndKeepsTheOldFileAndTheStore) {
    test::FreshSaveStore store;
    EJSaveData::SetString("a", "old");
    ASSERT_TRUE(EJSaveData::Save());
    // Far more than the limit of 64 lets through, so the write breaks off partway.
    EJSaveData::SetString("a", std::string(10000, 'n'));
    engine::DebugCapture log;
    {
        test::FileSizeLimit fullDisk(64);
        EXPECT_FALSE(EJSaveData::Save());
    }
    EXPECT_EQ(log.Count("the file is unchanged"), 1);
    EXPECT_EQ(log.lines().back().level, engine::LogLevel::Error);
    // The new value stays in memory after the failure, so a later Save can still write it.
    EXPECT_EQ(EJSaveData::GetString("a"), std::string(10000, 'n'));
    store.Restart();
    EXPECT_EQ(EJSaveData::GetString("a"), "old");
}

TEST(EJSaveDataTest, LeftoversOfAnInterruptedSaveAreRemovedAtLoad) {
    test::FreshSaveStore store;
    EJSaveData::SetString("a", "1");
    ASSERT_TRUE(EJSaveData::Save());
    // Same name as the save file plus a temporary suffix, as an interrupted write would leave it.
    ASSERT_TRUE(DataFile::WriteAtomically(store.saveFilePath() + ".tmp-Ab12Cd", "half a save"));
    store.Restart();
    // This read triggers the load that clears the leftover, so it has to come before the check
    // below.
    EXPECT_EQ(EJSaveData::GetString("a"), "1");
    EXPECT_FALSE(fs::exists(store.saveFilePath() + ".tmp-Ab12Cd"));
}

// A sample record. The initial values are what a member keeps when the stored JSON does not
// mention it.
struct Settings {
    int level = 1;
    float speed = 1.5f;
    std::string name = "none";
    // Names each member once for the visitor. Self is a template parameter, so the same list works
    // on const and non-const records.
    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("level", self.level);
        visit("speed", self.speed);
        visit("name", self.name);
    }
};

TEST(EJSaveDataTest, RecordsReadBackWithDefaultsForMissingMembers) {
    test::FreshSaveStore store;
    EJSaveData::SetString("settings", R"({"level":3})");
    const auto settings = EJSaveData::GetClass<Settings>("settings");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->level, 3);
    EXPECT_EQ(settings->speed, 1.5f);
    EXPECT_EQ(settings->name, "none");
    EXPECT_FALSE(EJSaveData::GetClass<Settings>("absent").has_value());
    EJSaveData::SetString("broken", "{");
    // Text that does not parse gives back the whole fallback record, here with level 7 and the
    // other members at their initial values.
    EXPECT_EQ(EJSaveData::GetClass("broken", Settings{7}).level, 7);
}

}  // namespace
}  // namespace korvane

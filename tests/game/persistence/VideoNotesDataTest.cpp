/*
 * Runs video records through the save store and follows where their sheet text goes. Save moves
 * the sheet out of the record into an enciphered file of its own, and Load joins the two again;
 * the edit record is the exception and carries its sheet inside the store. Sheet files that cannot
 * be read are set aside, not deleted. Every test works on a fresh store, and a restart makes the
 * checks after it depend on what reached the disk.
 */
#include "game/persistence/VideoNotesData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Prefs.h"
#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "game/persistence/Crypt.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Two records of six fields, each followed by two spaces: one at 1500 ms and a terminating one at
// 60000 ms, which is also the duration the tests expect.
const std::string Sheet = "2,1500,1,2,3,0,  1,60000,0,0,0,0,  ";

// The score of 9000 is not zero, so a record that kept it can be told from one that was reset.
VideoNotesData Record(std::string vid, std::string csv = "") {
    VideoNotesData record;
    record.vid = std::move(vid);
    record.title = "Title of " + record.vid;
    record.sec = 212.5f;
    record.description = "-";
    record.csvNotes = std::move(csv);
    record.bestScore = 9000;
    record.clearLevel = 3;
    return record;
}

TEST(VideoNotesDataTest, SaveKeepsTheSheetInItsOwnEncipheredFile) {
    test::FreshSaveStore store;
    engine::DebugCapture log;
    VideoNotesData record = Record("abc", Sheet);
    ASSERT_TRUE(record.Save());
    // Save empties the sheet in the record it is called on, so a caller that needs the text
    // afterwards has to copy it first or load the record again.
    EXPECT_TRUE(record.csvNotes.empty());
    const std::string path = VideoNotesData::GetCsvNotesPath("abc");
    EXPECT_EQ(fs::path(path).filename(), "Korvane.Korvane.abc.cn");
    const std::string file = *engine::DataFile::ReadAll(path);
    // The cipher text sits between a UTF-8 byte order mark and a closing newline.
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(file.back(), '\n');
    // Inside the store the sheet member is empty.
    EXPECT_NE(EJSaveData::GetString("videoNotesData_abc").find(R"("csvNotes":"")"), std::string::npos);

    store.Restart();
    ASSERT_TRUE(VideoNotesData::Exist("abc"));
    const VideoNotesData loaded = VideoNotesData::Load("abc");
    EXPECT_EQ(loaded.csvNotes, Sheet);
    // The records come already read, so a play does not parse the text again.
    ASSERT_EQ(loaded.loadedNotes.size(), 2u);
    EXPECT_EQ(loaded.loadedNotes[0].msec, 1500);
    EXPECT_EQ(loaded.loadedNotes[1].type, Note::Type::Terminate);
    EXPECT_EQ(loaded.title, "Title of abc");
    EXPECT_EQ(loaded.sec, 212.5f);
    EXPECT_EQ(loaded.bestScore, 9000);
    EXPECT_EQ(loaded.clearLevel, 3);
    EXPECT_EQ(loaded.GetDuration(), 60000 * 0.001f);
    // The log tells how big the sheet is, never what it holds.
    EXPECT_EQ(log.Count("vnd Save csvNotes cn file. 2 records"), 1);
    EXPECT_EQ(log.Count("vnd Load csvNotes cn file. 2 records"), 1);
    EXPECT_FALSE(log.Contains("1500")) << "no log line carries the sheet text";
}

TEST(VideoNotesDataTest, SheetFilesGoAsideWithAStoreThatIsSetAsideAndTheFreshStoreNeverDeletesThem) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    const std::string sheetFile = VideoNotesData::GetCsvNotesPath("abc");
    const std::string sheetBytes = *engine::DataFile::ReadAll(sheetFile);
    // The preferences were lost, the data folder kept: the store does not decipher and is set aside.
    engine::Prefs::DeleteKey("id");
    ASSERT_TRUE(engine::Prefs::Save());
    store.Restart();
    EXPECT_FALSE(VideoNotesData::Exist("abc"));
    // The next play of the video makes a fresh record without a sheet, as the first play of a video does.
    VideoNotesData fresh = VideoNotesData::LoadOrNew("abc");
    // LoadOrNew leaves the id of a new record empty, so the caller fills it in before Save, which
    // refuses a blank one.
    fresh.vid = "abc";
    // Saving without a sheet deletes the sheet file at this id's path. Had the old file stayed in
    // the data folder when the store was set aside, this save would have destroyed it.
    ASSERT_TRUE(fresh.Save());

    // The search goes into subfolders, because the sheet file was moved into a folder next to the
    // kept store.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::recursive_directory_iterator(store.dir().path()))
        if (entry.path().filename() == fs::path(sheetFile).filename()) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the sheet file is gone";
    EXPECT_EQ(engine::DataFile::ReadAll(kept[0].string()), sheetBytes);
    // Beside the kept store, so that both can be put back together.
    EXPECT_TRUE(kept[0].parent_path().filename().string().starts_with("Korvane.Korvane.data.json.unreadable-"));
    // The folder is named after the kept store file with seven more characters at the end. Cutting
    // them off must give the path of that file.
    EXPECT_TRUE(fs::exists(kept[0].parent_path().string().substr(0, kept[0].parent_path().string().size() - 7)));
}

TEST(VideoNotesDataTest, SavingWithoutASheetDeletesTheSheetFile) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    ASSERT_TRUE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));
    // A record without a sheet stands for a video without one, so the file of the earlier save has
    // to go, or the next Load would bring back its notes.
    ASSERT_TRUE(Record("abc").Save());
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));
    EXPECT_FALSE(VideoNotesData::Load("abc").HasNotes());
}

TEST(VideoNotesDataTest, LoadedRecordsReadClearLevelAsAtLeastOne) {
    test::FreshSaveStore store;
    // The stored level 0 is raised to 1 while reading, and the member the record does not know is
    // ignored.
    EJSaveData::SetString("videoNotesData_abc", R"({"vid":"abc","clearLevel":0,"unknown":5})");
    EXPECT_EQ(VideoNotesData::Load("abc").clearLevel, 1);
}

TEST(VideoNotesDataTest, LoadOfAnAbsentRecordGivesANewRecordForThatId) {
    test::FreshSaveStore store;
    engine::DebugCapture log;
    // Load names the new record after the id asked for but adds nothing to the store, so Exist
    // stays false. LoadOrNew leaves the id empty instead, which lets a caller tell a new record
    // from a stored one.
    const VideoNotesData record = VideoNotesData::Load("nothing-here");
    EXPECT_EQ(record.vid, "nothing-here");
    EXPECT_FALSE(record.HasNotes());
    EXPECT_TRUE(log.Contains("vnd is not existing. nothing-here"));
    EXPECT_FALSE(VideoNotesData::Exist("nothing-here"));
    EXPECT_TRUE(VideoNotesData::LoadOrNew("nothing-here").vid.empty());
}

TEST(VideoNotesDataTest, RecordOfAnotherIdComesWithoutItsSheet) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    // The key names abc while the record inside names xyz. The record keeps its own id, and the
    // sheet of abc is not attached to it.
    EJSaveData::SetString("videoNotesData_abc", R"({"vid":"xyz","title":"moved"})");
    const VideoNotesData record = VideoNotesData::Load("abc");
    EXPECT_EQ(record.vid, "xyz");
    EXPECT_FALSE(record.HasNotes());
}

TEST(VideoNotesDataTest, UnreadableSheetFileIsKeptAsideAndTheRecordLoadsWithoutIt) {
    // The two cases fail at different stages: the first file holds a line that cannot be
    // deciphered, while the second deciphers properly but its text does not parse as a sheet.
    const struct {
        const char* name;
        std::string plain;  // enciphered under the install key; empty: not a cipher line at all
    } cases[] = {{"not a cipher line", ""}, {"not a sheet", "this is not a sheet"}};
    for (const auto& c : cases) {
        test::FreshSaveStore store;
        // The record is stored without a sheet, and the bad file is then put at the path where
        // Load looks for one.
        ASSERT_TRUE(Record("abc").Save());
        const std::string path = VideoNotesData::GetCsvNotesPath("abc");
        if (c.plain.empty())
            ASSERT_TRUE(engine::DataFile::WriteAtomically(path,
                                                          "\xEF\xBB\xBF"
                                                          "@@@\n"));
        else ASSERT_TRUE(CryptFile::Write(path, c.plain));
        engine::DebugCapture log;
        const VideoNotesData record = VideoNotesData::Load("abc");
        EXPECT_FALSE(record.HasNotes()) << c.name;
        // A bad sheet costs the record just its notes; the results kept in the store still load.
        EXPECT_EQ(record.bestScore, 9000) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
        EXPECT_TRUE(log.Contains("kept as")) << c.name;
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(store.dir().path()))
            kept += entry.path().filename().string().starts_with("Korvane.Korvane.abc.cn.unreadable-");
        // Each matching name adds 1, so the exact count shows that one failed load makes one kept
        // file.
        EXPECT_EQ(kept, 1) << c.name;
    }
}

TEST(VideoNotesDataTest, SheetWrittenUnderAnotherInstallKeyIsKeptAside) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    // No restart follows, so the store keeps the record it has in memory and the sheet file alone
    // is read under the new key.
    ASSERT_TRUE(UserCrypt::Crypt::SetKey16("another-install!"));
    EXPECT_FALSE(VideoNotesData::Load("abc").HasNotes());
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));
}

TEST(VideoNotesDataTest, SaveWithoutAnIdWritesNothing) {
    test::FreshSaveStore store;
    engine::DebugCapture log;
    // An id of one space counts as no id. The save is refused before anything is stored, and the
    // sheet stays in the record.
    VideoNotesData record = Record(" ", Sheet);
    EXPECT_FALSE(record.Save());
    EXPECT_TRUE(log.Contains("vid null"));
    EXPECT_TRUE(EJSaveData::Keys().empty());
    EXPECT_EQ(record.csvNotes, Sheet);
}

TEST(VideoNotesDataTest, FailedSheetWriteKeepsTheSheetInTheRecordAndTheOldFile) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    // The 5000 leading spaces push the text past the limit of 4096 set below, so the new sheet
    // cannot be written in full.
    const std::string longSheet = std::string(5000, ' ') + Sheet;
    VideoNotesData record = Record("abc", longSheet);
    {
        // The inner scope ends the limit before the record is loaded again.
        test::FileSizeLimit fullDisk(4096);
        EXPECT_FALSE(record.Save());
    }
    EXPECT_EQ(record.csvNotes, longSheet);
    // The earlier sheet still loads, so a failed write must not have touched the old file in
    // place.
    EXPECT_EQ(VideoNotesData::Load("abc").csvNotes, Sheet);
}

TEST(VideoNotesDataTest, DeleteAndResetDropTheSheetFile) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc", Sheet).Save());
    // Reset keeps what describes the video, such as title, length and description, and clears the
    // score and the sheet together with its file.
    ASSERT_TRUE(VideoNotesData::Reset("abc"));
    const VideoNotesData reset = VideoNotesData::Load("abc");
    EXPECT_EQ(reset.title, "Title of abc");
    EXPECT_EQ(reset.sec, 212.5f);
    EXPECT_EQ(reset.description, "-");
    EXPECT_EQ(reset.bestScore, 0);
    EXPECT_FALSE(reset.HasNotes());
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));

    // The reset removed the sheet file, so it is written again for Delete to remove.
    ASSERT_TRUE(Record("abc", Sheet).Save());
    ASSERT_TRUE(VideoNotesData::Delete("abc"));
    EXPECT_FALSE(VideoNotesData::Exist("abc"));
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));
    // Looking again after a restart shows that the deletion reached the disk and not just the
    // store in memory.
    store.Restart();
    EXPECT_FALSE(VideoNotesData::Exist("abc"));
}

TEST(VideoNotesDataTest, EditRecordKeepsItsSheetInline) {
    test::FreshSaveStore store;
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
    EXPECT_TRUE(VideoNotesData::LoadEdit().vid.empty());
    ASSERT_TRUE(Record("abc", Sheet).SaveEdit());
    store.Restart();
    ASSERT_TRUE(VideoNotesData::IsThereEditData());
    EXPECT_EQ(VideoNotesData::LoadEdit().csvNotes, Sheet);
    // The edit record carries the id abc but must not create that video's sheet file, or editing
    // could overwrite the sheet that is played.
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("abc")));
    ASSERT_TRUE(VideoNotesData::DeleteEdit());
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
}

TEST(VideoNotesDataTest, RecordFromTheSelectedVideo) {
    test::FreshSaveStore store;
    // This record is put together from the single values vid, vTitle and vSec, not from a stored
    // videoNotesData_ entry.
    EJSaveData::SetString("vid", "abc");
    EJSaveData::SetString("vTitle", "A title");
    EJSaveData::SetFloat("vSec", 99.5f);
    const VideoNotesData record = VideoNotesData::LoadAsEJSave();
    EXPECT_EQ(record.vid, "abc");
    EXPECT_EQ(record.title, "A title");
    EXPECT_EQ(record.sec, 99.5f);
}

TEST(VideoNotesDataTest, IdsNeverLeadTheSheetPathOutOfTheDataFolder) {
    test::FreshSaveStore store;
    const std::string path = VideoNotesData::GetCsvNotesPath("../../etc/x%2F\n");
    EXPECT_EQ(fs::path(path).parent_path(), store.dir().path());
    // Slashes, percent signs and the newline are percent-encoded while dots stay, so ../ becomes
    // ..%2F and no longer separates folders. Encoding the percent sign too turns %2F into %252F,
    // which keeps that id apart from one with a real slash.
    EXPECT_EQ(fs::path(path).filename(), "Korvane.Korvane...%2F..%2Fetc%2Fx%252F%0A.cn");
    VideoNotesData record = Record("../../evil", Sheet);
    ASSERT_TRUE(record.Save());
    // Load must encode the id just as Save did to find the file, while the record itself keeps the
    // id unchanged.
    EXPECT_EQ(VideoNotesData::Load("../../evil").csvNotes, Sheet);
    EXPECT_TRUE(fs::exists(store.dir().path() / "Korvane.Korvane...%2F..%2Fevil.cn"));
}

TEST(VideoNotesDataTest, RecordJsonKeepsDeclarationOrder) {
    test::FreshSaveStore store;
    ASSERT_TRUE(Record("abc").Save());
    // The whole text is compared, so a member that is added, renamed or moved fails here.
    EXPECT_EQ(EJSaveData::GetString("videoNotesData_abc"),
              R"({"vid":"abc","title":"Title of abc","sec":212.5,"description":"-","csvNotes":"","bestScore":9000,)"
              R"("maxCombo":0,"grade":0,"plays":0,"fullCombo":false,"clearLevel":3,"ugcBeatId":""})");
}

}  // namespace
}  // namespace korvane

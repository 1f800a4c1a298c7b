// A crash while the recorder saves loses nothing saved before: a child process saving edit records
// in a loop is killed at random moments, and the store then holds the last edit record it saved or the
// one it was saving, whole, and every other record as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "engine/core/NumberText.h"
#include "game/editor/GMXNotesEditor.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

// Take n of the edit record: its title says n, and its sheet holds 200 taps from n ms on.
std::vector<Note> TakeSheet(int n) {
    std::vector<Note> notes(GameNotes::maxNoteCount);
    for (int i = 0; i < 200; ++i) notes[static_cast<size_t>(i)] = {Note::Type::Tap, n + i * 10, i % 4, i % 3, 0, 0};
    return notes;
}

[[noreturn]] void SaveEditLoop(int from) {
    for (int n = from;; ++n) {
        EJSaveData::SetString(SaveKey::vTitle, "take " + std::to_string(n));
        std::vector<Note> notes = TakeSheet(n);
        if (!GMXNotesEditor::SaveNotes(notes, 200, {}, {}, true, 0)) _exit(2);
    }
}

TEST(EditSaveCrashTest, KillingTheRecorderWhileItSavesKeepsAWholeEditRecordAndEveryOtherRecord) {
    test::FreshSaveStore store;
    EJSaveData::SetString(SaveKey::vid, "korvDemo001");
    VideoNotesData other;
    other.vid = "other";
    other.title = "another video";
    other.bestScore = 12345;
    ASSERT_TRUE(other.Save());
    std::vector<Note> first = TakeSheet(0);
    EJSaveData::SetString(SaveKey::vTitle, "take 0");
    ASSERT_TRUE(GMXNotesEditor::SaveNotes(first, 200, {}, {}, true, 0));

    const std::string file = store.saveFilePath();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayUs(200, 20000);
    int last = 0;
    for (int round = 0; round < 25; ++round) {
        ASSERT_TRUE(test::KillWriterDuringASave(
            file, [last] { SaveEditLoop(last + 1); }, delayUs(random)))
            << "round " << round;

        store.Restart();
        const VideoNotesData edit = VideoNotesData::LoadEdit();
        ASSERT_EQ(edit.title.rfind("take ", 0), 0u) << "round " << round;
        const int n = std::stoi(edit.title.substr(5));
        EXPECT_GT(n, last) << "a save landed before the kill in round " << round;
        const auto sheet = SheetText::GetNotesFromCSV(edit.csvNotes);
        ASSERT_TRUE(sheet) << "round " << round;
        ASSERT_EQ(sheet->size(), 201u) << "the sheet is whole in round " << round;
        EXPECT_EQ(sheet->front().msec, n) << "the sheet is the one of its title in round " << round;
        EXPECT_EQ(sheet->back().type, Note::Type::Terminate);
        const VideoNotesData kept = VideoNotesData::Load("other");
        EXPECT_EQ(kept.title, "another video");
        EXPECT_EQ(kept.bestScore, 12345);
        last = n;
    }
}

}  // namespace
}  // namespace korvane

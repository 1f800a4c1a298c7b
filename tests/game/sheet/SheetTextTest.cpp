/*
 * Checks the comma-separated text form of a sheet in both directions, then the duration and level
 * worked out from that text. Many cases build notes with Tap and Terminate, write them with
 * GetCSVFromNotes and hand the text to the function under test; fixtures and literal strings
 * supply the malformed or oddly spaced texts. A refused text reads as nullopt, while a missing
 * duration or level is -1.
 */
#include "game/sheet/SheetText.h"

#include <gtest/gtest.h>

#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"

namespace korvane {
namespace {

using Type = Note::Type;
using Notes = std::vector<Note>;

std::string Fixture(const std::string& name) {
    return *engine::DataFile::ReadAll(std::string(KORVANE_FIXTURES_DIR) + "/" + name);
}

// The fields run type, msec, x, y, lvl, meta, the same order in which a record's six integers are
// written.
Note Tap(int msec, int x = 0, int y = 0, int lvl = 0) { return {Type::Tap, msec, x, y, lvl, 0}; }
Note Terminate(int msec) { return {Type::Terminate, msec, 0, 0, 0, 0}; }

std::optional<Notes> Read(std::string_view text) { return SheetText::GetNotesFromCSV(text); }

TEST(SheetTextTest, WritesSixIntegersEachWithACommaAndTwoSpacesBetweenRecords) {
    const Notes notes = {Tap(1500, 1, 2, 3), Terminate(60000)};
    const std::string text = SheetText::GetCSVFromNotes(notes);
    EXPECT_EQ(text, Fixture("sheet_tap_and_terminate.txt"));
    // The tap takes 17 characters and the Terminate 18, each counting its last comma and two
    // spaces, so the separator follows the final record as well.
    EXPECT_EQ(text.size(), 35u);
    EXPECT_EQ(SheetText::GetCSVFromNotes(Notes{{Type::Grid, 0, 5, 0, 0, 800}, {Type::Camera, 10, -30, 45, 0, 500}}),
              "-3,0,5,0,0,800,  -2,10,-30,45,0,500,  ");
    EXPECT_EQ(SheetText::GetCSVFromNotes(Notes{}), "");
}

TEST(SheetTextTest, WritingStopsAfterTheFirstTerminate) {
    // Behind the tap at 400 ms lie 96 default notes, so a writer that ran past the Terminate would
    // give back far more than three records.
    Notes notes(100);
    notes[0] = Tap(100);
    notes[1] = Tap(200);
    notes[2] = Terminate(300);
    notes[3] = Tap(400);
    EXPECT_EQ(Read(SheetText::GetCSVFromNotes(notes)), (Notes{notes[0], notes[1], notes[2]}));
    // Without a Terminate every record is written, empty ones included.
    const Notes open = {Tap(100), Note{}, Note{}};
    EXPECT_EQ(SheetText::GetCSVFromNotes(open), "2,100,0,0,0,0,  0,0,0,0,0,0,  0,0,0,0,0,0,  ");
}

TEST(SheetTextTest, ReadingGivesBackWhatWasWritten) {
    // The note of type 99 carries the smallest and the largest int through the round trip. The
    // smallest is spelled as a subtraction because 2147483648 does not fit an int.
    const Notes notes = {{Type::Grid, 0, 3, 0, 0, 1000},
                         Tap(1500, 3, 2, 7),
                         {Type::Trace, 2000, 0, 0, 1, 3},
                         {Type::Trace, 2100, 1, 0, 0, 0},
                         {Type::Trace, 2200, 2, 1, 0, 0},
                         {static_cast<Type>(99), -2147483647 - 1, 2147483647, -1, 0, 0},
                         Terminate(60000)};
    EXPECT_EQ(Read(SheetText::GetCSVFromNotes(notes)), notes);
}

TEST(SheetTextTest, ReaderCases) {
    const Notes tapAndEnd = {Tap(1500, 1, 2, 3), Terminate(60000)};
    const struct {
        const char* name;
        // A std::string rather than a C string, so that the 13 NULs appended to one fixture reach
        // the reader; they bring its 35 characters to 48, a multiple of 16.
        std::string text;
        // nullopt means the whole text is refused, an empty list that it was accepted without a
        // complete record. A last record short of one field refuses everything, but one short of
        // two fields is dropped and the records before it stay.
        std::optional<Notes> notes;
    } cases[] = {
        {"spaces, tabs and line breaks", Fixture("sheet_spaces_tabs_and_line_breaks.txt"), tapAndEnd},
        {"decimal point", Fixture("sheet_field_with_decimal_point.txt"), std::nullopt},
        {"letter", Fixture("sheet_field_with_letter.txt"), std::nullopt},
        {"out of range", Fixture("sheet_field_out_of_range.txt"), std::nullopt},
        {"lost one field", Fixture("sheet_last_record_lost_one_field.txt"), std::nullopt},
        {"lost two fields", Fixture("sheet_last_record_lost_two_fields.txt"), Notes{Tap(1500, 1, 2, 3)}},
        {"NULs of the cipher", Fixture("sheet_tap_and_terminate.txt") + std::string(13, '\0'), tapAndEnd},
        {"empty", "", Notes{}},
        {"three numbers", "1,2,3", Notes{}},
        {"signs", "+2,-5,+0,-0,1,2,", Notes{{Type::Tap, -5, 0, 0, 1, 2}}},
        {"empty field", "2,,0,0,0,0,  ", std::nullopt},
        {"no separator between records", "2,1,0,0,0,0 2,1,0,0,0,0,", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.notes) << c.name;
}

TEST(SheetTextTest, FailureNamesTheRecord) {
    engine::DebugCapture log;
    EXPECT_FALSE(Read(Fixture("sheet_field_with_letter.txt")).has_value());
    EXPECT_TRUE(log.Contains("Failed to parse 1"));
}

// The shortest valid sheet of the game's records (MasterData::minBeatSec).
constexpr int MinBeatSec = 10;

std::string WithSheet(const Notes& notes) { return SheetText::GetCSVFromNotes(notes); }
float Duration(std::string_view csv) { return SheetText::GetDuration(csv, MinBeatSec); }
float Level(std::string_view csv) { return SheetText::GetLevel(csv, MinBeatSec); }

TEST(SheetTextTest, DurationIsTheTerminateTimeFromTenSeconds) {
    const struct {
        const char* name;
        // The case with a tap after the Terminate is spelled out by hand, because the writer stops
        // at the first Terminate and WithSheet could not produce it.
        std::string csv;
        // Compared exactly, so the 61500 ms case repeats the multiplication by 0.001f instead of
        // naming 61.5f, which float rounding might miss. The limit is inclusive: 10000 ms counts,
        // 9999 ms does not.
        float duration;
    } cases[] = {
        {"9999 ms", WithSheet({Tap(100), Terminate(9999)}), -1.0f},
        {"10000 ms", WithSheet({Tap(100), Terminate(10000)}), 10.0f},
        {"1500 ms precision", WithSheet({Terminate(61500)}), 61500 * 0.001f},
        {"no Terminate", WithSheet({Tap(100), Tap(20000)}), -1.0f},
        {"Terminate not last", "1,60000,0,0,0,0,  2,100,0,0,0,0,  ", -1.0f},
        {"unreadable", "1,60000,0,x,0,0,  ", -1.0f},
        {"empty", "", -1.0f},
        {"no records", "1,2,3", -1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(Duration(c.csv), c.duration) << c.name;
}

TEST(SheetTextTest, LevelCountsTapsLongsAndTraceHeads) {
    Notes sheet(80, Tap(1000));
    sheet.push_back({Type::Trace, 2000, 0, 0, 0, 9});  // 9 / 8 + 1 = 2
    sheet.push_back({Type::Trace, 2100, 1, 0, 0, 0});  // a point: nothing
    sheet.push_back({Type::Fast, 2200, 1, 0, 0, 0});   // other types: nothing
    sheet.push_back(Terminate(40000));
    // 80 taps and 2 for the trace head make 82 over 40 s, or 2.05 a second; a quarter of that is
    // 0.5125.
    EXPECT_FLOAT_EQ(Level(WithSheet(sheet)), 82.0f / 40.0f * 0.25f);
    EXPECT_FLOAT_EQ(Level(WithSheet(sheet)), 0.5125f);

    // 200 longs over 40 s would give 5 * 0.25 = 1.25, so this shows the level capped at 1.
    Notes dense(200, Note{Type::Long, 1000, 0, 0, 0, 0});
    dense.push_back(Terminate(40000));
    EXPECT_EQ(Level(WithSheet(dense)), 1.0f);
    // A long enough sheet without notes has level 0, which stays distinct from the -1 of a sheet
    // too short to have a duration.
    EXPECT_EQ(Level(WithSheet({Terminate(40000)})), 0.0f);
    EXPECT_EQ(Level(WithSheet({Tap(100), Terminate(9000)})), -1.0f);
}

TEST(SheetTextTest, LogsSayWhyASheetHasNoDuration) {
    engine::DebugCapture log;
    Duration(WithSheet({Tap(100), Tap(200)}));
    // The message ends with the 200 ms of the last tap, the note found where a Terminate was
    // needed.
    EXPECT_TRUE(log.Contains("lastNote is not Terminater 2 2 200"));
    Duration(WithSheet({Terminate(5000)}));
    EXPECT_TRUE(log.Contains("Too short beat"));
}

TEST(SheetTextTest, MiddleBandsOfTheVideoArea) {
    const struct {
        int x, y;
        bool xMiddle, yMiddle;
    } cases[] = {{500, 500, true, true}, {149, 199, false, false}, {150, 200, true, true},
                 {849, 799, true, true}, {850, 800, false, false}, {0, 999, false, false}};
    // The cases sit on both sides of each edge: the middle runs from 150 to 849 in x and from 200
    // to 799 in y, ends included.
    for (const auto& c : cases) {
        const Note note{Type::Tap, 0, c.x, c.y, 0, 0};
        EXPECT_EQ(note.IsXInMiddle(), c.xMiddle) << c.x;
        EXPECT_EQ(note.IsYInMiddle(), c.yMiddle) << c.y;
        EXPECT_EQ(note.GetI2(), engine::Vector2Int(c.x, c.y));
    }
}

}  // namespace
}  // namespace korvane

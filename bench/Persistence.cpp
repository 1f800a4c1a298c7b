// The save store and the sheet text: reading and writing a full sheet of 8,192 records, and one
// Save() of a store the size a long-time player has (30 video records, the history and favourite
// lists full, the community beat lists full, 100 other keys).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/Application.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/Crypt.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/VideoNotesData.h"

using namespace korvane;

namespace {

constexpr int SheetRecords = 8192;

// A played sheet: grid and camera moves, taps of every motion and traces, then the end.
std::vector<Note> FullSheet() {
    std::vector<Note> notes;
    notes.reserve(SheetRecords);
    notes.push_back({Note::Type::Grid, 0, 5, 0, 0, 800});
    notes.push_back({Note::Type::Camera, 0, 0, 30, 0, 500});
    // Ten steps add nine single notes and one trace of three records, 12 in all. Starting from 2,
    // 682 such rounds and five more notes reach exactly 8,191, which leaves room for the end
    // record.
    for (int i = 0; static_cast<int>(notes.size()) < SheetRecords - 1; ++i) {
        const int msec = 1000 + i * 140;
        // The three records of a trace lie 40 ms apart and end 80 ms after the step's time, before
        // the next step at 140 ms, so the sheet stays in time order.
        if (i % 10 == 9) {
            notes.push_back({Note::Type::Trace, msec, i % 4, i % 3, i % 5, 3});
            notes.push_back({Note::Type::Trace, msec + 40, (i + 1) % 4, i % 3, 0, 0});
            notes.push_back({Note::Type::Trace, msec + 80, (i + 2) % 4, (i + 1) % 3, 0, 0});
        } else {
            constexpr Note::Type Taps[] = {Note::Type::Tap,  Note::Type::Fast, Note::Type::Slow, Note::Type::Accel,
                                           Note::Type::Fall, Note::Type::Jump, Note::Type::Shift};
            // Steps that end in 9 are traces, but 7 and 10 share no factor, so each of the seven
            // types still gets its turn.
            notes.push_back({Taps[i % 7], msec, i % 4, i % 3, i % 5, 0});
        }
    }
    // A trace adds three records at once and could overshoot by up to two if SheetRecords were
    // changed. Cutting back here keeps the total exact, which the check in BM_ReadSheetText relies
    // on.
    notes.resize(SheetRecords - 1);
    // The loop stops at step 6,824, at 956,360 ms, so this time of 1,147,880 ms is later than
    // every other record.
    notes.push_back({Note::Type::Terminate, 1000 + SheetRecords * 140, 0, 0, 0, 0});
    return notes;
}

void BM_WriteSheetText(benchmark::State& state) {
    // The sheet is built outside the loop, so only the conversion to text is timed.
    const std::vector<Note> notes = FullSheet();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = VideoNotesData::GetCSVFromNotes(notes);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * SheetRecords);
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSheetText)->Unit(benchmark::kMicrosecond);

void BM_ReadSheetText(benchmark::State& state) {
    // The text comes from the writer measured above, so a change of its format changes this
    // benchmark's input too.
    const std::string text = VideoNotesData::GetCSVFromNotes(FullSheet());
    for (auto _ : state) {
        auto notes = VideoNotesData::GetNotesFromCSV(text);
        // The count includes the end record, so a reader that dropped even one line would be
        // reported as an error.
        if (!notes || notes->size() != SheetRecords) state.SkipWithError("the sheet did not read back");
        benchmark::DoNotOptimize(notes->data());
    }
    state.SetItemsProcessed(state.iterations() * SheetRecords);
}
BENCHMARK(BM_ReadSheetText)->Unit(benchmark::kMicrosecond);

// A store in a fresh folder of the system's temporary folder (a real disk: Save() flushes).
class FullStore {
public:
    FullStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
        // mkdtemp() replaces the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        engine::AppOptions options;
        options.dataDir = folder_;
        options.headless = true;
        // The data folder has to be set before anything is stored, so that the benchmark works in
        // its own folder.
        engine::Application::Initialize(options);
        EJSaveData::ResetForTests();
        HistoryFavorite lists;
        BeatFavDis beats;
        for (int i = 0; i < 30; ++i) {
            VideoNotesData record;
            // Gives ids of 11 characters, such as vid100000xy.
            record.vid = "vid" + std::to_string(100000 + i) + "xy";
            record.title = "A video title of a usual length, number " + std::to_string(i);
            record.sec = 180.5f + static_cast<float>(i);
            record.description = "-";
            record.bestScore = 123456 + i;
            record.maxCombo = 321;
            record.plays = i;
            record.clearLevel = 2;
            // Each record has its own key, the prefix followed by the video's id. The history
            // lists these same ids, while the favourites name videos that have no record.
            EJSaveData::SetClass(std::string(VideoNotesData::vndKey) + record.vid, record);
            lists.history.push_back(record.vid);
            lists.favorites.push_back("fav" + std::to_string(i));
            beats.dislikes.push_back("D" + std::to_string(1000000 + i));
            beats.favorites.push_back("F" + std::to_string(1000000 + i));
            beats.history.push_back("H" + std::to_string(1000000 + i));
        }
        // Both lists are stored once, after the loop has filled them with 30 entries each. With
        // the 30 records and the 100 settings, that makes 132 keys.
        EJSaveData::SetClass(HistoryFavorite::key, lists);
        EJSaveData::SetClass(BeatFavDis::key, beats);
        for (int i = 0; i < 100; ++i) EJSaveData::SetString("setting" + std::to_string(i), std::to_string(i * 37));
    }
    ~FullStore() {
        EJSaveData::ResetForTests();
        // The overload with an error code does not throw when the folder cannot be removed, which
        // matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

void BM_SaveStore(benchmark::State& state) {
    // Filling the store and removing its folder both fall outside the timed loop. Nothing changes
    // the store between iterations, so each Save() starts from the same content.
    FullStore store;
    for (auto _ : state)
        if (!EJSaveData::Save()) state.SkipWithError("Save() failed");
    // This is the size of the JSON text before the cipher, not the size of the file.
    state.counters["json_bytes"] = static_cast<double>(EJSaveData::GetJson().size());
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMicrosecond);

// The same store's work before the disk: its JSON and the cipher.
void BM_StoreJsonAndCipher(benchmark::State& state) {
    FullStore store;
    for (auto _ : state) {
        // The JSON is made anew in each iteration, so the time covers both steps, the text and its
        // encryption.
        const auto cipher = UserCrypt::Crypt::Encrypt(EJSaveData::GetJson());
        benchmark::DoNotOptimize(cipher->data());
    }
}
BENCHMARK(BM_StoreJsonAndCipher)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();

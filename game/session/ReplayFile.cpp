/*
 * Turns a recorded play into text and back, and keeps such texts as files in one folder. `ToText`
 * writes header lines, the input and a closing digest line; `Parse` checks format, ending and
 * digest before it reads a field. `Store` names a file by video id and UTC time, writes it and
 * then prunes the folder. Pruning reads the id and time back from the name and the score from the
 * header, so `FileName`, `UtcNow` and `ToText` have to stay in step with `SplitName`, `ScoreOf`
 * and `Parse`.
 */
#include "game/session/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"

namespace korvane {

namespace {

// Both tags end in a space, so the format number and the digest begin right after them.
constexpr std::string_view magic = "#!korvane-replay ";
constexpr std::string_view endTag = "#! end ";

// The bytes are taken as unsigned char: a signed char above 127 would be sign-extended before the
// xor and give another digest. The multiplication wraps modulo 2^64, as the hash intends.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Succeeds only when the whole text is the number: "12x" stops at the x and fails, and so does an
// empty text or one with a leading space. `from_chars` ignores the locale, so a decimal point
// reads the same everywhere.
template<class T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Splits at spaces, with runs of them counting as one. The words are views into `line`, so they
// last only as long as its text does; `Parse` also uses their position in the line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The fields have a fixed width and run from year to millisecond, so comparing two of these texts
// as strings compares their times, which `ToPrune` relies on. The text holds no '-', so
// `SplitName` can find where it starts.
std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return fmt::format("{}{:03}Z", text, ms);
}

// The vid and UTC time of a replay's file name, split at its last '-' (ids may hold '-').
std::optional<std::pair<std::string, std::string>> SplitName(const std::string& name) {
    if (!name.ends_with(ReplayFile::extension)) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - ReplayFile::extension.size());
    const size_t dash = stem.rfind('-');
    // Both parts must be non-empty: a stem without a dash, or with its last dash at either end, is
    // not a replay's name.
    if (dash == std::string::npos || dash == 0 || dash + 1 == stem.size()) return std::nullopt;
    return std::pair{stem.substr(0, dash), stem.substr(dash + 1)};
}

// The score in a replay's header, read up to its result line.
std::optional<int> ScoreOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || !line.starts_with(magic)) return std::nullopt;
    // `ToText` puts the result on the third line after the format line, so it is found early. The
    // limit of 32 lines keeps a long file without a result line from being read through.
    for (int lines = 0; lines < 32 && std::getline(in, line); ++lines) {
        const auto words = Words(line);
        // The words are "#!", "result", four tallies, the best combo and then the score, which
        // puts the score at index 7.
        if (words.size() >= 8 && words[0] == "#!" && words[1] == "result") {
            int score = 0;
            if (ParseNumber(words[7], score)) return score;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

ReplaySeeds ReplaySeeds::Fresh() {
    std::random_device device;
    ReplaySeeds seeds;
    // Draws again until the value is not 0, so a fresh `rand` seed is nonzero; it may be negative.
    // `exRand` takes whatever the device gives.
    do seeds.rand = static_cast<int32_t>(device());
    while (seeds.rand == 0);
    seeds.exRand = device();
    return seeds;
}

// Writes what `Parse` reads: a key added or renamed here needs its branch there, and its place in
// the list of required keys if a file must have it.
std::string ReplayFile::ToText() const {
    std::string text = fmt::format("{}{}\n", magic, formatVersion);
    auto line = [&text](std::string_view key, const std::string& value) {
        text += fmt::format("#! {} {}\n", key, value);
    };
    line("game", gameVersion);
    line("video", vid);
    line("result", fmt::format("{} {} {} {} {} {} {}", result.Get(Note::Eval::Perfect), result.Get(Note::Eval::Great),
                               result.Get(Note::Eval::Good), result.Get(Note::Eval::Miss), result.maxCombo,
                               result.score, static_cast<int>(result.grade)));
    line("mode", fmt::format("{}", static_cast<int>(mode)));
    line("level", fmt::format("{}", static_cast<int>(level)));
    line("direct", direct ? "1" : "0");
    // "{}" writes a floating-point number with the fewest digits that read back as the same value,
    // so speed and offsets survive the trip through text unchanged.
    line("speed", fmt::format("{}", speed));
    line("adjustFrame", fmt::format("{}", adjustFrame));
    line("deviceAdjustSec", fmt::format("{}", deviceAdjustSec));
    line("screen", fmt::format("{} {}", screenWidth, screenHeight));
    line("seeds", fmt::format("{} {}", seeds.rand, seeds.exRand));
    line("window", window ? "1" : "0");
    line("finished", finished ? "1" : "0");
    std::string offsets;
    for (const ResultPoints::PressOffset& o : result.pressOffsets)
        offsets += fmt::format(" {}:{}", o.sec, static_cast<int>(o.eval));
    // Without presses the line is just "#! offsets". It is still written, because `Parse` requires
    // the key.
    text += "#! offsets" + offsets + "\n";
    line("sheet", sheet);
    // The input has to end with a newline, since `Parse` accepts the end tag only at the start of
    // a line.
    text += input.ToText();
    // The digest covers all the text before the end line. It is padded to 16 hex digits, the
    // length `Parse` insists on.
    text += fmt::format("{}{:016x}\n", endTag, Fnv1a64(text));
    return text;
}

// The version is checked before the digest and the fields, so a file of a later format is reported
// as such and not as damaged. A failure at any step returns none, never a partly filled file.
std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<ReplayFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!text.starts_with(magic))
        return fail("this is not a replay file (it does not start with \"#!korvane-replay\")");
    const size_t firstEnd = text.find('\n');
    int version = 0;
    if (firstEnd == std::string_view::npos ||
        !ParseNumber(text.substr(magic.size(), firstEnd - magic.size()), version) || version < 1)
        return fail("the replay's format line is damaged");
    if (version > formatVersion)
        return fail(
            fmt::format("the replay was recorded by a newer version of the game (format {}; this one reads "
                        "format {})",
                        version, formatVersion));
    // The end line closes the file; without it the file was cut short.
    const size_t endAt = text.rfind(endTag);
    // The last end tag must start a line, and the newline that closes that line must be the final
    // byte of the text.
    if (endAt == std::string_view::npos || !text.ends_with('\n') || (endAt > 0 && text[endAt - 1] != '\n') ||
        text.find('\n', endAt) + 1 != text.size())
        return fail("the replay is truncated: it ends before its \"#! end\" line");
    // What lies between the tag and the final newline. With the tag at 100 and a text of 124
    // bytes, 124 - 1 - 100 - 7 leaves the 16 digits.
    const std::string_view digestText = text.substr(endAt + endTag.size(), text.size() - 1 - endAt - endTag.size());
    uint64_t digest = 0;
    auto [ptr, ec] = std::from_chars(digestText.data(), digestText.data() + digestText.size(), digest, 16);
    // The length is checked too, because `from_chars` would also take a number with fewer digits.
    if (ec != std::errc() || ptr != digestText.data() + digestText.size() || digestText.size() != 16 ||
        digest != Fnv1a64(text.substr(0, endAt)))
        return fail("the replay was edited or damaged: its content does not match its \"#! end\" digest");

    ReplayFile file;
    std::set<std::string> seen;
    // The lines between the format line and the end line. The end tag follows a newline, so it
    // lies beyond the first one and the length can't go below zero.
    std::istringstream lines{std::string(text.substr(firstEnd + 1, endAt - firstEnd - 1))};
    std::string line;
    while (std::getline(lines, line)) {
        // Other lines are left for the input parser below.
        if (!line.starts_with("#! ")) continue;
        const auto words = Words(line);
        if (words.size() < 2) continue;
        const std::string key(words[1]);
        // The value from its first word to the end of the line, with any spaces inside it kept.
        // The subtraction works because the words point into `line` itself.
        const std::string_view rest =
            words.size() > 2 ? std::string_view(line).substr(words[2].data() - line.data()) : std::string_view();
        auto bad = [&fail, &key] { return fail("the replay's \"" + key + "\" line is damaged"); };
        auto number = [&words](size_t i, auto& value) { return i < words.size() && ParseNumber(words[i], value); };
        // Every key is noted, even one no branch below knows; such a line is otherwise ignored.
        seen.insert(key);
        if (key == "game") {
            file.gameVersion = std::string(rest);
        } else if (key == "video") {
            file.vid = std::string(rest);
        } else if (key == "sheet") {
            file.sheet = std::string(rest);
        } else if (key == "mode" || key == "level") {
            int value = 0;
            // The range is checked before the cast, so the enums only ever get values below their
            // `Total`.
            if (!number(2, value) || value < 0 ||
                value >= (key == "mode" ? static_cast<int>(Game::Mode::Total) : static_cast<int>(Game::Level::Total)))
                return bad();
            if (key == "mode") file.mode = static_cast<Game::Mode>(value);
            else file.level = static_cast<Game::Level>(value);
        } else if (key == "direct" || key == "window" || key == "finished") {
            int value = 0;
            if (!number(2, value) || (value != 0 && value != 1)) return bad();
            (key == "direct" ? file.direct : key == "window" ? file.window : file.finished) = value == 1;
        } else if (key == "speed") {
            // Written as a negated range so that a NaN, which `from_chars` accepts, is refused: it
            // fails both comparisons.
            if (!number(2, file.speed) || !(file.speed > 0 && file.speed <= 1)) return bad();
        } else if (key == "adjustFrame") {
            if (!number(2, file.adjustFrame)) return bad();
        } else if (key == "deviceAdjustSec") {
            if (!number(2, file.deviceAdjustSec)) return bad();
        } else if (key == "screen") {
            if (!number(2, file.screenWidth) || !number(3, file.screenHeight) || file.screenWidth < 16 ||
                file.screenHeight < 16 || file.screenWidth > 8192 || file.screenHeight > 8192)
                return bad();
        } else if (key == "seeds") {
            if (!number(2, file.seeds.rand) || !number(3, file.seeds.exRand)) return bad();
        } else if (key == "result") {
            int values[7] = {};
            // The seven numbers in the order `ToText` writes them: perfect, great, good, miss,
            // best combo, score, grade.
            for (size_t i = 0; i < 7; ++i)
                if (!number(2 + i, values[i])) return bad();
            ResultPoints& r = file.result;
            r.evals[static_cast<size_t>(Note::Eval::Perfect)] = values[0];
            r.evals[static_cast<size_t>(Note::Eval::Great)] = values[1];
            r.evals[static_cast<size_t>(Note::Eval::Good)] = values[2];
            r.evals[static_cast<size_t>(Note::Eval::Miss)] = values[3];
            r.maxCombo = values[4];
            r.score = values[5];
            if (values[6] < 0 || values[6] >= static_cast<int>(ResultPoints::Grade::Total)) return bad();
            r.grade = static_cast<ResultPoints::Grade>(values[6]);
        } else if (key == "offsets") {
            // Each word is seconds, a colon and the eval's number: "-0.012:1" is a press 12 ms
            // early with eval 1. A line without such words leaves the list empty.
            for (size_t i = 2; i < words.size(); ++i) {
                const size_t colon = words[i].find(':');
                ResultPoints::PressOffset o;
                int eval = 0;
                if (colon == std::string_view::npos || !ParseNumber(words[i].substr(0, colon), o.sec) ||
                    !ParseNumber(words[i].substr(colon + 1), eval) || eval < 0 ||
                    eval >= static_cast<int>(Note::Eval::Total))
                    return bad();
                o.eval = static_cast<Note::Eval>(eval);
                file.result.pressOffsets.push_back(o);
            }
        }
    }
    // "deviceAdjustSec" and "finished" are not required: a file without them keeps the default
    // values of those fields.
    for (const char* required : {"game", "video", "result", "mode", "level", "direct", "speed", "adjustFrame", "screen",
                                 "seeds", "window", "offsets", "sheet"})
        if (!seen.contains(required)) return fail(std::string("the replay has no \"") + required + "\" line");
    // The id goes to the video library and yt-dlp: letters, digits, '-' and '_' only, as ids are.
    const bool idChars = std::all_of(file.vid.begin(), file.vid.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    // `all_of` is true for an empty id, so emptiness is tested on its own. The message quotes at
    // most 64 characters.
    if (file.vid.empty() || file.vid.size() > 64 || !idChars)
        return fail("the replay's video id \"" + file.vid.substr(0, 64) + "\" is not one");

    std::string scriptError;
    // The input parser gets the header lines as well, and only the end line is cut off, so it has
    // to accept lines that start with "#!".
    auto script = engine::InputScript::Parse(std::string(text.substr(0, endAt)), &scriptError);
    if (!script) return fail("the replay's input is damaged: " + scriptError);
    file.input = std::move(*script);
    return file;
}

// A read failure names the path; an error from `Parse` describes only the content.
std::optional<ReplayFile> ReplayFile::Load(const std::string& path, std::string* error) {
    std::string why;
    auto text = engine::DataFile::ReadAll(path, &why);
    if (!text) {
        if (error) *error = "cannot read " + path + ": " + why;
        return std::nullopt;
    }
    return Parse(*text, error);
}

// Stops at the first difference and describes it with the value from `points` first and the
// recorded one second.
bool ReplayFile::SameResult(const ResultPoints& points, std::string* difference) const {
    auto differ = [difference](const std::string& what) {
        if (difference) *difference = what;
        return false;
    };
    const std::pair<Note::Eval, const char*> names[] = {{Note::Eval::Perfect, "perfect"},
                                                        {Note::Eval::Great, "great"},
                                                        {Note::Eval::Good, "good"},
                                                        {Note::Eval::Miss, "miss"}};
    for (const auto& [eval, name] : names)
        if (points.Get(eval) != result.Get(eval))
            return differ(fmt::format("{} {} instead of {}", name, points.Get(eval), result.Get(eval)));
    if (points.maxCombo != result.maxCombo)
        return differ(fmt::format("best combo {} instead of {}", points.maxCombo, result.maxCombo));
    if (points.score != result.score) return differ(fmt::format("score {} instead of {}", points.score, result.score));
    // Equal sizes are needed before the loop below, which uses one index for both lists.
    if (points.pressOffsets.size() != result.pressOffsets.size())
        return differ(fmt::format("{} presses instead of {}", points.pressOffsets.size(), result.pressOffsets.size()));
    for (size_t i = 0; i < points.pressOffsets.size(); ++i) {
        const auto& a = points.pressOffsets[i];
        const auto& b = result.pressOffsets[i];
        // Compares the bits, not the values, so even 0.0 and -0.0 differ: a replay must repeat
        // each offset exactly. The stored text gives back the same float, so it adds no difference
        // of its own.
        if (std::bit_cast<uint32_t>(a.sec) != std::bit_cast<uint32_t>(b.sec) || a.eval != b.eval)
            return differ(fmt::format("press {}: offset {} s ({}) instead of {} s ({})", i + 1, a.sec,
                                      static_cast<int>(a.eval), b.sec, static_cast<int>(b.eval)));
    }
    return true;
}

std::string ReplayFile::Folder() { return engine::Application::persistentDataPath() + "/replays"; }

// Each byte outside letters, digits, '-' and '_' becomes '_', so "a/b" turns into "a_b" and a
// separator in the id can't lead out of the folder.
std::string ReplayFile::FileName(std::string_view vid, std::string_view utc) {
    std::string name;
    for (char c : vid) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    if (name.empty()) name = "_";
    return name + "-" + std::string(utc) + std::string(extension);
}

std::optional<std::string> ReplayFile::Store(std::string* error) const {
    const std::string folder = Folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is not an error here.
    if (ec) {
        if (error) *error = "cannot make the folder " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Two plays within a millisecond (a quick retry) keep both.
    const std::string utc = UtcNow();
    std::string path = folder + "/" + FileName(vid, utc);
    // The second file of the same millisecond gets "0002" after its time. The longer text sorts
    // after the plain one, and the padding keeps 10 after 2, so `ToPrune` still sees the order in
    // which they were stored.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = folder + "/" + FileName(vid, fmt::format("{}{:04}", utc, n));
    std::string why;
    if (!engine::DataFile::WriteAtomically(path, ToText(), &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    // Pruning comes after the write, so the new file is counted among those to keep. A failure to
    // remove old files does not make the store fail.
    Prune(folder);
    return path;
}

// Picks the names to remove without touching the disk: what stays is the `keep` newest files and
// the best score of each video. With `keep` 2 and one video's scores 5, 7, 9, 9 from newest to
// oldest, the first two stay as newest, the third as best, and the last is pruned.
std::vector<std::string> ReplayFile::ToPrune(std::vector<Entry> entries, size_t keep) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.utc > b.utc; });
    std::set<std::string> kept;
    for (size_t i = 0; i < entries.size() && i < keep; ++i) kept.insert(entries[i].name);
    // Newest first: the first of a video's equal best scores is its newest.
    std::map<std::string, const Entry*> best;
    // `best` points into `entries`, so the vector must not be sorted or resized from here on.
    for (const Entry& e : entries) {
        auto [it, added] = best.try_emplace(e.vid, &e);
        if (!added && e.score > it->second->score) it->second = &e;
    }
    for (const auto& [vid, e] : best) kept.insert(e->name);
    std::vector<std::string> prune;
    for (const Entry& e : entries)
        if (!kept.contains(e.name)) prune.push_back(e.name);
    return prune;
}

// Only files whose name splits and whose score can be read become entries, so anything else in the
// folder is neither counted nor removed.
void ReplayFile::Prune(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file(ec)) continue;
        const std::string name = item.path().filename().string();
        const auto split = SplitName(name);
        if (!split) continue;
        const auto score = ScoreOf(item.path().string());
        if (!score) continue;
        entries.push_back({name, split->first, split->second, *score});
    }
    for (const std::string& name : ToPrune(std::move(entries))) {
        std::string why;
        // A file that can't be removed is logged and the loop goes on; it stays in the folder for
        // the next pruning to consider.
        if (!engine::DataFile::Remove(folder + "/" + name, &why)) Debug::LogWarning("replay not pruned: " + why);
    }
}

}  // namespace korvane

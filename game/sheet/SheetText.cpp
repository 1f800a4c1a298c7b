/*
 * Writes note records as comma-separated text, reads them back and measures the result.
 * GetDuration and GetLevel both go through TimedSheet, which parses the whole text and accepts it
 * only with a closing Terminate that is late enough; each call parses afresh. Parsing is all or
 * nothing, so one bad field rejects the sheet.
 */
#include "game/sheet/SheetText.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Debug.h"
#include "engine/core/NumberText.h"

namespace korvane {

using engine::Debug;

namespace {

constexpr size_t FieldsPerNote = 6;

// The sheet's records when it ends in a Terminate of at least minBeatSec, with its duration.
std::optional<std::pair<std::vector<Note>, float>> TimedSheet(std::string_view csvNotes, int minBeatSec) {
    if (csvNotes.empty()) return std::nullopt;
    auto notes = SheetText::GetNotesFromCSV(csvNotes);
    // Text with fewer than six pieces parses to an empty list, not a failure, so this check must
    // come before back().
    if (!notes || notes->empty()) return std::nullopt;
    const Note& last = notes->back();
    if (last.type != Note::Type::Terminate) {
        Debug::Log("lastNote is not Terminater " + std::to_string(notes->size()) + " " +
                   std::to_string(static_cast<int>(last.type)) + " " + std::to_string(last.msec));
        return std::nullopt;
    }
    // Read before the records are moved out below, since last refers into them.
    const float duration = static_cast<float>(last.msec) * 0.001f;
    if (duration < static_cast<float>(minBeatSec)) {
        Debug::Log("Too short beat");
        return std::nullopt;
    }
    return std::pair{std::move(*notes), duration};
}

}  // namespace

float SheetText::GetDuration(std::string_view csv, int minBeatSec) {
    const auto sheet = TimedSheet(csv, minBeatSec);
    return sheet ? sheet->second : -1.0f;
}

float SheetText::GetLevel(std::string_view csv, int minBeatSec) {
    const auto sheet = TimedSheet(csv, minBeatSec);
    if (!sheet) return -1.0f;
    long long count = 0;
    for (const Note& note : sheet->first) {
        // A Trace run weighs more the longer it is: a head with meta 16 adds 16 / 8 + 1 = 3, while
        // records with meta 0 add nothing.
        if (note.type == Note::Type::Tap || note.type == Note::Type::Long) ++count;
        else if (note.type == Note::Type::Trace && note.meta != 0) count += note.meta / 8 + 1;
    }
    // 120 counted notes in 60 seconds are 2 per second, which gives level 0.5; four per second or
    // more reach the cap of 1.
    const float level = static_cast<float>(count) / sheet->second * 0.25f;
    return std::clamp(level, 0.0f, 1.0f);
}

std::string SheetText::GetCSVFromNotes(std::span<const Note> notes) {
    std::string text;
    text.reserve(notes.size() * 32);
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room.
    char number[16];
    for (const Note& note : notes) {
        for (int32_t field : {static_cast<int32_t>(note.type), note.msec, note.x, note.y, note.lvl, note.meta}) {
            text.append(number, std::to_chars(number, number + sizeof number, field).ptr);
            text += ',';
        }
        // When read back, these spaces lead the next record's first field, where white space is
        // allowed.
        text += "  ";
        // Slots after the Terminate are left out, so a larger, partly filled array can be passed
        // in.
        if (note.type == Note::Type::Terminate) break;
    }
    return text;
}

std::optional<std::vector<Note>> SheetText::GetNotesFromCSV(std::string_view csv) {
    // Two written records hold 12 commas, hence 13 pieces; the division by six gives 2 and drops
    // the last piece, which is just the closing spaces.
    const size_t pieces = static_cast<size_t>(std::count(csv.begin(), csv.end(), ',')) + 1;
    const size_t count = pieces / FieldsPerNote;
    std::vector<Note> notes(count);
    size_t start = 0;
    const auto nextPiece = [&]() {
        const size_t comma = csv.find(',', start);
        const std::string_view piece =
            csv.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // After the last comma start moves to the end of the text, so a further call would yield
        // an empty piece.
        start = comma == std::string_view::npos ? csv.size() : comma + 1;
        return piece;
    };
    for (size_t i = 0; i < count; ++i) {
        int32_t fields[FieldsPerNote];
        for (int32_t& field : fields) {
            const auto value = engine::NumberText::ParseInt(nextPiece());
            if (!value) {
                Debug::Log("Failed to parse " + std::to_string(i));
                return std::nullopt;
            }
            field = *value;
        }
        // The type number is cast unchecked, so a record may carry a value outside Note::Type.
        notes[i] = {static_cast<Note::Type>(fields[0]), fields[1], fields[2], fields[3], fields[4], fields[5]};
    }
    return notes;
}

}  // namespace korvane

#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/sheet/Note.h"

namespace korvane {

// The tallies of one play: evaluations per kind, combo, best combo and score. New for every play and
// kept through a continue after game over; the result screen reads it and sets the grade.
class ResultPoints {
public:
    enum class Grade : int32_t { None = 0, C = 1, B = 2, A = 3, S = 4, Total = 5 };

    std::array<int, static_cast<int>(Note::Eval::Total)> evals{};  // by Note::Eval
    int combo = 0;
    int maxCombo = 0;
    int score = 0;
    Grade grade = Grade::None;  // set when the result screen opens

    // One press judged inside a note's window: the time error its evaluation was taken from, seconds,
    // negative early, and that evaluation (a tap's Miss in the first frames of its window counts; a
    // note missed without a press has none).
    struct PressOffset {
        float sec = 0;
        Note::Eval eval = Note::Eval::Total;
    };
    std::vector<PressOffset> pressOffsets;  // in the order of the presses

    // A miss breaks the combo (vibrating when there was one; the playfield shakes its camera) and scores nothing;
    // a hit scores its base (Good 10, Great 20, Perfect 30) times the note's rate, truncated.
    void Add(Note::Eval eval, float extraRate);
    int Get(Note::Eval eval) const { return evals[static_cast<size_t>(eval)]; }
    int GetNotesTotal() const;
    // C, then B at a miss ratio of at most 0.3, A at most 0.05, S without misses (also for a play
    // without any evaluation).
    Grade CalcGrade() const;
};

}  // namespace korvane

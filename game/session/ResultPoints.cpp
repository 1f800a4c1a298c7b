/*
 * Keeps the running tallies of a play and derives the grade from them. Add is called once per
 * evaluation, and CalcGrade reads only the counts, so score and combo have no influence on the
 * grade.
 */
#include "game/session/ResultPoints.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/NumberText.h"
#include "game/services/VibManager.h"

namespace korvane {

void ResultPoints::Add(Note::Eval eval, float extraRate) {
    evals[static_cast<size_t>(eval)] += 1;
    if (eval == Note::Eval::Miss) {
        if (combo > 0) {
            VibManager::VibM();  // the playfield shakes its camera (GameNotes::ShowEvaluation)
        }
        combo = 0;
        return;
    }
    combo += 1;
    maxCombo = std::max(maxCombo, combo);
    // Uses the enum's number, so reordering Note::Eval changes the scores. A Good at rate 1.25
    // gives 12.5, truncated to 12.
    const int base = static_cast<int>(eval) * 10;
    const int points = static_cast<int>(static_cast<float>(base) * extraRate);
    score += points;
    engine::Debug::Log("Score+" + engine::NumberText::FormatInt(points) + "(" + engine::NumberText::FormatInt(base) +
                       ")");
    VibManager::VibXS();
}

int ResultPoints::GetNotesTotal() const {
    int total = 0;
    for (int count : evals) total += count;
    return total;
}

ResultPoints::Grade ResultPoints::CalcGrade() const {
    const float misses = static_cast<float>(Get(Note::Eval::Miss));
    // 3 misses in 100 give 0.03 and an A, 10 give 0.1 and a B. NaN fails both comparisons, leaving
    // the zero-miss test to decide.
    const float ratio = misses / static_cast<float>(GetNotesTotal());  // NaN without evaluations
    Grade result = Grade::C;
    if (ratio <= 0.3f) result = Grade::B;
    if (ratio <= 0.05f) result = Grade::A;
    if (misses == 0) result = Grade::S;
    return result;
}

}  // namespace korvane

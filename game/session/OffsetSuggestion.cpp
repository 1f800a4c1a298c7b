/*
 * Derives a timing adjustment from the press offsets of a play, words it for the player and stores
 * it. Propose drops the plays it cannot judge and takes the value from FromMedian; Apply writes a
 * value to the save data and to the running video player. The adjustment moves against the median,
 * so late presses, which are positive, lower it.
 */
#include "game/session/OffsetSuggestion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/math/Mathf.h"
#include "game/Engine.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/Util.h"
#include "game/session/PressTiming.h"
#include "game/video/TubePlayer.h"

namespace korvane {

int OffsetSuggestion::FromMedian(double medianSec, int currentAdjustFrame) {
    const int frames = Mathf::RoundToInt(static_cast<float>(60.0 * medianSec));
    // From a current value of 0 and a median of 0.0383 s, 2.298 frames round to 2 and the result
    // is -2.
    return std::clamp(currentAdjustFrame - frames, -limit, limit);
}

std::optional<int> OffsetSuggestion::Propose(const std::vector<ResultPoints::PressOffset>& offsets,
                                             int currentAdjustFrame, float playSpeed) {
    // The count check also comes before the median is dereferenced below without a test of its
    // own.
    if (static_cast<int>(offsets.size()) < minPresses || playSpeed != 1.0f) return std::nullopt;
    const PressTiming timing = PressTiming::Of(offsets);
    const int proposal = FromMedian(*timing.medianMs / 1000.0, currentAdjustFrame);
    // Clamping can lead here too: at -15, late presses cannot lower the value further, so nothing
    // is proposed.
    if (proposal == currentAdjustFrame) return std::nullopt;
    return proposal;
}

std::string OffsetSuggestion::Text(int proposal, double medianMs) {
    const std::string value = NumberText::FormatSigned(static_cast<long long>(proposal));
    const std::string ms = NumberText::FormatFixed(static_cast<float>(std::abs(medianMs)), 1);
    const bool late = medianMs > 0;
    return Util::JpEn(
        "タイミング調整のおすすめ: " + value + "\n（" + ms + " ms " + (late ? "遅め" : "早め") + "）",
        "Suggested timing adjustment: " + value + "\n(presses " + ms + " ms " + (late ? "late" : "early") + ")");
}

std::string OffsetSuggestion::AppliedText(int adjustFrame) {
    const std::string value = NumberText::FormatSigned(static_cast<long long>(adjustFrame));
    return Util::JpEn("タイミング調整を " + value + " にしました", "Timing adjustment set to " + value);
}

int OffsetSuggestion::Current() { return EJSaveData::GetInt(SaveKey::adjustFrame, 0); }

bool OffsetSuggestion::Apply(int adjustFrame) {
    const int v = std::clamp(adjustFrame, -limit, limit);
    EJSaveData::SetInt(SaveKey::adjustFrame, v);
    if (TubePlayer::I) TubePlayer::I->adjustFrame = v;
    return EJSaveData::Save();
}

}  // namespace korvane

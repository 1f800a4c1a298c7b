#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/ResultPoints.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace korvane {

class JpEnTextSet;

// The result screen (layout "ResultPanel"): has the play recorded (PlayRecord), reveals the tallies
// step by step, and leads to the hub (Next), a share, or a retry (the same play again, also the R key).
class ResultPanel : public LayoutBehaviour {
public:
    enum class UIResultItem { Perfect = 0, Great = 1, Good = 2, Miss = 3, MaxCombo = 4, Score = 5, Total = 6 };
    static constexpr int itemCount = static_cast<int>(UIResultItem::Total);
    static constexpr int gradeCount = static_cast<int>(ResultPoints::Grade::Total);
    static constexpr float revealStepSec = 0.2f;
    static constexpr float revealEndSec = 0.4f;

    static inline ResultPanel* I = nullptr;
    // Called when the new-record label appears (the scene bursts sparkles from it); may be empty.
    static inline std::function<void(Text* label)> onNewRecordShown;
    // Opens the timing calibration (set by the scene); none: the button is hidden.
    static inline std::function<void()> openCalibration;

    Text* textResult = nullptr;
    std::array<Text*, itemCount> textResultItems{};
    std::array<Text*, itemCount> textResultItemsCount{};
    Text* textFullCombo = nullptr;
    Text* textNewRecord = nullptr;
    Button* buttonRetry = nullptr;
    Button* buttonNext = nullptr;
    Button* buttonShare = nullptr;
    std::array<Text*, gradeCount> textGrades{};  // by ResultPoints::Grade
    std::vector<Image*> imageGrades;
    Text* textLevel = nullptr;
    JpEnTextSet* speedWordings = nullptr;  // optional, on "textLevel": the half-speed mark
    Text* textOffsetSuggestion = nullptr;
    Button* btnApplyOffset = nullptr;
    Button* btnCalibrate = nullptr;  // optional
    ResultPoints resultPoints;
    // The timing adjustment this play suggests ("adjustFrame"); none when it would not change.
    std::optional<int> offsetSuggestion;
    int frame = 0;

    // What this play changed, for the command line's report: the record as saved (none in modes
    // without a record) and whether the score was a new record.
    std::optional<VideoNotesData> savedRecord;
    bool newRecord = false;
    // The record or its sheet could not be written (a full disk, for one); the store logged why.
    bool saveFailed = false;

    static void Register();
    // Makes the result screen under the scene's user-interface root and initialises it.
    static ResultPanel* Create(const ResultPoints& resultPts, const std::string& vid);

    void Initialize(const ResultPoints& resultPts, const std::string& vid);
    void OnResultNext();
    void ResultNextAskReview();
    void ResultNextToLoadMenu();
    void OnResultRetry();
    void OnResultShare();
    // Stores the suggested timing adjustment and saves the store.
    void OnApplyOffset();
    // Leaves for the timing calibration, with the score added as Next adds it.
    void OnCalibrate();
    // The share text: title; in a community play the beat's title and creator; combo and points;
    // "#Korvane"; the game's web page address.
    std::string ShareText() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Coroutine Reveal();

    std::string vid_;
    bool fullComboShown_ = false;
    bool newRecordShown_ = false;
    bool leaving_ = false;  // Next or Retry was chosen: the score is added and the scene left once
};

}  // namespace korvane

#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "game/playfield/GMXNoteTap.h"
#include "game/session/GameNotes.h"

namespace korvane {

// A path across the grid, made from a run of Trace entries: pressed at its head's cell at the head's
// time, then followed with the finger held down from cell to cell, each reached at its entry's time.
// The path is drawn as a line laid out in depth (each point stands as far behind its cell as its time
// lies ahead) with its shadow on the floor, and a touch guide on the grid plane shows where the finger
// must go in the next 0.6 s. The note body rides on the cross point, where the path meets the grid
// plane now. Holding the cross point pulses the note, bursts, vibrates and tilts the camera. At the
// tail's time the trace is judged from the quality of the first press and the share of the path's
// duration that was held.
class GMXNoteTrace : public GMXNoteTap {
public:
    static constexpr std::string_view lineName = "Line";
    static constexpr std::string_view shadowLineName = "LineShadow";
    static constexpr std::string_view touchGuideName = "TouchGuide";
    static constexpr float touchGuideSec = 0.6f;   // how far ahead the touch guide reaches
    static constexpr float pressDeadline = 0.25f;  // seconds after the head's time for the first press

    LineRenderer* lineRender = nullptr;        // the path line
    LineRenderer* shadowRender = nullptr;      // its shadow on the floor
    LineRenderer* touchGuideRender = nullptr;  // the touch guide on the grid plane

    NoteArray notes;                    // the sheet the run lives in
    int headIndex = 0;                  // sheet index of the first entry
    int tailIndex = 0;                  // sheet index of the last entry
    int lineCount = 0;                  // entries in the run
    float period = 0;                   // seconds from the head's time to the tail's time
    std::vector<Vector3> linePs;        // from the tail (0) to the head (lineCount - 1)
    std::vector<Vector3> shadowPs;      // same order
    std::vector<Vector3> touchGuidePs;  // from the cross point on
    Vector3 crossP;
    Note::Eval pressEval = Note::Eval::Total;  // the first press; Total until decided
    bool isTouching = false;                   // held in the previous judging step
    float holdSec = 0;
    int step = 0;               // judging steps from the head's time on (the pulse)
    int failCountForGuide = 0;  // releases toward showing the hold guide
    int crossNoteIx = 0;        // sheet index of the entry that starts the segment holding the cross point

    bool pressed() const { return pressEval != Note::Eval::Total; }

    // Makes the trace of the run whose head is notes[noteIndex] (meta = its number of entries).
    static GMXNoteTrace* CreateTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex);
    void InitTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex);
    void SetupLine();
    void UpdateLine();
    void UpdateTouchGuideLine();
    // The path's position at a time as a fractional sheet index (headIndex to tailIndex).
    float GetCrossIndexRate(float gameSec) const;
    // The point of a fractional sheet index on the grid plane, between two cells of the path.
    Vector3 GetCrossGridP(float crossIndexRate) const;
    void UpdateSpriteTrace(float dt);
    bool CheckTap() override;
    bool CheckGridTap(bool press) override;
    // Yaw and roll follow the cross point's x while held (rate 1); rate 0 lets them recover.
    void UpdateCameraAngle(float rate);

    // The evaluation of a first press and a held share of the path (clamped to 0 to 1).
    static Note::Eval TraceEval(Note::Eval pressEval, float holdRatio);

    void Awake() override;
    // Made with its first frame step done; from then on one step per frame, none while paused.
    void Start() override {}
    void Update() override;

protected:
    void FrameStep() override;

private:
    const Note& EntryAt(int index) const;
    float TimeOf(int index) const;
    Vector3 CellPositionOf(int index) const;
    // Where entry `index`'s point of the path stands at `gameSec`.
    Vector3 PathPointOf(int index, float gameSec) const;
    void PlaceOnPath(Vector3 notePosition, Vector3 cellEffects);
    static void HandTo(LineRenderer* renderer, const std::vector<Vector3>& points, int count);
    void ShowHoldGuide() const;
    void FadeLines(float alpha);

    // The template's colours at both ends of the path line and of its shadow.
    struct LineColors {
        Color start, end;
    };
    LineColors lineColors_, shadowColors_;
    int advancedFrame_ = -1;  // the frame in which the cross point last moved on to the next segment
};

}  // namespace korvane

#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

// Where the presses of a play land, as they happen (element "HitErrorMeter" of the play's HUD): a bar
// of the whole judging window (-166.7 to +166.7 ms, early on the left) with the Perfect, Great and
// Good windows as bands and a centre line; a tick per judged press in its evaluation's colour, fading
// over 3 s, the newest 40; a marker at the mean of the last ten presses. Hidden in auto play and when
// the save key "hitErrorMeter" is 0.
class HitErrorMeter : public Behaviour {
public:
    static constexpr int maxTicks = 40;
    static constexpr float tickSec = 3;
    static constexpr int meanOf = 10;

    struct Tick {
        float offsetMs = 0;
        Note::Eval eval = Note::Eval::Total;
        float ageSec = 0;
    };

    // Fed by Add() instead of the play's presses (the calibration), and always shown.
    bool external = false;

    static void Register();  // layout component "HitErrorMeter" ({external})
    static bool Enabled();   // the player's setting

    // The x of an offset on the bar, from its centre (clamped to the bar's ends).
    float XOf(float offsetMs) const;
    float halfWidth() const { return halfWidth_; }
    const std::deque<Tick>& ticks() const { return ticks_; }
    // The x of the mean marker; none without presses.
    std::optional<float> markerX() const;
    // Drawn ticks: x and colour, in the order of the presses.
    std::vector<Image*> tickImages;

    void Add(float offsetMs, Note::Eval eval);
    // Forgets every press (a new round).
    void Clear();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TakeNewPresses();
    void Draw();

    RectTransform* rect_ = nullptr;
    Image* marker_ = nullptr;
    float halfWidth_ = 0;
    size_t seen_ = 0;  // presses of the play already taken
    std::deque<Tick> ticks_;
    std::deque<float> recentMs_;  // the last ten offsets
};

}  // namespace korvane

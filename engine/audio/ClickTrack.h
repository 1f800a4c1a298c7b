#pragma once
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

// A metronome played straight by the mixer: `count` short clicks `intervalSec` apart on the mixer's
// clock (AudioMixer::Now), the first `leadSec` after Start, each placed to the sample, the first
// `accented` ones higher.
// It records when each click is heard: the time of the sample it starts at in its mix block (a click
// due before its block began starts with the block). Reads of the heard times lock the mixer.
class ClickTrack : public AudioMixerInput {
public:
    static constexpr double clickSec = 0.03;

    ClickTrack(double intervalSec, int count, int accented = 0);
    ~ClickTrack() override;
    ClickTrack(const ClickTrack&) = delete;
    ClickTrack& operator=(const ClickTrack&) = delete;

    // Schedules the clicks from the mixer's clock now and adds the track to the mixer (headless: has
    // the frame loop drive the mixer first, so that its clock is this run's).
    void Start(double leadSec);
    void Stop();

    double ScheduledSec(int k) const { return firstSec_ + intervalSec_ * k; }
    int count() const { return count_; }
    // The heard times of the clicks heard so far, in order.
    std::vector<double> HeardTimes() const;

    bool MixInto(float* out, int frames, double blockStartWall, double waitSeconds) override;
    AudioBus bus() const override { return AudioBus::Effects; }

private:
    double firstSec_ = 0;
    double intervalSec_;
    int count_;
    int accented_;
    bool started_ = false;
    // Mixer thread, under the mixer's lock.
    std::vector<double> heard_;
    int playing_ = -1;      // the click sounding now, if any
    long long sample_ = 0;  // its next sample
};

}  // namespace engine

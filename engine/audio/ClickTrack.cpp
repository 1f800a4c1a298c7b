/*
 * Synthesizes a fixed number of clicks directly into the mix at scheduled times. Start sets the
 * time of the first click and joins the mixer, whose MixInto calls then find each due click, log
 * when it starts and render it. The click in progress and its next sample are kept between calls,
 * so a click can run across blocks.
 */
#include "engine/audio/ClickTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

// A woodblock-like tick: a sine of 1.5 kHz (2.2 kHz when accented) with a fast attack and an
// exponential decay over the click's 30 ms.
float ClickSample(long long i, bool accented) {
    const double t = static_cast<double>(i) / AudioMixer::kSampleRate;
    const double frequency = accented ? 2200.0 : 1500.0;
    const double attack = std::min(1.0, t / 0.0005);
    // The ramp starts each click from zero, and by 30 ms the decay is down to exp(-5), under 1%,
    // so the cut there is small.
    const double envelope = attack * std::exp(-t / 0.006);
    return static_cast<float>(0.6 * envelope * std::sin(2 * 3.14159265358979 * frequency * t));
}

}  // namespace

ClickTrack::ClickTrack(double intervalSec, int count, int accented)
    : intervalSec_(intervalSec), count_(count), accented_(accented) {}

// Leaves the mixer, which holds a raw pointer to this track, before the members go.
ClickTrack::~ClickTrack() { Stop(); }

void ClickTrack::Start(double leadSec) {
    if (started_) return;
    started_ = true;
    if (Runtime* runtime = Runtime::Current(); runtime && runtime->backend().IsHeadless())
        AudioMixer::I().DriveFromFrameLoop(*runtime);
    // Not yet in the mix: nothing reads the schedule while it is set.
    firstSec_ = AudioMixer::I().Now() + leadSec;
    AudioMixer::I().Add(this);
}

void ClickTrack::Stop() {
    if (!started_) return;
    started_ = false;
    AudioMixer::I().Remove(this);
}

std::vector<double> ClickTrack::HeardTimes() const {
    auto lock = AudioMixer::I().Lock();
    return heard_;
}

bool ClickTrack::MixInto(float* out, int frames, double blockStartWall, double) {
    const long long clickSamples = std::llround(clickSec * AudioMixer::kSampleRate);
    int f = 0;
    bool added = false;  // silence between clicks lets the mixer skip the bus
    while (f < frames) {
        if (playing_ < 0) {
            // Each click is logged as it starts, so the log's size is also the index of the next
            // one.
            const int next = static_cast<int>(heard_.size());
            if (next >= count_) return added;
            const double due = ScheduledSec(next);
            const long long at = std::max(0LL, std::llround((due - blockStartWall) * AudioMixer::kSampleRate));
            // Due in a later block: nothing is logged, and the next call tests the same click
            // again.
            if (at >= frames) return added;
            f = static_cast<int>(at);
            heard_.push_back(blockStartWall + static_cast<double>(f) / AudioMixer::kSampleRate);
            playing_ = next;
            sample_ = 0;
        }
        const bool accented = playing_ < accented_;
        added = true;
        for (; f < frames && sample_ < clickSamples; ++f, ++sample_) {
            const float s = ClickSample(sample_, accented);
            out[static_cast<size_t>(f) * 2] += s;
            out[static_cast<size_t>(f) * 2 + 1] += s;
        }
        // Back to searching, so another click may start within this same block.
        if (sample_ >= clickSamples) playing_ = -1;
    }
    return added;
}

}  // namespace engine

/*
 * Feeds a play from static replay state: SeedPlay seeds both generators, and TakeReading hands out
 * recorded readings through a cursor that restarts when the frame count changes.
 */
#include "game/playfield/ReplayPlayback.h"

#include "engine/core/Time.h"
#include "game/playfield/ExRand.h"
#include "game/sheet/Rand.h"

namespace korvane {

ReplaySeeds ReplayPlayback::SeedPlay() {
    const ReplaySeeds seeds = replay ? replay->seeds : ReplaySeeds::Fresh();
    Rand::instance().SetSeed(seeds.rand);
    ExRand::Seed(seeds.exRand);
    return seeds;
}

void ReplayPlayback::TakeReading(engine::VideoReading& reading) {
    if (!replay || !replay->window || !currentFrame) return;
    const engine::ScriptFrame* frame = currentFrame();
    if (Time::frameCount() != frameCount_) {
        frameCount_ = Time::frameCount();
        next_ = 0;
    }
    // With two readings recorded, a third request in the same frame leaves `reading` as the clock
    // passed it and counts as missing.
    if (!frame || next_ >= frame->readings.size()) {
        ++missingReadings;
        return;
    }
    reading = frame->readings[next_++];
}

}  // namespace korvane

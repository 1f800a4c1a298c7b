// The sound effects that scripts/make-sound-effects makes at build time: short, without clicks at
// their edges, and telling apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

const char* const kEffects[] = {"OK", "Cancel", "Error"};

// Loads one effect and checks its format and length on the way. A clip that fails to load gives an
// empty vector, which both tests below turn into a failure.
std::vector<float> Samples(const std::string& name) {
    std::string error;
    const auto clip = AudioClip::LoadWav(KORVANE_DEMO_MEDIA_DIR "/" + name + ".wav", &error);
    EXPECT_NE(clip, nullptr) << name << ": " << error;
    if (!clip) return {};
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_EQ(clip->frequency(), 48000) << name << ": the mixer's rate";
    EXPECT_LT(clip->length(), 0.3f) << name;
    EXPECT_GT(clip->length(), 0.05f) << name;
    std::vector<float> samples((size_t)clip->samples());
    EXPECT_TRUE(clip->GetData(samples, 0));
    return samples;
}

// The range is half open, and the caller keeps "to" within the size. An empty range gives 0.
float Loudest(const std::vector<float>& samples, size_t from, size_t to) {
    float loudest = 0.0f;
    for (size_t i = from; i < to; ++i) loudest = std::max(loudest, std::abs(samples[i]));
    return loudest;
}

TEST(SoundEffectFilesTest, EachIsShortAndStartsAndEndsNearSilence) {
    constexpr size_t kEdge = 48;  // 1 ms: a sound that reaches full level quicker than this clicks
    for (const char* name : kEffects) {
        const auto samples = Samples(name);
        // Keeps the two edges from overlapping, stops the unsigned subtraction below from
        // wrapping, and protects front() and back() from an empty vector.
        ASSERT_GT(samples.size(), 2 * kEdge) << name;
        const float peak = Loudest(samples, 0, samples.size());
        EXPECT_GT(peak, 0.2f) << name << " is heard";
        EXPECT_LT(std::abs(samples.front()), 0.002f) << name << " starts at silence";
        EXPECT_LT(std::abs(samples.back()), 0.002f) << name << " ends at silence";
        // With a peak of 0.8, for example, the first 48 samples must stay below 0.2.
        EXPECT_LT(Loudest(samples, 0, kEdge), 0.25f * peak) << name << " fades in";
        EXPECT_LT(Loudest(samples, samples.size() - kEdge, samples.size()), 0.25f * peak) << name << " fades out";
    }
}

// Normalised correlation over the common length: near 1 for the same sound, near 0 for unrelated ones.
double Similarity(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (double)a[i] * b[i];
        aa += (double)a[i] * a[i];
        bb += (double)b[i] * b[i];
    }
    // A silent or empty sound would divide by zero. Returning 1 counts it as the same sound, so a
    // failed load cannot pass as a difference.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

TEST(SoundEffectFilesTest, TheThreeDiffer) {
    std::vector<std::vector<float>> sounds;
    for (const char* name : kEffects) sounds.push_back(Samples(name));
    // Starting j after i compares each pair once and no sound with itself. The absolute value also
    // catches an inverted copy, whose correlation is -1.
    for (size_t i = 0; i < sounds.size(); ++i)
        for (size_t j = i + 1; j < sounds.size(); ++j)
            EXPECT_LT(std::abs(Similarity(sounds[i], sounds[j])), 0.5) << kEffects[i] << " and " << kEffects[j];
}

}  // namespace

/*
 * Checks that WAV files of several sample formats decode to floats between -1 and 1, that
 * unreadable ones are refused with an exact message, and that a clip's reads and writes keep to
 * its length. No sample files are needed: Wav builds each one in memory, byte by byte, and the
 * tests pass the result to LoadWavFromMemory. Tables of cases pair each file with the samples or
 * the error it must give.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

// A RIFF/WAVE file in memory: a fmt chunk (optionally extensible), extra chunks, then data.
std::vector<unsigned char> Wav(int format, int channels, int rate, int bits, const std::vector<unsigned char>& samples,
                               bool extensible = false, bool listChunk = false) {
    std::vector<unsigned char> out;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's order: 40
    // becomes 28 00 00 00 in hex.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back((unsigned char)v);
        out.push_back((unsigned char)(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(0);  // size: readers do not need it
    tag("WAVE");
    if (listChunk) {
        tag("LIST");
        u32(3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size, padded
    }
    tag("fmt ");
    // The extensible form is 40 bytes: the 16 basic ones, a 2-byte extension size and the 22 bytes
    // it counts.
    u32(extensible ? 40 : 16);
    // 0xFFFE only says that the real format code stands in the extension, so a reader has to look
    // there.
    u16(extensible ? 0xFFFE : (uint16_t)format);
    u16((uint16_t)channels);
    u32((uint32_t)rate);
    // Bytes per second, then bytes per frame: 44100 Hz in 16-bit stereo gives 176400 and 4.
    u32((uint32_t)(rate * channels * bits / 8));
    u16((uint16_t)(channels * bits / 8));
    u16((uint16_t)bits);
    if (extensible) {
        u16(22);
        u16((uint16_t)bits);
        u32(3);
        // The real code fills the first two bytes of the 16-byte sub-format, and 14 more complete
        // it: 2 + 4 + 2 + 14 = 22.
        u16((uint16_t)format);
        out.insert(out.end(), 14, 0);
    }
    tag("data");
    u32((uint32_t)samples.size());
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

TEST(AudioClipTest, ReadsIntegerAndFloatWavFiles) {
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        int channels;
        std::vector<float> expected;
    };
    float half = 0.5f;
    std::vector<unsigned char> floatBytes(4);
    std::memcpy(floatBytes.data(), &half, 4);
    // Integers are divided by half their range. In 16 bits 0x4000 is 16384 / 32768 = 0.5 and
    // 0xC000 is -0.5; in 24 bits 0x400000 / 8388608 is 0.5. Samples of 8 bits are unsigned around
    // 128, so 0 gives -1 and 192 gives 64 / 128 = 0.5.
    const Case cases[] = {
        {"16-bit stereo", Wav(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0xC0}), 2, {0.5f, -0.5f}},
        {"8-bit mono", Wav(1, 1, 8000, 8, {128, 0, 192}), 1, {0.0f, -1.0f, 0.5f}},
        {"24-bit mono", Wav(1, 1, 48000, 24, {0x00, 0x00, 0x40}), 1, {0.5f}},
        {"float mono", Wav(3, 1, 48000, 32, floatBytes), 1, {0.5f}},
        {"extensible 16-bit", Wav(1, 1, 48000, 16, {0x00, 0x40}, true), 1, {0.5f}},
        {"other chunks first", Wav(1, 1, 48000, 16, {0x00, 0x40}, false, true), 1, {0.5f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::LoadWavFromMemory(c.file, "t", &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        std::vector<float> data(c.expected.size());
        ASSERT_TRUE(clip->GetData(data, 0)) << c.what;
        EXPECT_EQ(data, c.expected) << c.what;
    }
}

TEST(AudioClipTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        const char* error;
    };
    auto noData = Wav(1, 1, 48000, 16, {});
    const Case cases[] = {
        {"not a wav", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE file"},
        {"compressed", Wav(2, 1, 48000, 4, {1, 2}), "unsupported WAV sample format 2"},
        {"odd bit depth", Wav(1, 1, 48000, 12, {1, 2}), "unsupported bits per sample 12"},
        {"empty data", noData, "no samples"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::LoadWavFromMemory(c.file, "t", &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/file.wav", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/file.wav");
}

TEST(AudioClipTest, SetDataAndGetDataStayInsideTheClip) {
    auto clip = AudioClip::Create("c", 4, 2, 48000);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 48000.0f);
    const std::vector<float> two = {1, 2, 3, 4};
    // The offset counts frames, not floats. Four floats are two stereo frames, which fill frames 2
    // and 3; from frame 3 they would need a fifth frame.
    EXPECT_TRUE(clip->SetData(two, 2));
    EXPECT_FALSE(clip->SetData(two, 3)) << "would run past the end";
    std::vector<float> all(8);
    ASSERT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(all, (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4}));
    // Eight floats ask for all four frames, so starting at frame 1 runs past the end.
    EXPECT_FALSE(clip->GetData(all, 1));
    EXPECT_FALSE(AudioClip::Create("bad", 0, 1, 48000));
}

}  // namespace

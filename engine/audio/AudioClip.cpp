/*
 * Turns WAV bytes into interleaved floats and holds them in a buffer that is replaced, not edited.
 * LoadWav reads the whole file and hands it to LoadWavFromMemory, which walks the chunks, has
 * ParseFormat check the format, and decodes sample by sample into a clip made by Create. The later
 * steps rely on the limits ParseFormat sets, such as a frame size that is not zero. SetData and
 * GetData work on the atomic pointer data_, so a reader that already holds a buffer keeps it
 * unchanged.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Puts the little-endian value together byte by byte, so p needs no alignment: 80 BB 00 00 gives
// 0xBB80, or 48000. The cast keeps the top byte from being shifted into the sign bit of an int.
uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t ReadU16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

struct WavFormat {
    int format = 0;  // 1 integer PCM, 3 IEEE float
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// One sample of `bits` width at p, scaled to [-1, 1).
float DecodeSample(const unsigned char* p, const WavFormat& f) {
    // Float samples are taken as stored, neither scaled nor clamped; memcpy is used because p may
    // be unaligned.
    if (f.format == 3) {
        if (f.bitsPerSample == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        double v;
        std::memcpy(&v, p, 8);
        return (float)v;
    }
    switch (f.bitsPerSample) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992.
        case 8: return (float)((int)p[0] - 128) / 128.0f;
        case 16: return (float)(int16_t)ReadU16(p) / 32768.0f;
        case 24: {
            // The three bytes go to the top of a 32-bit word, so the signed shift back extends the
            // sign: FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
            int32_t v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
            return (float)((double)v / 8388608.0);
        }
        // Only 32 bits is left here, since ParseFormat rejects the other integer widths.
        default: return (float)((double)(int32_t)ReadU32(p) / 2147483648.0);
    }
}

bool ParseFormat(const unsigned char* p, uint32_t size, WavFormat& f, std::string* error) {
    if (size < 16) return Fail(error, "fmt chunk too short");
    f.format = ReadU16(p);
    f.channels = ReadU16(p + 2);
    f.frequency = (int)ReadU32(p + 4);
    f.bitsPerSample = ReadU16(p + 14);
    if (f.format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format GUID's first two bytes
        if (size < 40) return Fail(error, "extensible fmt chunk too short");
        f.format = ReadU16(p + 24);
    }
    if (f.format != 1 && f.format != 3) return Fail(error, "unsupported WAV sample format " + std::to_string(f.format));
    if (f.channels < 1 || f.channels > 16) return Fail(error, "unsupported channel count");
    // A rate too large for int turned negative in the cast above and fails the lower bound.
    if (f.frequency < 1000 || f.frequency > 768000) return Fail(error, "unsupported sample rate");
    const bool intOk = f.format == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                                         f.bitsPerSample == 32);
    const bool floatOk = f.format == 3 && (f.bitsPerSample == 32 || f.bitsPerSample == 64);
    if (!intOk && !floatOk) return Fail(error, "unsupported bits per sample " + std::to_string(f.bitsPerSample));
    return true;
}

}  // namespace

// The buffer exists from the start, so SetData and GetData can use data_ without a null check.
AudioClip::AudioClip(std::string name, int samples, int channels, int frequency)
    : name_(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency),
      data_(std::make_shared<const std::vector<float>>((size_t)samples * (size_t)channels, 0.0f)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency));
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    const size_t begin = (size_t)offsetSamples * (size_t)channels_;
    auto current = data_.load();
    // A negative offset makes begin meaningless, but it is refused here before begin is used. For
    // 100 stereo frames (200 floats), offset 90 gives begin 180, so 20 floats fit and 21 do not.
    if (offsetSamples < 0 || begin + data.size() > current->size()) return false;
    // The whole clip is copied even for a few samples, so one large call costs less than many
    // small ones.
    auto next = std::make_shared<std::vector<float>>(*current);
    std::copy(data.begin(), data.end(), next->begin() + (std::ptrdiff_t)begin);
    data_.store(std::move(next));
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    const size_t begin = (size_t)offsetSamples * (size_t)channels_;
    auto current = data_.load();
    if (offsetSamples < 0 || begin + data.size() > current->size()) return false;
    std::copy_n(current->begin() + (std::ptrdiff_t)begin, data.size(), data.begin());
    return true;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path);
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept. Only the last extension
    // goes: "sfx/door.open.wav" gives "door.open".
    auto name = path.substr(path.find_last_of('/') + 1);
    return LoadWavFromMemory(bytes, name.substr(0, name.find_last_of('.')), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::span<const unsigned char> bytes, std::string name,
                                                        std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t pos = 12;
    // The condition leaves room for the 8-byte chunk header, so the subtraction for available
    // cannot wrap.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = ReadU32(chunk + 4);
        const size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available || !ParseFormat(chunk + 8, (uint32_t)size, format, error)) {
                // ParseFormat has already given its own reason; only the truncated case, where it
                // was not called, needs one here.
                if (size > available) Fail(error, "truncated fmt chunk");
                return nullptr;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The walk ends at the first data chunk, so a fmt chunk placed after it is not seen
            // and the load fails with "no fmt chunk".
            samples = chunk + 8;
            sampleBytes = std::min(size, available);  // a truncated data chunk keeps what is there
            break;
        }
        // A chunk of 5 bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !samples) {
        Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
        return nullptr;
    }
    const size_t bytesPerFrame = (size_t)format.channels * (size_t)(format.bitsPerSample / 8);
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
    // frames.
    const size_t frames = sampleBytes / bytesPerFrame;
    if (frames == 0 || frames > (size_t)INT32_MAX) {
        Fail(error, "no samples");
        return nullptr;
    }
    // Create cannot return nullptr here, as the frame count, channels and rate were all checked to
    // be positive.
    auto clip = Create(std::move(name), (int)frames, format.channels, format.frequency);
    auto data = std::make_shared<std::vector<float>>(frames * (size_t)format.channels);
    const size_t width = (size_t)format.bitsPerSample / 8;
    for (size_t i = 0; i < data->size(); ++i) (*data)[i] = DecodeSample(samples + i * width, format);
    // Stored directly rather than through SetData, which would first copy the silent buffer; the
    // sizes match and nobody else holds the clip yet.
    clip->data_.store(std::move(data));
    return clip;
}

}  // namespace engine

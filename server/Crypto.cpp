/*
 * Puts OpenSSL's random, digest, HMAC and Base64 calls behind functions that take and return
 * standard strings. Random bytes and hashes that leave as text pass through one encoder, so hex is
 * lower case and two characters a byte throughout. A failing generator, digest or HMAC throws
 * std::runtime_error, while text that does not decode as Base64 is reported by a false return.
 * Nothing is kept between calls.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace korvane::server::crypto {

namespace {

std::string Hex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::vector<unsigned char> Random(size_t bytes) {
    std::vector<unsigned char> out(bytes);
    // Any result but 1 means the buffer holds no usable randomness, so this throws instead of
    // returning the zeros it was filled with.
    if (RAND_bytes(out.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    return out;
}

// With `hex` false the result is the raw digest: Md5Base64 has to encode the 16 bytes themselves,
// not their 32 hex digits.
std::string Digest(const EVP_MD* type, std::string_view data, bool hex) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, type, nullptr) != 1) throw std::runtime_error("digest");
    return hex ? Hex(out, size) : std::string(reinterpret_cast<char*>(out), size);
}

}  // namespace

std::string RandomHex(size_t bytes) {
    const auto data = Random(bytes);
    return Hex(data.data(), data.size());
}

std::string NewGuid() {
    auto data = Random(16);
    // Fixes the version and variant bits and leaves the other 122 random: the third group then
    // starts with 4 and the fourth with 8, 9, a or b.
    data[6] = static_cast<unsigned char>((data[6] & 0x0f) | 0x40);
    data[8] = static_cast<unsigned char>((data[8] & 0x3f) | 0x80);
    const std::string hex = Hex(data.data(), data.size());
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

std::string Sha256Hex(std::string_view text) { return Digest(EVP_sha256(), text, true); }

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &size)) {
        throw std::runtime_error("hmac");
    }
    return Hex(out, size);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Md5Base64(std::string_view data) { return Base64(Digest(EVP_md5(), data, false)); }

std::string Base64(std::string_view data) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    const int size =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(size));
    return out;
}

bool FromBase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    // EVP_DecodeBlock trims white space at the ends by itself; refusing it here keeps the padding
    // count below right.
    for (char c : text) {
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '/' || c == '=';
        if (!valid) return false;
    }
    out.assign(3 * text.size() / 4, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0) return false;
    // The decoder counts padding as zero bytes, so they are cut off here: "TQ==" decodes to 3
    // bytes, has 2 of padding and leaves the single byte "M".
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<size_t>(size) - padding);
    return true;
}

}  // namespace korvane::server::crypto

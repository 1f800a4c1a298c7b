/*
 * Turns text into enciphered Base64 and back, with one key shared by the whole process. Both
 * directions first fetch and check the key and IV, then make one pass through OpenSSL over whole
 * 16-byte blocks. No check of the key is stored with the text, so deciphering under a wrong key
 * still succeeds and gives meaningless bytes; callers must check what they get.
 */
#include "game/persistence/Crypt.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "engine/app/BuildSettings.h"
#include "engine/core/Base64.h"
#include "engine/core/Debug.h"

namespace korvane::UserCrypt {

namespace {

constexpr size_t BlockSize = 16;

// Counts bytes, so a 16-character text with a non-ASCII letter in UTF-8 fails. The cast matters
// where char is signed: bytes from 0x80 up would be negative there and pass the comparison.
bool IsKeyText(std::string_view text) {
    if (text.size() != BlockSize) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The IV and key bytes, or none (with an error line naming the bad setting, never its value).
bool CipherParameters(const std::optional<std::string>& key, std::string& keyOut, std::string& ivOut) {
    // The settings are read on each call, and a key set with SetKey16 takes the place of the
    // default key only; the IV comes from the settings in both cases.
    ivOut = engine::BuildSettings::GetString("aesIV");
    keyOut = key ? *key : engine::BuildSettings::GetString("aesDefaultKey");
    if (!IsKeyText(ivOut)) {
        engine::Debug::LogError("build setting aesIV must be 16 ASCII characters");
        return false;
    }
    if (!IsKeyText(keyOut)) {
        engine::Debug::LogError("build setting aesDefaultKey must be 16 ASCII characters");
        return false;
    }
    return true;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One pass of AES-128-CBC without padding over whole blocks.
std::optional<std::vector<unsigned char>> RunCipher(bool encrypt, const std::string& key, const std::string& iv,
                                                    const unsigned char* data, size_t size) {
    // The smart pointer frees the context on every return path below.
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return std::nullopt;
    // One block of spare room, as OpenSSL may ask for more output space than input; the surplus is
    // cut off once the real length is known.
    std::vector<unsigned char> out(size + BlockSize);
    int written = 0, finalWritten = 0;
    // With padding off, the final step fails when the data is not a whole number of blocks, so
    // Encrypt fills up and Decrypt checks the length beforehand.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + finalWritten));
    return out;
}

}  // namespace

bool Crypt::SetKey16(std::string_view key16) {
    if (key16.size() < BlockSize || !IsKeyText(key16.substr(0, BlockSize))) {
        engine::Debug::LogError("Crypt.SetKey16 needs 16 ASCII characters; the key is unchanged");
        return false;
    }
    key_ = std::string(key16.substr(0, BlockSize));
    return true;
}

void Crypt::UseDefaultKey() { key_.reset(); }

std::optional<std::string> Crypt::Encrypt(std::string_view text) {
    std::string key, iv;
    if (!CipherParameters(key_, key, iv)) return std::nullopt;
    std::vector<unsigned char> plain(text.begin(), text.end());
    // Rounds up to whole blocks: 20 bytes give 35 / 16 * 16 = 32, while 16 bytes stay 16 and an
    // empty text stays empty.
    plain.resize((plain.size() + BlockSize - 1) / BlockSize * BlockSize, 0);  // zero padding
    const auto cipher = RunCipher(true, key, iv, plain.data(), plain.size());
    if (!cipher) {
        engine::Debug::LogError("Crypt.Encrypt: the cipher failed");
        return std::nullopt;
    }
    return engine::Base64::Encode(*cipher);
}

std::optional<std::string> Crypt::Decrypt(std::string_view cryptText) {
    const auto bytes = engine::Base64::Decode(cryptText);
    // Damaged text is turned down before the key is looked at, and without a log line; the caller
    // reports it.
    if (!bytes || bytes->size() % BlockSize != 0) return std::nullopt;
    std::string key, iv;
    if (!CipherParameters(key_, key, iv)) return std::nullopt;
    const auto plain = RunCipher(false, key, iv, bytes->data(), bytes->size());
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

}  // namespace korvane::UserCrypt

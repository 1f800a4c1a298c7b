#pragma once
// The few cryptographic helpers the server needs, over OpenSSL: random credentials, hashes to store
// them by, the HMAC that signs upload addresses and the MD5 that blob uploads report.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::server::crypto {

// `bytes` bytes from the operating system's generator, as lower-case hex (2 characters a byte).
std::string RandomHex(size_t bytes);
// A random (version 4) GUID in its usual 8-4-4-4-12 lower-case form.
std::string NewGuid();
// SHA-256 of `text` as lower-case hex: credentials and custom ids are stored only in this form.
std::string Sha256Hex(std::string_view text);
// HMAC-SHA256 of `message` under `key`, as lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view message);
// Whether two texts are equal, in a time that does not depend on where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
// MD5 of `data`, Base64 encoded (the `Content-MD5` header of a blob upload).
std::string Md5Base64(std::string_view data);
std::string Base64(std::string_view data);
// Decodes standard Base64; false when `text` is not Base64.
bool FromBase64(std::string_view text, std::string& out);

}  // namespace korvane::server::crypto

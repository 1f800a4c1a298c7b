/*
 * Reads and writes whole enciphered files, joining the cipher to the file access of DataFile. Read
 * only reports a status, and the caller decides whether to start empty, refuse to save or move the
 * file away with KeepAside.
 */
#include "game/persistence/CryptFile.h"

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/TextUtil.h"
#include "game/persistence/Crypt.h"

namespace korvane {

using engine::DataFile;
using engine::Debug;

CryptFile::Content CryptFile::Read(const std::string& path) {
    const DataFile::Content file = DataFile::Read(path);
    if (file.status == DataFile::Content::Status::Missing) return {};
    if (file.status == DataFile::Content::Status::Failed) return {Status::Failed, "", file.error};
    // The byte-order mark that Write puts in front is not Base64, so it has to go before
    // deciphering.
    auto plain = UserCrypt::Crypt::Decrypt(engine::TextUtil::StripUtf8Bom(file.bytes));
    if (!plain) return {Status::Unreadable, "", "not an enciphered Base64 line"};
    // Read does not prove that the key was right: a wrong key gives meaningless text with this
    // same status, so the caller must still check the content.
    return {Status::Read, std::move(*plain), ""};
}

bool CryptFile::Write(const std::string& path, std::string_view plainText) {
    // Enciphering comes before any file access, so a bad key setting cannot cost the old file.
    const auto cipherText = UserCrypt::Crypt::Encrypt(plainText);
    if (!cipherText) {
        Debug::LogError("cannot encipher " + path + "; the file is unchanged");
        return false;
    }
    std::string content;
    content.reserve(engine::TextUtil::Utf8Bom.size() + cipherText->size() + 1);
    content += engine::TextUtil::Utf8Bom;
    content += *cipherText;
    content += '\n';
    std::string error;
    if (!DataFile::WriteAtomically(path, content, &error)) {
        Debug::LogError(error + "; the file is unchanged");
        return false;
    }
    return true;
}

std::optional<std::string> CryptFile::KeepAside(const std::string& path, std::string_view problem) {
    std::string error;
    auto kept = DataFile::MoveAside(path, "unreadable", &error);
    if (!kept) {
        Debug::LogError(error);
        return std::nullopt;
    }
    Debug::LogWarning(path + " cannot be read (" + std::string(problem) + "); kept as " + *kept);
    return kept;
}

}  // namespace korvane

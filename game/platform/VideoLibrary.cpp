/*
 * Resolves video ids to files on this machine and takes new files into the library. Add checks
 * extension, access and decodability in that order, then hashes the contents into an id and copies
 * the file under that name, so nothing is written for a refused video. Find later rebuilds the
 * same name from the id and falls back to the bundled list. No state is kept in memory: the
 * folders and the list are read again on each call, and the file names themselves are the index.
 */
#include "game/platform/VideoLibrary.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/video/MediaDecoder.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Lower case, with the dot. The order is also Find's order of preference when one id has several
// files.
constexpr const char* kExtensions[] = {".mp4", ".webm", ".mkv"};
// Exactly 64 characters, so each 6-bit value picks one. ContentId depends on the order: changing
// it would give files already in the library different ids.
constexpr char kIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The first 66 bits of the SHA-256 of the file, as 11 id characters.
std::optional<std::string> ContentId(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 20);
    // The last read usually comes up short and fails the stream, yet gcount still holds its bytes.
    // A file of 2.5 MiB is hashed in two full blocks and one half block; the next read gets
    // nothing and ends the loop.
    while (in.read(buffer.data(), (std::streamsize)buffer.size()) || in.gcount() > 0)
        EVP_DigestUpdate(context, buffer.data(), (size_t)in.gcount());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    std::string id;
    unsigned bits = 0, value = 0;
    for (unsigned i = 0; i < size && id.size() < 11; ++i) {
        // Bytes enter at the low end and characters leave from the high end of the unused bits.
        // Digest bytes FF 00 give 63 ('_') with 2 bits left over, then 48 ('w') with 4 left. Bits
        // shifted out of the top of value have been used already, and the inner size check stops
        // at 11 characters although the ninth byte holds enough bits for a twelfth.
        value = (value << 8) | digest[i];
        bits += 8;
        while (bits >= 6 && id.size() < 11) {
            bits -= 6;
            id += kIdAlphabet[(value >> bits) & 63];
        }
    }
    return id;
}

// A local file opens and decodes its first picture in milliseconds; this bounds a stalled disk.
constexpr double kProbeTimeoutSec = 10.0;
// Copies in progress are named "<id>.<ext>.<random>.part".
constexpr const char* kPartialSuffix = ".part";

// Leftovers of copies that were interrupted (a crash, a full disk). The data folder is used by one
// run at a time, so none of them is a copy still going on.
void RemoveInterruptedCopies(const fs::path& folder) {
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be listed just ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > std::strlen(kPartialSuffix) && name.ends_with(kPartialSuffix)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);  // a link itself, never what it points to
        }
    }
}

// Copies `source` into a temporary file that mkstemps creates (O_CREAT | O_EXCL: a name that
// already exists, a planted link included, is never opened), then renames it to `target`.
bool CopyInto(const std::string& source, const fs::path& folder, const fs::path& target, std::string& reason) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // mkstemps wants the six X directly before the suffix and writes the real name back into this
    // string, which the rename and unlink below use. Placing the file in the target's folder keeps
    // the rename within one file system.
    std::string partial = (folder / (target.filename().string() + ".XXXXXX")).string() + kPartialSuffix;
    const int out = ::mkstemps(partial.data(), (int)std::strlen(kPartialSuffix));
    if (out < 0) {
        reason = std::strerror(errno);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may take fewer bytes than it was given, so the rest is offered again from where it
        // stopped; an interrupted call is simply repeated.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    // The reason is taken before the close calls, which could overwrite errno.
    if (!ok) reason = std::strerror(errno);
    ::close(in);
    // The library's files are read by the game only; the temporary file's 0600 stays.
    if (::close(out) != 0 && ok) {
        // A delayed write error may show up only at close, so a failure here must also stop the
        // rename.
        ok = false;
        reason = std::strerror(errno);
    }
    // The final name appears only now, with the whole content behind it, so Find cannot pick up a
    // partial copy.
    if (ok && ::rename(partial.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) ::unlink(partial.c_str());
    return ok;
}

}  // namespace

std::string VideoLibrary::LibraryFolder() {
    const fs::path folder = engine::BuildSettings::GetString("videoLibraryFolder", "videos");
    return folder.is_absolute() ? folder.string()
                                : (fs::path(engine::Application::persistentDataPath()) / folder).string();
}

std::string VideoLibrary::BundledFolder() {
    return engine::BuildSettings::GetString("bundledVideoFolder", "").empty()
               ? std::string(KORVANE_DEMO_MEDIA_DIR)
               : engine::BuildSettings::GetString("bundledVideoFolder");
}

std::vector<VideoLibrary::BundledVideo> VideoLibrary::Bundled() {
    const fs::path folder = BundledFolder();
    std::ifstream in(folder / "demo-videos.json");
    // A missing or malformed list parses to a discarded value, which is not an array, so the
    // result is empty.
    const auto list = nlohmann::json::parse(in, nullptr, false);
    std::vector<BundledVideo> videos;
    if (!list.is_array()) return videos;
    for (const auto& entry : list) {
        if (!entry.is_object() || !IsVideoID(entry.value("id", ""))) continue;
        BundledVideo video;
        video.id = entry.value("id", "");
        video.title = entry.value("title", "");
        video.lengthSec = entry.value("lengthSec", 0.0f);
        // An entry without "file" yields the folder itself, which Find passes over because it is
        // not a regular file.
        video.file = (folder / entry.value("file", "")).string();
        video.onsets = (folder / entry.value("onsets", "")).string();
        videos.push_back(std::move(video));
    }
    return videos;
}

std::optional<StreamSources> VideoLibrary::Find(std::string_view videoID) {
    // The id becomes part of a path below. Its alphabet has neither '/' nor '.', so it cannot lead
    // out of the folder.
    if (!IsVideoID(videoID)) return std::nullopt;
    const fs::path library = LibraryFolder();
    for (const char* extension : kExtensions) {
        const fs::path file = library / (std::string(videoID) + extension);
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return StreamSources{file.string(), "", {}, "library"};
    }
    for (const BundledVideo& video : Bundled()) {
        std::error_code ec;
        if (video.id == videoID && fs::is_regular_file(video.file, ec))
            return StreamSources{video.file, "", {}, "bundled"};
    }
    return std::nullopt;
}

std::optional<std::string> VideoLibrary::CheckDecodable(const std::string& path, double* lengthSec) {
    std::string reason;
    engine::MediaInfo info;
    // Success is the empty result here; the returned text is the refusal.
    if (engine::MediaDecoder::ProbeDecodable(path, kProbeTimeoutSec, &reason, &info)) {
        if (lengthSec) *lengthSec = info.length;
        return std::nullopt;
    }
    engine::Debug::Log("video library: " + path + ": " + reason);
    return std::string(notAVideoFile);
}

std::optional<std::string> VideoLibrary::AddFile(const std::string& path, std::string* error) {
    Addition added = Add(path);
    if (!added.id && error) *error = std::move(added.error);
    return added.id;
}

VideoLibrary::Addition VideoLibrary::Add(const std::string& path) {
    Addition added;
    // Returns a copy of the result built so far, so a refusal after the decoding check still
    // carries the length.
    auto fail = [&](Refusal refusal, std::string reason) {
        added.refusal = refusal;
        added.error = std::move(reason);
        return added;
    };
    std::error_code ec;
    std::string extension = fs::path(path).extension().string();
    // "Clip.MP4" is matched and stored as ".mp4", the spelling Find looks for. The cast is needed
    // because tolower is undefined for negative char values.
    for (char& c : extension) c = (char)std::tolower((unsigned char)c);
    if (std::find(std::begin(kExtensions), std::end(kExtensions), extension) == std::end(kExtensions))
        return fail(Refusal::NotAVideo, "only .mp4, .webm and .mkv files can be added to the video library: " + path);
    if (!fs::is_regular_file(path, ec)) return fail(Refusal::Unreadable, "no such file: " + path);
    // The decoder would call a file it may not open "not a video"; the reason is the access.
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd < 0)
        return fail(Refusal::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
    else ::close(fd);
    if (auto notDecodable = CheckDecodable(path, &added.lengthSec)) return fail(Refusal::NotAVideo, *notDecodable);
    // Hashing reads the whole file, so it waits until the cheaper checks have passed.
    const auto id = ContentId(path);
    if (!id) return fail(Refusal::Unreadable, "cannot read " + path);
    const fs::path folder = LibraryFolder();
    // The same bytes under another extension share the id but get a second file.
    const fs::path target = folder / (*id + extension);
    // Only a real file counts as there already; a link planted under the name is replaced.
    if (fs::is_regular_file(fs::symlink_status(target, ec))) {
        added.id = id;
        return added;
    }
    fs::create_directories(folder, ec);
    // Must come before CopyInto, whose own ".part" file this would delete.
    RemoveInterruptedCopies(folder);
    std::string reason;
    if (!CopyInto(path, folder, target, reason))
        return fail(Refusal::NotCopied, "cannot copy " + path + " into " + folder.string() + ": " + reason);
    engine::Debug::Log("video library: added " + path + " as " + *id);
    added.id = id;
    return added;
}

bool VideoLibrary::IsVideoID(std::string_view text) {
    return text.size() == 11 && text.find_first_not_of(kIdAlphabet) == std::string_view::npos;
}

std::optional<std::string> VideoLibrary::IdOfWatchUrl(std::string_view url) {
    const size_t query = url.find('?');
    if (query == std::string_view::npos) return std::nullopt;
    std::string_view rest = url.substr(query + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // In "?t=5&v=abcdefghijk" the first pair is passed over and the second gives the id. A "v"
        // that is not an id does not end the search.
        if (pair.substr(0, 2) == "v=" && IsVideoID(pair.substr(2))) return std::string(pair.substr(2));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return std::nullopt;
}

}  // namespace korvane

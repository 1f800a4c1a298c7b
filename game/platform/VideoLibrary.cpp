#include "game/platform/VideoLibrary.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/core/Debug.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtensions[] = {".mp4", ".webm", ".mkv"};
constexpr char kIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The first 66 bits of the SHA-256 of the file, as 11 id characters.
std::optional<std::string> ContentId(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), (std::streamsize)buffer.size()) || in.gcount() > 0)
        EVP_DigestUpdate(context, buffer.data(), (size_t)in.gcount());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    std::string id;
    unsigned bits = 0, value = 0;
    for (unsigned i = 0; i < size && id.size() < 11; ++i) {
        value = (value << 8) | digest[i];
        bits += 8;
        while (bits >= 6 && id.size() < 11) {
            bits -= 6;
            id += kIdAlphabet[(value >> bits) & 63];
        }
    }
    return id;
}

}  // namespace

std::string VideoLibrary::LibraryFolder() {
    const fs::path folder = engine::BuildSettings::GetString("videoLibraryFolder", "videos");
    return folder.is_absolute() ? folder.string() : (fs::path(engine::Application::persistentDataPath()) / folder).string();
}

std::string VideoLibrary::BundledFolder() {
    return engine::BuildSettings::GetString("bundledVideoFolder", "").empty()
               ? std::string(KORVANE_DEMO_MEDIA_DIR)
               : engine::BuildSettings::GetString("bundledVideoFolder");
}

std::vector<VideoLibrary::BundledVideo> VideoLibrary::Bundled() {
    const fs::path folder = BundledFolder();
    std::ifstream in(folder / "demo-videos.json");
    const auto list = nlohmann::json::parse(in, nullptr, false);
    std::vector<BundledVideo> videos;
    if (!list.is_array()) return videos;
    for (const auto& entry : list) {
        if (!entry.is_object() || !IsVideoID(entry.value("id", ""))) continue;
        BundledVideo video;
        video.id = entry.value("id", "");
        video.title = entry.value("title", "");
        video.lengthSec = entry.value("lengthSec", 0.0f);
        video.file = (folder / entry.value("file", "")).string();
        video.onsets = (folder / entry.value("onsets", "")).string();
        videos.push_back(std::move(video));
    }
    return videos;
}

std::optional<StreamSources> VideoLibrary::Find(std::string_view videoID) {
    if (!IsVideoID(videoID)) return std::nullopt;
    const fs::path library = LibraryFolder();
    for (const char* extension : kExtensions) {
        const fs::path file = library / (std::string(videoID) + extension);
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return StreamSources{file.string(), "", {}, "library"};
    }
    for (const BundledVideo& video : Bundled()) {
        std::error_code ec;
        if (video.id == videoID && fs::is_regular_file(video.file, ec)) return StreamSources{video.file, "", {}, "bundled"};
    }
    return std::nullopt;
}

std::optional<std::string> VideoLibrary::AddFile(const std::string& path, std::string* error) {
    std::error_code ec;
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) c = (char)std::tolower((unsigned char)c);
    if (std::find(std::begin(kExtensions), std::end(kExtensions), extension) == std::end(kExtensions)) {
        if (error) *error = "only .mp4, .webm and .mkv files can be added to the video library: " + path;
        return std::nullopt;
    }
    if (!fs::is_regular_file(path, ec)) {
        if (error) *error = "no such file: " + path;
        return std::nullopt;
    }
    const auto id = ContentId(path);
    if (!id) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    const fs::path folder = LibraryFolder();
    const fs::path target = folder / (*id + extension);
    if (fs::is_regular_file(target, ec)) return id;
    fs::create_directories(folder, ec);
    // Copied under a temporary name first, so a half-copied file is never taken for the video.
    const fs::path partial = folder / (*id + extension + ".part");
    fs::copy_file(path, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        if (error) *error = "cannot copy " + path + " into " + folder.string();
        return std::nullopt;
    }
    engine::Debug::Log("video library: added " + path + " as " + *id);
    return id;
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
        if (pair.substr(0, 2) == "v=" && IsVideoID(pair.substr(2))) return std::string(pair.substr(2));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return std::nullopt;
}

}  // namespace korvane

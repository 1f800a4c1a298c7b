/*
 * Answers HTTP requests on loopback from two maps, one of pages and one of thumbnails, and logs
 * each request so that tests can ask what was fetched. The handler runs on the server's threads
 * while tests fill the maps and read the log from their own, so all three are touched only under
 * one mutex. The static page builders only return HTML; a test hands it to SetPage to have it
 * served, or straight to a scraper.
 */
#include "tests/game/discovery/SearchSite.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Picture.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

SearchSite::SearchSite() {
    // One request per connection, so that stopping never waits for an idle kept-alive connection.
    server_.set_keep_alive_max_count(1);
    // Registered before the server starts, so the first request already finds it.
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        // Logged before the lookup, so requests answered with 404 count as well.
        requests_.push_back(request.target);
        if (request.path.rfind("/vi/", 0) == 0) {
            // The id lies between "/vi/" and the next slash: for "/vi/abc/0.jpg" the slash is at
            // 7, and substr(4, 3) gives "abc".
            const std::string vid = request.path.substr(4, request.path.find('/', 4) - 4);
            const auto found = thumbnails_.find(vid);
            if (found == thumbnails_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "image/png");
            return;
        }
        // The whole target wins over the bare path, so one query can have its own page while the
        // path serves the others.
        auto page = pages_.find(request.target);
        if (page == pages_.end()) page = pages_.find(request.path);
        if (page == pages_.end()) {
            response.status = 404;
            response.set_content("<html><body>not here</body></html>", "text/html");
            return;
        }
        response.set_content(page->second, "text/html; charset=utf-8");
    });
    const int port = StartOnLoopback(server_, thread_);
    base_ = "http://127.0.0.1:" + std::to_string(port);
}

SearchSite::~SearchSite() {
    // Stopping comes first, since join would otherwise wait for a server that is still listening.
    server_.stop();
    thread_.join();
}

void SearchSite::SetPage(const std::string& target, const std::string& html) {
    std::lock_guard lock(mutex_);
    pages_[target] = html;
}

void SearchSite::AddThumbnail(const std::string& vid) {
    // Drawn before the lock is taken, so requests are not held up by it.
    const std::string png = DrawnPng(vid);
    std::lock_guard lock(mutex_);
    thumbnails_[vid] = png;
}

std::vector<std::string> SearchSite::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int SearchSite::CountRequests(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // rfind from position 0 matches only at the start, so this is a prefix test.
    for (const std::string& r : requests_) n += r.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

bool SearchSite::WasRequested(const std::string& target) const {
    std::lock_guard lock(mutex_);
    for (const std::string& r : requests_)
        if (r == target) return true;
    return false;
}

std::string SearchSite::ResultPage(const std::vector<Listing>& listings, const std::string& extra) {
    std::string html = "<html><head><title>results</title></head><body><div id=\"list\">";
    for (const Listing& l : listings) {
        // Titles go in as they are, so a caller who wants an ampersand writes "&amp;".
        html += "<div class=\"res\"><a href=\"/videos/search?q=youtube&view=detail&mid=" + l.vid +
                "\" ourl=\"https://www.youtube.com/watch?v=" + l.vid + "\"><img src=\"/vi/" + l.vid +
                "/0.jpg\" alt=\"" + l.title + "\"><strong>" + l.title + "</strong><span class=\"mc_bc_rc items\">" +
                l.time + "</span></a></div>\n";
    }
    return html + "</div>" + extra + "</body></html>";
}

std::string SearchSite::PreviewPage(const std::string& vid, const std::string& title, const std::string& time,
                                    const std::string& extra) {
    std::string html =
        "<html><body><div class=\"detail\"><a class=\"watch\" href=\"https://www.youtube.com/watch?v=" + vid +
        "\">watch</a>";
    if (!title.empty()) html += "<div><span class=\"mmvdp_meta_title\">" + title + "</span></div>";
    html += "<p class=\"line2\">YouTube \u00B7 " + time + " \u00B7 12K views</p></div>" + extra + "</body></html>";
    return html;
}

// A picture of the video's own: a diagonal gradient in a hue taken from its id, with a light disc.
std::string SearchSite::DrawnPng(const std::string& vid) {
    engine::Picture picture;
    picture.width = 96;
    picture.height = 72;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    unsigned hash = 2166136261u;
    for (char c : vid) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Red and green start within 40 to 219 and blue within 60 to 239, so each fits a byte. The
    // same id gives the same colours.
    const int r0 = 40 + hash % 180, g0 = 40 + (hash >> 8) % 180, b0 = 60 + (hash >> 16) % 180;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            // Runs from 0 at the top left to 166/168 at the bottom right.
            const float t = static_cast<float>(x + y) / static_cast<float>(picture.width + picture.height);
            const int dx = x - 48, dy = y - 36;
            const bool disc = dx * dx + dy * dy < 15 * 15;
            p[0] = static_cast<uint8_t>(disc ? 240 : r0 * (1 - t) + 20 * t);
            p[1] = static_cast<uint8_t>(disc ? 240 : g0 * (1 - t) + 20 * t);
            p[2] = static_cast<uint8_t>(disc ? 250 : b0 * (1 - t) + 60 * t);
            p[3] = 255;
        }
    // The picture is saved to a file and read back as bytes. The directory is declared before the
    // stream, so it outlives it.
    TempDir dir;
    const std::string path = dir.str() + "/thumb.png";
    if (!picture.SavePng(path)) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace korvane::test

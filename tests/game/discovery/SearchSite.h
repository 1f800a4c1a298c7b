#pragma once
#include <httplib.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

// A video-search site and thumbnail host on loopback, with pages this project writes in the
// markers' shape: result lists, preview pages and thumbnails it draws itself. It records every
// request it answers.
class SearchSite {
public:
    struct Listing {
        std::string vid, title, time;
    };

    SearchSite();
    ~SearchSite();

    std::string base() const { return base_; }
    // Answers `target` (path and query as requested) with this HTML, or the path alone when no
    // page is kept for the whole target.
    void SetPage(const std::string& target, const std::string& html);
    // Serves a drawn thumbnail for `vid` at /vi/<vid>/0.jpg (others are 404s).
    void AddThumbnail(const std::string& vid);

    std::vector<std::string> requests() const;
    int CountRequests(const std::string& prefix) const;
    bool WasRequested(const std::string& target) const;

    // A result page listing these videos (each with a link to its preview page), then `extra`.
    static std::string ResultPage(const std::vector<Listing>& listings, const std::string& extra = "");
    // A preview page of one video with its title (when not empty) and length text.
    static std::string PreviewPage(const std::string& vid, const std::string& title, const std::string& time,
                                   const std::string& extra = "");
    // The address of a result page of the site ("/videos/search?q=<q>"), and of a preview page.
    std::string ResultUrl(const std::string& q) const { return base_ + "/videos/search?q=" + q; }
    std::string PreviewUrl(const std::string& vid) const {
        return base_ + "/videos/search?q=youtube&view=detail&mid=" + vid;
    }

private:
    static std::string DrawnPng(const std::string& vid);

    httplib::Server server_;
    std::thread thread_;
    std::string base_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, std::string> thumbnails_;
    std::vector<std::string> requests_;
};

}  // namespace korvane::test

#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The list operations of the history and favourite records: ids, most recent first.
class IdList {
public:
    static bool Contains(const std::vector<std::string>& ids, std::string_view id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static void Remove(std::vector<std::string>& ids, std::string_view id) { std::erase(ids, id); }
    static void MoveToFront(std::vector<std::string>& ids, std::string_view id) {
        Remove(ids, id);
        ids.insert(ids.begin(), std::string(id));
    }
    static void CutTo(std::vector<std::string>& ids, size_t count) {
        if (ids.size() > count) ids.resize(count);
    }
    // Each id followed by ",", for the debug lines.
    static std::string Joined(const std::vector<std::string>& ids) {
        std::string text;
        for (const auto& id : ids) text += id + ",";
        return text;
    }
};

}  // namespace korvane

#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Listeners of a widget's event (a button's click, a slider's new value). Listeners added or
// removed while the event runs take effect from the next invocation.
template<class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> running = listeners_;
        for (const Entry& e : running) e.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine

#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// This frame's touches and keys, a snapshot the backend fills at the start of each frame.
class Input {
public:
    static std::span<const Touch> touches() { return touches_; }
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int index) { return touches_.at(static_cast<size_t>(index)); }

    static bool GetKey(KeyCode key) { return held_[Index(key)]; }
    static bool GetKeyDown(KeyCode key) { return down_[Index(key)]; }
    static bool GetKeyUp(KeyCode key) { return up_[Index(key)]; }
    static bool anyKey();
    static bool anyKeyDown();
    static const std::vector<KeyCode>& keysDownThisFrame() { return keysDown_; }

    static Vector2 mousePosition() { return mousePosition_; }
    static bool GetMouseButton(int button) { return ValidButton(button) && mouseHeld_[button]; }
    static bool GetMouseButtonDown(int button) { return ValidButton(button) && mouseDown_[button]; }
    static bool GetMouseButtonUp(int button) { return ValidButton(button) && mouseUp_[button]; }
    static Vector2 mouseScrollDelta() { return scroll_; }
    // Text typed this frame (UTF-8), for input fields.
    static const std::string& inputString() { return text_; }
    // Text being composed by an input method, not yet committed.
    static const std::string& compositionString() { return composition_; }

    // --- Backends fill these ---
    // Clears the per-frame edges (down, up, typed text); held keys and buttons stay.
    static void BeginFrame();
    static void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    static void SetKey(KeyCode key, bool isDown);
    static void SetMousePosition(Vector2 position) { mousePosition_ = position; }
    static void SetMouseButton(int button, bool isDown);
    static void AddScroll(Vector2 delta) { scroll_ += delta; }
    static void AddText(const std::string& text) { text_ += text; }
    static void SetComposition(std::string text) { composition_ = std::move(text); }
    static void Reset();

private:
    static constexpr int keyCount = static_cast<int>(KeyCode::Total);
    static int Index(KeyCode key) { return static_cast<int>(key); }
    static bool ValidButton(int button) { return button >= 0 && button < 3; }

    static inline std::vector<Touch> touches_;
    static inline bool held_[keyCount] = {};
    static inline bool down_[keyCount] = {};
    static inline bool up_[keyCount] = {};
    static inline std::vector<KeyCode> keysDown_;
    static inline Vector2 mousePosition_;
    static inline bool mouseHeld_[3] = {};
    static inline bool mouseDown_[3] = {};
    static inline bool mouseUp_[3] = {};
    static inline Vector2 scroll_;
    static inline std::string text_;
    static inline std::string composition_;
};

}  // namespace engine

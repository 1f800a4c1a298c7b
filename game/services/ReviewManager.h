#pragma once
#include <functional>

namespace korvane {

// The store review request, made at most once per install: the first Request stores and saves
// "reviewAsked" before it shows the "Rate Us" dialog, so the question never comes back, even when
// the game ends while the dialog is open. Every later Request goes on at once.
class ReviewManager {
public:
    static bool IsAsked();
    // Asks once, then calls `onFinished` (at once when the question was asked before, or when the
    // scene has no "Canvas" for the dialog).
    static void Request(std::function<void()> onFinished);
    // The dialog's first button: opens the app's store page in the system browser, then finishes.
    static void OnClickFun();
    // The dialog's second button (or Escape): finishes.
    static void OnClickNoThanks();

private:
    // Calls the pending callback once; a Request made from it keeps its own.
    static void Finish();

    static inline std::function<void()> onFinished_;
};

}  // namespace korvane

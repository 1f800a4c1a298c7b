/*
 * Turns SDL's events into engine input once a frame and paces the frames. PollEvents drains the
 * queue through Handle, which passes keys, mouse and window changes on at once but only records
 * touch changes; BuildTouches then gives each finger one phase for the frame, and UpdateTextInput
 * follows the focused field. With a replay source set, that source supplies the input instead, and
 * the queue is read only for quitting, resizing and Escape. EndFrame shows the picture and waits
 * until the next frame is due.
 */
#include "engine/backends/sdl/SdlBackend.h"

#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backends/sdl/GlRenderBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/FrameStatsOverlay.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Maps a key by its place, not its letter. The three ranges rely on both enums running in the same
// order: SDL_SCANCODE_C is two past A, so it gives KeyCode::A + 2. SDL puts 0 after 9, which is
// why it has its own case. Handle ignores keys that come out as None.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return KeyCode(int(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return KeyCode(int(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        default: return KeyCode::None;
    }
}

// The timer's wake-up can be late by the thread's timer slack (50 µs by default): waking this early
// and spinning the rest keeps frames even, at a fraction of the CPU time of spinning a millisecond.
constexpr double kSpinSec = 0.0002;

// Sleeps until `seconds` from now less kSpinSec, on an absolute deadline of the monotonic clock: an
// interrupted sleep resumes towards the same instant instead of starting its wait over.
void SleepUntilAlmost(double seconds) {
    // Waits of 0.2 ms or less are left entirely to the caller's spin.
    const double sleepSec = seconds - kSpinSec;
    if (sleepSec <= 0) return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Carries whole seconds over, because clock_nanosleep rejects a tv_nsec of 1,000,000,000 or
    // more. With 900,000,000 ns on the clock and 0.15 s to sleep, the total of 1,050,000,000
    // becomes one more second and 50,000,000 ns.
    const auto total = static_cast<long long>(deadline.tv_nsec) + static_cast<long long>(sleepSec * 1e9);
    deadline.tv_sec += static_cast<time_t>(total / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(total % 1000000000LL);
    // clock_nanosleep returns its error instead of setting errno. Any result but EINTR ends the
    // loop, and the caller's spin covers whatever time is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}

}  // namespace

// The order matters: the renderer needs the context that the window makes current, and UpdateSize
// needs both of them.
SdlBackend::SdlBackend(const WindowOptions& options) {
    window_ = std::make_unique<SdlWindow>(options);
    gl_ = std::make_unique<GlRenderBackend>();
    startCounter_ = SDL_GetPerformanceCounter();
    // SDL starts with text input on; it is on only while an input field is being edited.
    SDL_StopTextInput();
    // Without this SDL would also send each touch as mouse events, and one finger would count
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    UpdateSize();
    // Gamepads only rumble: without the subsystem the game simply has none.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Debug::LogWarning(std::string("no gamepads: ") + SDL_GetError());
    // The DPI is optional: if SDL cannot tell it or gives zero, Screen keeps the value it has.
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->native()), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::SetDpi(dpi);
}

// Takes things down in dependency order. The UI drops its pointer to the renderer while that still
// exists, and the renderer goes before the window because its GL objects need the context.
SdlBackend::~SdlBackend() {
    for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
    gamepads_.clear();
    audio_.reset();  // the callback stops before anything it mixes from goes away
    UiSystem::ForgetBackend(gl_.get());
    gl_.reset();
    window_.reset();
}

// Seconds since the constructor read the counter. lastFrameEnd_ starts at 0 on this same clock, so
// both can be compared directly.
double SdlBackend::RealtimeSeconds() {
    return double(SDL_GetPerformanceCounter() - startCounter_) / double(SDL_GetPerformanceFrequency());
}

// A null audio_ is no error here: the game runs on without a device driving the mixer.
void SdlBackend::Attach(Runtime& runtime) {
    UiSystem::Install(runtime, gl_.get());
    // The device sets SDL's audio up itself and falls back to the dummy driver without a sound card.
    audio_ = SdlAudioDevice::Open();
}

// The text is passed as a C string, so an embedded null character would cut it short. A refusal is
// only logged and the caller is not told.
void SdlBackend::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Debug::LogWarning(std::string("the clipboard refuses the text: ") + SDL_GetError());
}

std::string SdlBackend::GetClipboardText() {
    char* text = SDL_GetClipboardText();  // an empty text, never null, when there is none
    // Copied first, because the buffer belongs to SDL's allocator and is released on the next
    // line.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

// A device index shifts as controllers come and go, so the pad is stored under its instance id,
// which stays the same while it is attached and is what the removal event carries.
void SdlBackend::OpenGamepad(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || gamepads_.contains(id)) return;  // SDL may announce a controller it already gave us
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Debug::LogWarning(std::string("a gamepad cannot be opened: ") + SDL_GetError());
        return;
    }
    gamepads_.emplace(id, pad);
}

// An id that is not in the map, such as that of a pad that failed to open, is ignored.
void SdlBackend::CloseGamepad(int32_t instanceId) {
    auto it = gamepads_.find(instanceId);
    if (it == gamepads_.end()) return;
    SDL_GameControllerClose(it->second);
    gamepads_.erase(it);
}

void SdlBackend::Rumble(float lowFrequency, float highFrequency, int durationMs) {
    // Scales 0..1 to SDL's 16-bit range with rounding: 0.5 gives 32768 and 1 gives 65535. The
    // clamp comes first because a larger value would not fit in Uint16. A negative duration
    // becomes 0 below, as it would otherwise wrap to a huge unsigned one.
    const auto strength = [](float s) { return Uint16(std::clamp(s, 0.0f, 1.0f) * 65535.0f + 0.5f); };
    for (auto& [id, pad] : gamepads_)
        // A gamepad without motors says so; that is not worth a log line every note.
        SDL_GameControllerRumble(pad, strength(lowFrequency), strength(highFrequency), Uint32(std::max(durationMs, 0)));
}

// Returns true when the event must not reach Input. A release is judged by windowKeysHeld_ and not
// by the modifiers: if Alt is let go before Enter after Alt+Enter, the release of Enter is still
// kept from the game.
bool SdlBackend::HandleWindowKey(const SDL_Event& e) {
    const SDL_Scancode code = e.key.keysym.scancode;
    if (e.type == SDL_KEYUP) return windowKeysHeld_.erase(int(code)) > 0;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    const bool toggle = code == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT) != 0);
    if (!toggle) return false;
    // Key repeats come through here too. The set ignores the duplicates, and only the first press
    // toggles, so holding F11 does not flicker between the modes.
    windowKeysHeld_.insert(int(code));
    // A refusal is logged by the window; the game plays on in the window it has.
    if (e.key.repeat == 0) (void)window_->SetFullscreen(!window_->IsFullscreen());
    return true;
}

// Uses the drawable size in pixels, which on a high-DPI display is larger than the window size.
// Screen and the renderer must get the same values, since pointer positions are scaled to Screen.
void SdlBackend::UpdateSize() {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Screen::SetSize(w, h);
    gl_->SetFramebufferSize(w, h);
}

// Scales to pixels and flips y. In an 800x600 window with a 1600x1200 drawable, (100, 50) becomes
// (200, 1200 - 100) = (200, 1100). The lower bound of 1 avoids a division by zero.
Vector2 SdlBackend::FromWindow(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->native(), &ww, &wh);
    const float sx = float(Screen::width()) / float(std::max(ww, 1));
    const float sy = float(Screen::height()) / float(std::max(wh, 1));
    return {x * sx, float(Screen::height()) - y * sy};
}

// Finds the lowest id not in use: with touches 0 and 2 down it returns 1. Id 0 is passed over
// while the mouse holds it or has changes queued. A lifted finger keeps its id until BuildTouches
// has reported its end.
int SdlBackend::FreeFingerId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && (mouseReported_ || !mouseChanges_.empty())) continue;
        bool used = false;
        for (const auto& [sdlId, f] : fingers_) used = used || f.id == id;
        if (!used) return id;
    }
}

void SdlBackend::Handle(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // Notifies only on a real change, so a repeated event does not reach the
                    // runtime twice.
                    if (focused != focused_) {
                        focused_ = focused;
                        runtime.NotifyApplicationFocus(focused);
                    }
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimized_) {
                        minimized_ = true;
                        runtime.NotifyApplicationPause(true);
                    }
                    break;
                // Whichever of these arrives first ends the pause. The flag makes the others, and
                // those that come without a preceding minimise, do nothing.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimized_) {
                        minimized_ = false;
                        runtime.NotifyApplicationPause(false);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // F3 belongs to the frame-statistics overlay, never to the game.
            if (e.key.keysym.scancode == SDL_SCANCODE_F3) {
                // The break below covers releases and repeats as well, so they are swallowed
                // without toggling.
                if (e.type == SDL_KEYDOWN && e.key.repeat == 0) FrameStatsOverlay::Toggle();
                break;
            }
            if (HandleWindowKey(e)) break;
            if (e.key.repeat == 0)
                if (KeyCode key = FromScancode(e.key.keysym.scancode); key != KeyCode::None)
                    Input::SetKey(key, e.type == SDL_KEYDOWN);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                // Copied before the free, because the notification needs the path afterwards.
                const std::string path = e.drop.file;
                SDL_free(e.drop.file);  // ours to free
                runtime.NotifyFileDropped(path);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenGamepad(e.cdevice.which);  // a device index
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseGamepad(e.cdevice.which);  // an instance id
            break;
        case SDL_TEXTINPUT:
            // Committed text replaces the composition it came from, so the composition is cleared.
            Input::AddText(e.text.text);
            Input::SetComposition("");
            break;
        case SDL_TEXTEDITING: Input::SetComposition(e.edit.text); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ = FromWindow(float(e.motion.x), float(e.motion.y));
            Input::SetMousePosition(mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL numbers the buttons differently: here left is 0, right is 1 and every other
            // button, side buttons included, is 2.
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            mouse_ = FromWindow(float(e.button.x), float(e.button.y));
            Input::SetMousePosition(mouse_);
            Input::SetMouseButton(button, down);
            if (button == 0) {
                // Only a change of state is queued, so a repeated press cannot produce a second
                // Began. BuildTouches takes the queue apart, one entry per frame.
                if (down != mouseHeld_) {
                    mouseHeld_ = down;
                    mouseChanges_.push_back(down);
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise values keep the fractions of a step that smooth wheels and touchpads
            // send.
            Input::AddScroll({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN: {
            Finger f;
            f.id = FreeFingerId();
            // SDL gives finger positions as fractions of the window with y downwards: (0.25, 0.25)
            // on a 1600x1200 screen becomes (400, 900).
            f.position = f.lastPosition =
                Vector2(e.tfinger.x * float(Screen::width()), (1 - e.tfinger.y) * float(Screen::height()));
            f.began = true;
            fingers_.emplace(e.tfinger.fingerId, f);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto [it, last] = fingers_.equal_range(e.tfinger.fingerId);
            while (it != last && it->second.ended) ++it;  // the touch still down under this id
            // Motion or release of a finger that is not being tracked is dropped.
            if (it == last) break;
            it->second.position =
                Vector2(e.tfinger.x * float(Screen::width()), (1 - e.tfinger.y) * float(Screen::height()));
            // Only marked here: BuildTouches still has to report Ended, at the position just
            // stored, before the entry can go.
            if (e.type == SDL_FINGERUP) it->second.ended = true;
            break;
        }
        default: break;
    }
}

void SdlBackend::PollEvents(Runtime& runtime) {
    // The window's queue is drained during a replay too, so that closing and resizing still work.
    if (replay_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_KEYDOWN:
                    if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) replayStopped_ = true;
                    break;
                case SDL_QUIT: quit_ = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                    break;
                default: break;  // the recording's input and notifications stand for the player's
            }
        }
        replay_->PollEvents(runtime);
        return;
    }
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, runtime);
    // Must follow the whole drain, so that each finger is reported with its latest position.
    BuildTouches(RealtimeSeconds());
    UpdateTextInput();
}

void SdlBackend::BuildTouches(double now) {
    std::vector<Touch> touches;
    // The left mouse button as finger 0. A click within one frame begins now and ends next frame,
    // so that every press is seen as Began once and Ended once.
    const bool pressNow = !mouseChanges_.empty() && mouseChanges_.front();
    // At most one queued change is used per frame. A press and release in one frame queue true,
    // false: this frame reports Began and the next one Ended.
    const bool releaseNow = !mouseChanges_.empty() && !mouseChanges_.front();
    if (!mouseChanges_.empty()) mouseChanges_.pop_front();
    if (pressNow) {
        Touch t;
        t.fingerId = 0;
        t.phase = TouchPhase::Began;
        t.position = mouse_;
        touches.push_back(t);
        mouseLastReported_ = mouse_;
        mouseLastChange_ = now;
        mouseReported_ = true;
    } else if (releaseNow) {
        Touch t;
        t.fingerId = 0;
        t.phase = TouchPhase::Ended;
        t.position = mouse_;
        t.deltaPosition = mouse_ - mouseLastReported_;
        // Time since the last reported change, not since the last frame: a press at 10.0 s held
        // still and released at 10.5 s gives 0.5.
        t.deltaTime = float(now - mouseLastChange_);
        touches.push_back(t);
        mouseReported_ = false;
    } else if (mouseReported_) {
        Touch t;
        t.fingerId = 0;
        t.position = mouse_;
        t.deltaPosition = mouse_ - mouseLastReported_;
        t.phase = t.deltaPosition == Vector2::zero ? TouchPhase::Stationary : TouchPhase::Moved;
        if (t.phase == TouchPhase::Moved) {
            t.deltaTime = float(now - mouseLastChange_);
            mouseLastChange_ = now;
        }
        mouseLastReported_ = mouse_;
        touches.push_back(t);
    }

    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Checked before ended, so a finger that touched and lifted within one frame still gets
        // its Began.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
            f.lastChange = now;
            // Movement between the touch and this report is folded into the starting position, so
            // the next delta does not count it.
            f.lastPosition = f.position;
            touches.push_back(t);
            // A finger that lifted in the frame it touched ends in the next one.
            ++it;
            continue;
        }
        t.deltaPosition = f.position - f.lastPosition;
        // Ended wins over Moved, and the last stretch of movement still travels in deltaPosition.
        t.phase = f.ended                            ? TouchPhase::Ended
                  : t.deltaPosition == Vector2::zero ? TouchPhase::Stationary
                                                     : TouchPhase::Moved;
        if (t.phase != TouchPhase::Stationary) {
            t.deltaTime = float(now - f.lastChange);
            f.lastChange = now;
        }
        f.lastPosition = f.position;
        touches.push_back(t);
        // Erasing after the last report also frees the finger's id for FreeFingerId.
        it = f.ended ? fingers_.erase(it) : std::next(it);
    }
    Input::SetTouches(std::move(touches));
}

// Compares the focus with textInputOn_, so SDL is called only when text input has to switch on or
// off, not every frame.
void SdlBackend::UpdateTextInput() {
    InputField* field = InputField::focused();
    if (field && !textInputOn_) {
        const Rect r = field->screenRect();
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_->native(), &ww, &wh);
        const float sx = float(ww) / float(std::max(1, Screen::width()));
        const float sy = float(wh) / float(std::max(1, Screen::height()));
        // The reverse of FromWindow: pixels from the bottom left to window units from the top
        // left. With a 1200-pixel screen in a 600-unit window, a field at y 100 and 50 high has
        // its top at (1200 - 150) * 0.5 = 525.
        SDL_Rect rect{int(r.x * sx), int((float(Screen::height()) - r.yMax()) * sy), int(r.width * sx),
                      int(r.height * sy)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
        textInputOn_ = true;
    } else if (!field && textInputOn_) {
        SDL_StopTextInput();
        textInputOn_ = false;
    }
}

void SdlBackend::EndFrame(Runtime&) {
    // Swapping comes first, so any wait for the display counts as part of the frame's time.
    window_->Swap();
    const int fps = Application::targetFrameRate();
    if (fps > 0) {
        const double frame = 1.0 / double(fps);
        // Counts from the previous deadline, not from the actual wake-up, so small delays do not
        // add up. At 50 fps with lastFrameEnd_ at 1.00 the deadline is 1.02: arriving at 1.03
        // keeps 1.02 as the base and the next deadline is 1.04, while arriving at 1.05 is more
        // than a frame late and restarts from 1.05.
        const double wakeAt = lastFrameEnd_ + frame;
        double now = RealtimeSeconds();
        if (now < wakeAt) {
            SleepUntilAlmost(wakeAt - now);
            // The sleep wakes a little early (by design, below): the rest is too short to sleep evenly.
            while ((now = RealtimeSeconds()) < wakeAt) {}
        }
        // After a long frame, pace from now instead of rushing to catch up.
        lastFrameEnd_ = now - wakeAt > frame ? now : std::max(wakeAt, lastFrameEnd_);
    } else {
        // Kept current without a limit too, so that a frame rate set later is paced from the
        // latest frame.
        lastFrameEnd_ = RealtimeSeconds();
    }
}

}  // namespace engine

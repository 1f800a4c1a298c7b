/*
 * Turns scripted input into text and back, and holds the operations for building a script in code.
 * Load reads a whole file and passes it to Parse, which checks each line and adds events through
 * the same TouchAt, Key and Notify that callers use. Those methods only append, so code that adds
 * events out of order has to call SortByTime before anything relies on time order. ToText is such
 * a place: it merges the event and frame lists by walking both once, and its output is what Parse
 * reads.
 */
#include "engine/backends/headless/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {

namespace {

// Indexed by the value of KeyCode, so the names must stand in the enum's order. The assertion
// below catches a missing or extra name but not two swapped ones. The names are also part of the
// text format: after a rename, scripts that use the old name no longer parse.
const char* const keyNames[] = {"None",        "A",
                                "B",           "C",
                                "D",           "E",
                                "F",           "G",
                                "H",           "I",
                                "J",           "K",
                                "L",           "M",
                                "N",           "O",
                                "P",           "Q",
                                "R",           "S",
                                "T",           "U",
                                "V",           "W",
                                "X",           "Y",
                                "Z",           "Alpha0",
                                "Alpha1",      "Alpha2",
                                "Alpha3",      "Alpha4",
                                "Alpha5",      "Alpha6",
                                "Alpha7",      "Alpha8",
                                "Alpha9",      "Escape",
                                "Space",       "Return",
                                "Backspace",   "Tab",
                                "Delete",      "Insert",
                                "Home",        "End",
                                "PageUp",      "PageDown",
                                "LeftArrow",   "RightArrow",
                                "UpArrow",     "DownArrow",
                                "F1",          "F2",
                                "F3",          "F4",
                                "F5",          "F6",
                                "F7",          "F8",
                                "F9",          "F10",
                                "F11",         "F12",
                                "LeftShift",   "RightShift",
                                "LeftControl", "RightControl",
                                "LeftAlt",     "RightAlt",
                                "Minus",       "Equals",
                                "LeftBracket", "RightBracket",
                                "Semicolon",   "Quote",
                                "Comma",       "Period",
                                "Slash",       "Backslash",
                                "BackQuote"};
static_assert(std::size(keyNames) == static_cast<size_t>(KeyCode::Total));

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    // A value outside the cases above ends here, so callers always get a word to write and never a
    // null pointer.
    return "began";
}

// Compares against PhaseName's own results, so reading and writing cannot drift apart. The match
// is exact, including case: "Began" gives nothing.
std::optional<TouchPhase> PhaseFromName(const std::string& name) {
    for (TouchPhase p :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
        if (name == PhaseName(p)) return p;
    return std::nullopt;
}

}  // namespace

const char* InputScript::KeyName(KeyCode key) {
    // The unsigned conversion turns a negative value into a huge one, so the single bound check
    // covers both ends of the table.
    const auto i = static_cast<size_t>(key);
    return i < std::size(keyNames) ? keyNames[i] : "None";
}

std::optional<KeyCode> InputScript::KeyFromName(const std::string& name) {
    // Starts at 1 to leave out "None", which stands for no key and is refused as a key name in a
    // script.
    for (size_t i = 1; i < std::size(keyNames); ++i)
        if (name == keyNames[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

// With the default hold, a tap at 2.0 adds a Began at 2.0 and an Ended at about 2.0167. A hold of
// 0 gives both the same time, and the order of insertion then keeps the start first.
void InputScript::Tap(double time, Vector2 position, int fingerId, double holdSeconds) {
    TouchAt(time, fingerId, TouchPhase::Began, position);
    TouchAt(time + holdSeconds, fingerId, TouchPhase::Ended, position);
}

// The finger id is stored unchecked; the range of 0 to 31 is enforced only by Parse.
void InputScript::TouchAt(double time, int fingerId, TouchPhase phase, Vector2 position) {
    InputEvent e;
    e.time = time;
    e.kind = InputEvent::Kind::Touch;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    events.push_back(e);
}

void InputScript::Key(double time, KeyCode key, bool down) {
    InputEvent e;
    e.time = time;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    events.push_back(e);
}

// The on/off state travels in `down`, the field that also holds a key's state. ToText writes it
// back as "on" or "off".
void InputScript::Notify(double time, InputEvent::Kind kind, bool on) {
    InputEvent e;
    e.time = time;
    e.kind = kind;
    e.down = on;
    events.push_back(e);
}

void InputScript::SortByTime() {
    // Stability matters: a Began and an Ended of one finger may share a time, and they must stay
    // in the order they were added or the touch would end before it starts.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    std::stable_sort(frames.begin(), frames.end(),
                     [](const ScriptFrame& a, const ScriptFrame& b) { return a.time < b.time; });
}

// One offset for both lists keeps their order and keeps frames lined up with their events, so no
// new sort is needed. A negative shift can take times below zero, which Parse refuses when the
// text is read back.
void InputScript::Shift(double seconds) {
    for (InputEvent& e : events) e.time += seconds;
    for (ScriptFrame& f : frames) f.time += seconds;
}

// Numbers are written in their shortest form that reads back to the same bits.
std::string InputScript::ToText() const {
    std::string text;
    auto writeEvent = [&text](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::Touch)
            text += fmt::format("{} touch {} {} {} {}\n", e.time, e.fingerId, PhaseName(e.phase), e.position.x,
                                e.position.y);
        else if (e.kind == InputEvent::Kind::Key)
            text += fmt::format("{} key {} {}\n", e.time, KeyName(e.key), e.down ? "down" : "up");
        else
            text += fmt::format("{} {} {}\n", e.time, e.kind == InputEvent::Kind::Focus ? "focus" : "pause",
                                e.down ? "on" : "off");
    };
    auto writeFrame = [&text](const ScriptFrame& f) {
        // If both flags are set, playing wins; if neither is, the reading is written as "stopped",
        // which Parse turns back into two false flags.
        text += fmt::format("{} frame {}", f.time, f.frameSec);
        for (const VideoReading& r : f.readings)
            text += fmt::format(" video {} {}", r.sec, r.playing ? "playing" : r.paused ? "paused" : "stopped");
        text += '\n';
    };
    // A frame's line comes before the events delivered in it.
    size_t e = 0, f = 0;
    // A merge of two sorted lists in which a frame wins a tie. Frames at 1.0 and 1.5 with events
    // at 1.0 and 1.2 come out as frame 1.0, event 1.0, event 1.2, frame 1.5. The test for the end
    // of the events comes first, so events[e] is not read past the end.
    while (e < events.size() || f < frames.size()) {
        if (f < frames.size() && (e == events.size() || frames[f].time <= events[e].time)) writeFrame(frames[f++]);
        else writeEvent(events[e++]);
    }
    return text;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // failure, counted from 1. `error` may be null when the caller wants no message.
    auto fail = [&](const std::string& why) {
        if (error) *error = fmt::format("input script line {}: {}", number, why);
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A "#" cuts the line wherever it stands, so "2.0 key Q down # jump" is read as the key
        // event alone.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        // Without this the global locale would decide how numbers are read, and one with a decimal
        // comma would stop at the point in "1.500".
        fields.imbue(std::locale::classic());
        double time = 0;
        std::string kind;
        if (!(fields >> time)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank line
            return fail("expected a time in seconds");
        }
        // Written as a negated comparison so that a NaN would fail as well; one in the list would
        // break the ordering that SortByTime needs.
        if (!(time >= 0)) return fail("the time must not be negative");
        if (!(fields >> kind)) return fail("expected \"touch\" or \"key\"");
        if (kind == "touch") {
            int finger = 0;
            std::string phaseName;
            float x = 0, y = 0;
            if (!(fields >> finger >> phaseName >> x >> y)) return fail("expected: finger phase x y");
            auto phase = PhaseFromName(phaseName);
            if (!phase) return fail("unknown touch phase \"" + phaseName + "\"");
            if (finger < 0 || finger > 31) return fail("finger ids are 0 to 31");
            script.TouchAt(time, finger, *phase, {x, y});
        } else if (kind == "key") {
            std::string keyName, state;
            if (!(fields >> keyName >> state)) return fail("expected: key-name down|up");
            auto key = KeyFromName(keyName);
            if (!key) return fail("unknown key \"" + keyName + "\"");
            if (state != "down" && state != "up") return fail("expected down or up after the key name");
            script.Key(time, *key, state == "down");
        } else if (kind == "focus" || kind == "pause") {
            std::string state;
            if (!(fields >> state) || (state != "on" && state != "off")) return fail("expected on or off");
            script.Notify(time, kind == "focus" ? InputEvent::Kind::Focus : InputEvent::Kind::Pause, state == "on");
        } else if (kind == "frame") {
            ScriptFrame frame;
            frame.time = time;
            if (!(fields >> frame.frameSec) || !(frame.frameSec >= 0))
                return fail("expected the frame's time in seconds");
            std::string word;
            // Reads groups of three words up to the end of the line; a frame with no readings is
            // valid. "video 1.98 playing" gives one reading with sec 1.98, playing true and paused
            // false.
            while (fields >> word) {
                if (word != "video") return fail("expected \"video\" seconds state, not \"" + word + "\"");
                VideoReading reading;
                std::string state;
                if (!(fields >> reading.sec >> state)) return fail("expected: video seconds playing|paused|stopped");
                if (state != "playing" && state != "paused" && state != "stopped")
                    return fail("unknown video state \"" + state + "\"");
                reading.playing = state == "playing";
                reading.paused = state == "paused";
                frame.readings.push_back(reading);
            }
            script.frames.push_back(std::move(frame));
            // Skips the check for extra text below, because the loop above has already used up the
            // line or failed on a stray word.
            continue;
        } else {
            return fail("unknown event kind \"" + kind + "\"");
        }
        // Each of the other kinds has a fixed number of fields, so anything left over is an error:
        // "2.0 key Q down up" fails on "up".
        std::string extra;
        if (fields >> extra) return fail("unexpected text \"" + extra + "\"");
    }
    // Lines may come in any order in the text; lines with equal times keep the order they had
    // there.
    script.SortByTime();
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the input script " + path;
        return std::nullopt;
    }
    std::stringstream content;
    // An empty file leaves the content empty, and Parse then returns a script without events or
    // frames rather than an error.
    content << in.rdbuf();
    return Parse(content.str(), error);
}

}  // namespace engine

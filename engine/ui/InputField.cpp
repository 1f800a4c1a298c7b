/*
 * Edits UTF-8 text from polled key states and shows it in a label with a blinking caret. Selection
 * starts and ends editing; while focused, Update turns input into edits of text_, and
 * UpdateDisplay passes the result of DisplayText to the label. LateUpdate places the caret from
 * that same DisplayText, so masking and composed text shift both alike. caret_ is a byte offset
 * into text_ that the editing methods keep at the start of a code point or at the end.
 * focusedField_ names the one field being edited.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr float kRepeatDelay = 0.45f;     // seconds before a held key repeats
constexpr float kRepeatInterval = 0.04f;  // seconds between repeats
constexpr float kBlinkPeriod = 1.0f;      // caret on for the first half

// UTF-8 bytes after the first of a character have the form 10xxxxxx: "é" is C3 A9, and only A9
// matches.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

}  // namespace

void InputField::Awake() {
    // The caret is a thin image over the text, shown only while editing.
    if (!textComponent) return;
    GameObject* caret = GameObject::CreateWith<RectTransform>("Caret", textComponent->transform());
    Image* image = caret->AddComponent<Image>();
    image->raycastTarget = false;
    image->color = caretColor;
    caret->SetActive(false);
    caretImage_ = image;
}

// Puts the caret at the end and reports the change even when the text is the same. characterLimit
// is applied in Insert, not here. original_ is untouched, so Escape still goes back to the text
// from before editing.
void InputField::SetText(const std::string& text) {
    text_ = text;
    if (lineType == LineType::SingleLine) std::erase(text_, '\n');
    caret_ = text_.size();
    UpdateDisplay();
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    // A second call while editing must not replace original_, or Escape would restore a
    // half-edited text.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    focusedField_ = this;
    original_ = text_;
    caret_ = text_.size();
    caretBlinkStart_ = Time::unscaledTime();
    UpdateDisplay();
}

void InputField::DeactivateInputField() {
    // Ending can be asked for twice, by OnDeselect and again by Update. The flag falls before the
    // event is raised, so onEndEdit comes once per edit.
    if (!focused_) return;
    focused_ = false;
    if (focusedField_ == this) focusedField_ = nullptr;
    Input::SetComposition("");
    UpdateDisplay();
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    // Disabling a field in mid-edit therefore also raises onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // focused() would otherwise go on returning a destroyed field.
    if (focusedField_ == this) focusedField_ = nullptr;
}

void InputField::Changed() {
    caretBlinkStart_ = Time::unscaledTime();
    UpdateDisplay();
    onValueChanged.Invoke(text_);
}

void InputField::Insert(const std::string& typed) {
    std::string accepted;
    for (char c : typed) {
        // The cast matters: where char is signed, the bytes of non-ASCII characters are negative
        // and would pass for control characters.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
        if (control && !(c == '\n' && lineType == LineType::MultiLine)) continue;
        accepted += c;
    }
    if (characterLimit > 0) {
        // Keep whole code points only, up to the limit.
        size_t room = size_t(characterLimit) > CodePoints(text_) ? size_t(characterLimit) - CodePoints(text_) : 0;
        size_t end = 0;
        // With a limit of 5 and 4 code points present, room is 1: inserting "éa" takes both bytes
        // of "é", and "a" is cut off.
        while (end < accepted.size() && room > 0) {
            ++end;
            while (end < accepted.size() && IsContinuation(accepted[end])) ++end;
            --room;
        }
        accepted.resize(end);
    }
    if (accepted.empty()) return;
    text_.insert(caret_, accepted);
    caret_ += accepted.size();
    Changed();
}

// Removes a whole code point: in "aé" with the caret at 3, start goes from 2 back to 1 and two
// bytes are erased.
void InputField::Backspace() {
    if (caret_ == 0) return;
    size_t start = caret_ - 1;
    while (start > 0 && IsContinuation(text_[start])) --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
    Changed();
}

void InputField::DeleteForward() {
    if (caret_ >= text_.size()) return;
    size_t end = caret_ + 1;
    while (end < text_.size() && IsContinuation(text_[end])) ++end;
    text_.erase(caret_, end - caret_);
    // caret_ stays, as the text after it closes up to it.
    Changed();
}

void InputField::MoveCaret(int direction) {
    if (direction < 0 && caret_ > 0) {
        --caret_;
        while (caret_ > 0 && IsContinuation(text_[caret_])) --caret_;
    } else if (direction > 0 && caret_ < text_.size()) {
        ++caret_;
        while (caret_ < text_.size() && IsContinuation(text_[caret_])) ++caret_;
    }
    // Restarting the blink keeps the caret visible during movement, even when it is already at an
    // end.
    caretBlinkStart_ = Time::unscaledTime();
    UpdateDisplay();
}

// True on the press, then at most once a call while the key is held: pressed at 1.00 s, it fires
// again from 1.45 s and then every 0.04 s or slower, as frames allow. One key is remembered, so
// pressing another tracked key stops the first from repeating.
bool InputField::Repeats(KeyCode key) {
    const float now = Time::unscaledTime();
    if (Input::GetKeyDown(key)) {
        repeatKey_ = key;
        repeatAt_ = now + kRepeatDelay;
        return true;
    }
    if (repeatKey_ == key && Input::GetKey(key) && now >= repeatAt_) {
        repeatAt_ = now + kRepeatInterval;
        return true;
    }
    return false;
}

bool InputField::PasteRequested() {
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    return (control && Input::GetKeyDown(KeyCode::V)) || (shift && Input::GetKeyDown(KeyCode::Insert));
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Restored before the selection is cleared, because ending the edit hands text_ to
        // onEndEdit. onValueChanged is not raised for this.
        text_ = original_;
        caret_ = text_.size();
        UpdateDisplay();
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
        // Covers a field that was activated without being selected, or a scene with no event
        // system; it does nothing if deselection already ended the edit.
        DeactivateInputField();
        return;
    }
    if (!Input::inputString().empty()) Insert(Input::inputString());
    // Ctrl+V and Shift+Insert type no text of their own: the clipboard's text goes in by the same
    // rules as typed text (no control characters, up to the limit).
    if (PasteRequested()) Insert(Application::GetClipboardText());
    if (Repeats(KeyCode::Backspace)) Backspace();
    if (Repeats(KeyCode::Delete)) DeleteForward();
    if (Repeats(KeyCode::LeftArrow)) MoveCaret(-1);
    if (Repeats(KeyCode::RightArrow)) MoveCaret(+1);
    if (Input::GetKeyDown(KeyCode::Home)) {
        caret_ = 0;
        UpdateDisplay();
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        caret_ = text_.size();
        UpdateDisplay();
    }
    // Handled after typed and pasted text, so onEndEdit includes what arrived in the same frame.
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::MultiLine) {
            Insert("\n");
        } else {
            if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
            DeactivateInputField();
        }
    }
    // Composed text changes what is shown without changing text_, so no edit above would refresh
    // the label.
    if (!Input::compositionString().empty()) UpdateDisplay();
}

// Returns the text to show and sets caretInDisplay, a byte offset into that text rather than into
// text_. A password "éa" with the caret at byte 2 shows "**" with the caret at 1.
std::string InputField::DisplayText(size_t& caretInDisplay) const {
    std::string shown;
    if (contentType == ContentType::Password) {
        for (size_t i = 0; i < text_.size(); ++i) {
            if (i == caret_) caretInDisplay = shown.size();
            if (!IsContinuation(text_[i])) shown += '*';
        }
        // The loop never reaches a caret that stands at the end.
        if (caret_ >= text_.size()) caretInDisplay = shown.size();
    } else {
        shown = text_;
        caretInDisplay = caret_;
    }
    // Composed text is only displayed here; text_ receives it once it arrives as typed input.
    if (focused_ && !Input::compositionString().empty()) {
        shown.insert(caretInDisplay, Input::compositionString());
        caretInDisplay += Input::compositionString().size();
    }
    return shown;
}

void InputField::UpdateDisplay() {
    size_t caret = 0;
    const std::string shown = DisplayText(caret);
    if (textComponent) textComponent->text = shown;
    if (placeholder) placeholder->gameObject()->SetActive(shown.empty() && !focused_);
}

void InputField::LateUpdate() {
    Image* caret = caretImage_.get();
    if (!caret || !textComponent) return;
    // At 1.3 s after the last restart the remainder is 0.3, so the caret is on; at 1.7 s it is
    // off.
    const bool blinkOn = std::fmod(Time::unscaledTime() - caretBlinkStart_, kBlinkPeriod) < kBlinkPeriod * 0.5f;
    caret->gameObject()->SetActive(focused_ && blinkOn);
    if (!focused_) return;
    // Place the caret after the text before it, on the first line, as the label is aligned.
    const Text& label = *textComponent;
    const Canvas* canvas = Canvas::RootOf(label.transform());
    const float scale = canvas ? canvas->scaleFactor() : 1;
    size_t caretIndex = 0;
    const std::string shown = DisplayText(caretIndex);
    const Rect r = label.rectTransform()->rect();
    const float lineWidth = label.CaretOffset(shown.size(), scale);
    // In a label 200 wide, text 80 wide with a fraction of 0.5 starts 60 from the left edge.
    const float startX = r.x + (r.width - lineWidth) * HorizontalFraction(label.alignment);
    const float x = startX + label.CaretOffset(caretIndex, scale);
    const float height = float(label.fontSize) * 1.25f;
    // A font size of 16 gives a height of 20; in a label 40 high with a fraction of 0.5 the centre
    // lies 10 + 10 below the top, in the middle.
    const float yCenter = r.yMax() - (r.height - height) * VerticalFraction(label.alignment) - height * 0.5f;
    RectTransform* rt = caret->rectTransform();
    rt->SetSizeDelta({caretWidth, height});
    // The caret is the label's child with centred anchors: positions are relative to the label's centre.
    rt->SetAnchoredPosition({x - r.center().x + caretWidth * 0.5f, yCenter - r.center().y});
    caret->color = caretColor;
}

// Spans corners 0 and 2 as minimum and maximum, and is empty without a RectTransform.
Rect InputField::screenRect() const {
    auto* rt = gameObject()->transformAs<RectTransform>();
    if (!rt) return {};
    Vector2 c[4];
    Canvas::ScreenCorners(*rt, c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

}  // namespace engine

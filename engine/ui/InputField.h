#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Image;
class Text;

// An editable line of text. Selecting it (a press on it) starts editing: typed text (and text an
// input method is composing, shown at the caret) goes in at the caret, Backspace and Delete remove
// characters (repeating while held), the arrows, Home and End move the caret. Return ends editing
// in a single-line field, and so does Escape, which first restores the text editing started with.
// Pressing elsewhere ends editing too. `onEndEdit` then gets the text.
class InputField : public Selectable {
public:
    enum class LineType { SingleLine, MultiLine };
    enum class ContentType { Standard, Password };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    LineType lineType = LineType::SingleLine;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0: no limit
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretWidth = 2;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& text);
    bool isFocused() const { return focused_; }
    // Byte offset of the caret in the text.
    size_t caretPosition() const { return caret_; }

    void ActivateInputField();
    void DeactivateInputField();

    // The field being edited, and its rectangle on screen (for an input method's candidate window).
    static InputField* focused() { return focusedField_; }
    Rect screenRect() const;

    void OnSelect() override;
    void OnDeselect() override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Insert(const std::string& typed);
    void Backspace();
    void DeleteForward();
    void MoveCaret(int direction);
    bool Repeats(KeyCode key);
    static bool PasteRequested();
    void Changed();
    void UpdateDisplay();
    std::string DisplayText(size_t& caretInDisplay) const;

    static inline InputField* focusedField_ = nullptr;
    std::string text_;
    std::string original_;
    size_t caret_ = 0;
    bool focused_ = false;
    float caretBlinkStart_ = 0;
    KeyCode repeatKey_ = KeyCode::None;
    float repeatAt_ = 0;
    Ref<Image> caretImage_;
};

}  // namespace engine

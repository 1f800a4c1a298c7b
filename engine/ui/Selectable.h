#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

// The colours of a selectable's states; the target graphic's tint fades to the state's colour
// (times the multiplier) in `fadeDuration` seconds of real time.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// Base of the widgets a pointer can press and select (buttons, sliders, input fields). Its state
// is Disabled when not interactable (or inside a non-interactable canvas group), else Pressed while
// a pointer that went down on it is held, else Selected while it is the selected object, else
// Highlighted while a pointer is over it, else Normal.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    enum class Transition { None, ColorTint };

    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // null: the Graphic on the same object

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool IsInteractable() const;
    State currentState() const;
    Graphic* target() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override { hasSelection_ = true; }
    void OnDeselect() override { hasSelection_ = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    bool isPointerDown() const { return pointerDown_; }

private:
    Color TargetTint() const;

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    Color fadeFrom_ = Color::white;
    Color fadeTo_ = Color::white;
    float fadeElapsed_ = 0;
};

}  // namespace engine

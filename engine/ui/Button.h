#pragma once
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Runs `onClick` when a pointer pressed on it is released over it (and it is interactable).
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Clicks from code (a bound key): the same as a pointer click.
    void Press();
};

}  // namespace engine

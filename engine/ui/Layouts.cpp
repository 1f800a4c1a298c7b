/*
 * Turns a JSON layout document into a tree of game objects. Layouts::Instantiate reads or receives
 * the document and gives it to a Builder made for that one call. Build looks up the root
 * component's type, then Element and Fill recurse through the tree, adding plain components, then
 * children, then the widgets that refer to those children. Action names are checked during this
 * walk, but their listeners wait in pending_ until the root component exists. Faults found in the
 * document are thrown as LayoutError after the objects built so far are destroyed. Component types
 * come from a registry held by the Runtime, so they must be registered before a layout names them.
 */
#include "engine/ui/Layouts.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/Picture.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

using nlohmann::json;

namespace {

// Building one layout: the tree, then the references between elements and the actions, which need
// the whole tree.
class Builder {
public:
    explicit Builder(std::string layout) : layout_(std::move(layout)) {}

    GameObject* Build(const json& document, Transform* parent);

private:
    // An empty element name makes the message speak of the document as a whole. Being noreturn, it
    // can end functions that must return a value, such as ColorOf and SpriteOf.
    [[noreturn]] void Fail(const std::string& element, const std::string& what) const {
        throw LayoutError(layout_, element.empty() ? what : "element \"" + element + "\": " + what);
    }
    GameObject* Element(const json& j, Transform* parent, const std::string& fallbackName);
    void Fill(const json& j, GameObject* go, const std::string& name);
    void Rect(const json& j, RectTransform& rt, const std::string& name);
    void Components(const json& j, GameObject* go, const std::string& name);
    RectTransform* Reference(GameObject* from, const json& j, const char* key, const std::string& name) const;
    template<class... A>
    void BindAction(const json& j, const char* key, const std::string& element, Event<A...>& event);

    Vector2 Vec(const json& j, const std::string& element) const;
    Color ColorOf(const json& j, const std::string& element) const;
    std::shared_ptr<Sprite> SpriteOf(const json& j, const std::string& element) const;

    std::string layout_;
    // Stays null when the document names no root component. Build sets it before the first element
    // is made, because BindAction looks actions up in it during the walk.
    const Layouts::Type* rootType_ = nullptr;
    // Each entry refers to an event inside a component of the new tree, so the entries may run
    // only while that tree is alive. Build runs them last.
    std::vector<std::function<void(Component* root)>> pending_;
};

Vector2 Builder::Vec(const json& j, const std::string& element) const {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        Fail(element, "expected [x, y], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>()};
}

Color Builder::ColorOf(const json& j, const std::string& element) const {
    // A string that does not parse as a colour falls through to the same error as a value that is
    // not a string.
    if (j.is_string())
        if (auto c = Color::FromHex(j.get<std::string>())) return *c;
    Fail(element, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
}

std::shared_ptr<Sprite> Builder::SpriteOf(const json& j, const std::string& element) const {
    // A value that is not a string becomes an empty name, matches none of the cases and ends at
    // the last Fail.
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    if (name == "disc") return ProceduralSprites::Disc();
    if (name == "ring") return ProceduralSprites::Ring();
    if (name == "glow") return ProceduralSprites::Glow();
    if (name == "diamond") return ProceduralSprites::Diamond();
    if (name == "square") return ProceduralSprites::Square();
    if (name == "rounded") return ProceduralSprites::RoundedRect();
    if (name == "roundedSmall") return ProceduralSprites::RoundedRect(32, 10);
    if (!name.empty()) {
        // A picture file under assets/, loaded once.
        static std::map<std::string, std::shared_ptr<Sprite>> files;
        // The map is shared by all builders and keeps its sprites loaded. Indexing inserts an
        // empty entry before loading, so a failed load leaves a null there and the next request
        // for that name tries the file again.
        auto& sprite = files[name];
        if (!sprite) {
            auto image = Picture::Load(Application::assetsPath() + "/" + name);
            if (!image) Fail(element, "sprite \"" + name + "\" is neither a built-in shape nor a readable picture");
            auto texture = std::make_shared<Texture>(image->width, image->height);
            texture->SetPixels(image->rgba.data(), image->width, image->height);
            sprite = Sprite::Create(texture);
        }
        return sprite;
    }
    Fail(element, "expected a sprite name, got " + j.dump());
}

// The index in the table is cast straight to TextAnchor, so the names must stay in the
// enumerators' order; "MiddleCenter" is index 4. The flag is only ever cleared here, so callers
// start it at true, and they report the fault because they know the element's name.
TextAnchor AnchorOf(const std::string& s, bool& ok) {
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) return TextAnchor(i);
    ok = false;
    return TextAnchor::UpperLeft;
}

// Keys are applied in this fixed order, whatever their order in the document. Where two keys set
// the same thing the later call wins: "size" over "sizeDelta", and "position" over
// "anchoredPosition". Anchors come before sizes and positions, which are relative to them, and
// absent keys leave the transform as it was.
void Builder::Rect(const json& j, RectTransform& rt, const std::string& name) {
    if (j.contains("pivot")) rt.SetPivot(Vec(j["pivot"], name));
    if (j.contains("anchorMin")) rt.SetAnchorMin(Vec(j["anchorMin"], name));
    if (j.contains("anchorMax")) rt.SetAnchorMax(Vec(j["anchorMax"], name));
    if (j.contains("anchor")) rt.SetAnchors(Vec(j["anchor"], name), Vec(j["anchor"], name));
    if (j.value("stretch", false)) rt.Stretch();
    if (j.contains("sizeDelta")) rt.SetSizeDelta(Vec(j["sizeDelta"], name));
    if (j.contains("size")) rt.SetSizeDelta(Vec(j["size"], name));
    if (j.contains("anchoredPosition")) rt.SetAnchoredPosition(Vec(j["anchoredPosition"], name));
    if (j.contains("position")) rt.SetAnchoredPosition(Vec(j["position"], name));
    if (j.contains("offsetMin")) rt.SetOffsetMin(Vec(j["offsetMin"], name));
    if (j.contains("offsetMax")) rt.SetOffsetMax(Vec(j["offsetMax"], name));
}

// A missing key gives null, so the caller decides whether the reference is optional; a key naming
// something that cannot be found is an error. The children must already exist when this is called.
RectTransform* Builder::Reference(GameObject* from, const json& j, const char* key, const std::string& name) const {
    if (!j.contains(key)) return nullptr;
    const std::string target = j[key].get<std::string>();
    // The element's own name is tried first, then Find, then a search by name among the
    // descendants. The first hit is final: if it has no RectTransform, the search does not go on
    // and the layout fails.
    GameObject* found = from->name == target              ? from
                        : from->transform()->Find(target) ? from->transform()->Find(target)->gameObject()
                                                          : nullptr;
    if (!found) {
        if (Transform* t = detail::FindDescendantByName(from->transform(), target)) found = t->gameObject();
    }
    if (!found || !found->transformAs<RectTransform>())
        Fail(name, std::string("\"") + key + "\" names \"" + target + "\", which is not an element under it");
    return found->transformAs<RectTransform>();
}

// The event's argument types choose the table at compile time: no arguments use actions, a single
// float uses valueActions, and anything else uses textActions with a string. The name is checked
// at once, while the element is known for the message, but the listener is queued because the root
// component has not been added yet.
template<class... A>
void Builder::BindAction(const json& j, const char* key, const std::string& element, Event<A...>& event) {
    if (!j.contains(key)) return;
    const std::string action = j[key].get<std::string>();
    if (!rootType_) Fail(element, "binds \"" + action + "\" but the layout names no root component");
    if constexpr (sizeof...(A) == 0) {
        auto it = rootType_->actions.find(action);
        if (it == rootType_->actions.end()) Fail(element, "the root component has no action \"" + action + "\"");
        // The event is captured by reference and must outlive the queue, while the action is
        // copied and no longer depends on the registry entry.
        pending_.push_back([&event, call = it->second](Component* root) {
            Ref<Component> target(root);
            event.AddListener([target, call] {
                // The target is tested at each call, so an event raised when the Ref is empty does
                // nothing.
                if (target) call(target.get());
            });
        });
    } else if constexpr (std::is_same_v<std::tuple<A...>, std::tuple<float>>) {
        auto it = rootType_->valueActions.find(action);
        if (it == rootType_->valueActions.end())
            Fail(element, "the root component has no value action \"" + action + "\"");
        pending_.push_back([&event, call = it->second](Component* root) {
            Ref<Component> target(root);
            event.AddListener([target, call](float v) {
                if (target) call(target.get(), v);
            });
        });
    } else {
        // Any other argument list ends up here, and compiles only if the event accepts a listener
        // taking a string.
        auto it = rootType_->textActions.find(action);
        if (it == rootType_->textActions.end())
            Fail(element, "the root component has no text action \"" + action + "\"");
        pending_.push_back([&event, call = it->second](Component* root) {
            Ref<Component> target(root);
            event.AddListener([target, call](const std::string& s) {
                if (target) call(target.get(), s);
            });
        });
    }
}

// Adds the components that refer to no other element, which is why Fill can call this before the
// children exist.
void Builder::Components(const json& j, GameObject* go, const std::string& name) {
    if (j.contains("canvasGroup")) {
        const json& g = j["canvasGroup"];
        auto* group = go->AddComponent<CanvasGroup>();
        group->alpha = g.value("alpha", 1.0f);
        group->interactable = g.value("interactable", true);
        group->blocksRaycasts = g.value("blocksRaycasts", true);
    }
    if (j.contains("image")) {
        const json& g = j["image"];
        auto* image = go->AddComponent<engine::Image>();
        if (g.contains("color")) image->color = ColorOf(g["color"], name);
        if (g.contains("sprite")) image->sprite = SpriteOf(g["sprite"], name);
        // The sprite has to be set before this line, since its border picks the default: a
        // non-zero border gives "sliced", and no border or no sprite gives "simple". An explicit
        // "type" overrides that, and any word other than "sliced" means simple.
        const std::string type =
            g.value("type", image->sprite && image->sprite->border != Vector4{} ? "sliced" : "simple");
        image->type = type == "sliced" ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
        image->preserveAspect = g.value("preserveAspect", false);
        image->raycastTarget = g.value("raycastTarget", true);
        image->pixelsPerUnitMultiplier = g.value("pixelsPerUnitMultiplier", 1.0f);
    }
    if (j.contains("rawImage")) {
        const json& g = j["rawImage"];
        auto* raw = go->AddComponent<RawImage>();
        if (g.contains("color")) raw->color = ColorOf(g["color"], name);
        raw->raycastTarget = g.value("raycastTarget", true);
    }
    if (j.contains("text")) {
        const json& g = j["text"];
        auto* text = go->AddComponent<Text>();
        text->text = g.value("text", std::string());
        text->fontSize = g.value("fontSize", 14);
        if (g.contains("color")) text->color = ColorOf(g["color"], name);
        if (g.contains("alignment")) {
            bool ok = true;
            text->alignment = AnchorOf(g["alignment"].get<std::string>(), ok);
            if (!ok) Fail(name, "unknown alignment " + g["alignment"].dump());
        }
        // Any style other than "bold" is read as normal, without an error.
        text->fontStyle = g.value("style", std::string("normal")) == "bold" ? FontStyle::Bold : FontStyle::Normal;
        text->lineSpacing = g.value("lineSpacing", 1.0f);
        text->horizontalOverflow = g.value("wrap", true) ? Text::Overflow::Wrap : Text::Overflow::Overflow;
        text->verticalOverflow = g.value("truncate", true) ? Text::Overflow::Truncate : Text::Overflow::Overflow;
        text->resizeTextForBestFit = g.value("bestFit", false);
        text->resizeTextMinSize = g.value("minSize", 10);
        // Off by default, unlike for images, so a label does not take pointer hits meant for the
        // widget it lies on.
        text->raycastTarget = g.value("raycastTarget", false);
    }
    if (j.value("mask", false)) go->AddComponent<RectMask2D>();
    for (const char* key : {"verticalLayout", "horizontalLayout"}) {
        if (!j.contains(key)) continue;
        const json& g = j[key];
        // The cast gives both branches of the conditional a common pointer type; two different
        // group classes would not compile.
        LayoutGroup* group = std::string(key) == "verticalLayout"
                                 ? static_cast<LayoutGroup*>(go->AddComponent<VerticalLayoutGroup>())
                                 : go->AddComponent<HorizontalLayoutGroup>();
        group->spacing = g.value("spacing", 0.0f);
        if (g.contains("padding")) {
            const json& p = g["padding"];
            if (!p.is_array() || p.size() != 4) Fail(name, "padding is [left, right, top, bottom]");
            group->padding = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
        }
        if (g.contains("childAlignment")) {
            bool ok = true;
            group->childAlignment = AnchorOf(g["childAlignment"].get<std::string>(), ok);
            if (!ok) Fail(name, "unknown childAlignment " + g["childAlignment"].dump());
        }
        // Control and expansion are on by default for both axes. A plain group therefore sizes its
        // children, and ChildSizes gives each a flexibility of at least 1, so they share the spare
        // room along the main axis and fill the other one.
        group->childControlWidth = g.value("controlWidth", true);
        group->childControlHeight = g.value("controlHeight", true);
        group->childForceExpandWidth = g.value("expandWidth", true);
        group->childForceExpandHeight = g.value("expandHeight", true);
    }
    if (j.contains("layoutElement")) {
        const json& g = j["layoutElement"];
        auto* e = go->AddComponent<LayoutElement>();
        e->ignoreLayout = g.value("ignoreLayout", false);
        // The -1 defaults mean "not set": LayoutRebuilder::SizesOf takes only values of 0 or more,
        // so a layout can still ask for a size of 0 explicitly.
        e->minWidth = g.value("minWidth", -1.0f);
        e->minHeight = g.value("minHeight", -1.0f);
        e->preferredWidth = g.value("preferredWidth", -1.0f);
        e->preferredHeight = g.value("preferredHeight", -1.0f);
        e->flexibleWidth = g.value("flexibleWidth", -1.0f);
        e->flexibleHeight = g.value("flexibleHeight", -1.0f);
    }
    if (j.contains("contentSizeFitter")) {
        const json& g = j["contentSizeFitter"];
        // A misspelt mode fails here and is not silently read as unconstrained.
        auto fit = [&](const char* k) {
            const std::string v = g.value(k, std::string("unconstrained"));
            if (v == "preferred") return ContentSizeFitter::Fit::PreferredSize;
            if (v == "min") return ContentSizeFitter::Fit::MinSize;
            if (v != "unconstrained")
                Fail(name, std::string("contentSizeFitter.") + k + " is unconstrained, min or preferred");
            return ContentSizeFitter::Fit::Unconstrained;
        };
        auto* f = go->AddComponent<ContentSizeFitter>();
        f->horizontalFit = fit("horizontal");
        f->verticalFit = fit("vertical");
    }
}

// Settings common to selectables.
void ReadSelectable(const json& g, Selectable& s, const std::function<Color(const json&)>& color) {
    // The colour reader is passed in because this function is outside Builder; the callback adds
    // the element's name to its errors.
    s.SetInteractable(g.value("interactable", true));
    if (g.contains("colors")) {
        const json& c = g["colors"];
        if (c.contains("normal")) s.colors.normalColor = color(c["normal"]);
        if (c.contains("highlighted")) s.colors.highlightedColor = color(c["highlighted"]);
        if (c.contains("pressed")) s.colors.pressedColor = color(c["pressed"]);
        if (c.contains("selected")) s.colors.selectedColor = color(c["selected"]);
        if (c.contains("disabled")) s.colors.disabledColor = color(c["disabled"]);
        // The present value serves as the default, so a "colors" entry without this key keeps the
        // component's own duration, just as missing colours keep theirs.
        s.colors.fadeDuration = c.value("fadeDuration", s.colors.fadeDuration);
    }
}

GameObject* Builder::Element(const json& j, Transform* parent, const std::string& fallbackName) {
    if (!j.is_object()) Fail(fallbackName, "an element must be a JSON object");
    // The fallback is the layout's name for the root and "Element" for a child without a name.
    const std::string name = j.value("name", fallbackName);
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    // A fault deep in the tree passes through this handler at each level on its way up, so each
    // object still under construction is destroyed, up to and including the root.
    try {
        Fill(j, go, name);
    } catch (...) {
        Object::Destroy(go);  // a fault leaves no half-built element behind
        throw;
    }
    return go;
}

// The order matters: rectangle and plain components, then the children, then widgets whose
// references point at those children, then registered components, and the active flag at the end.
void Builder::Fill(const json& j, GameObject* go, const std::string& name) {
    auto* rt = go->transformAs<RectTransform>();
    Rect(j, *rt, name);
    Components(j, go, name);
    if (j.contains("children")) {
        if (!j["children"].is_array()) Fail(name, "\"children\" must be an array");
        // The returned object is not needed here, because the child was created under this
        // element's transform.
        for (const json& child : j["children"]) Element(child, go->transform(), "Element");
    }
    auto color = [&](const json& c) { return ColorOf(c, name); };
    // Widgets come after the children they refer to.
    if (j.contains("button")) {
        const json& g = j["button"];
        auto* button = go->AddComponent<Button>();
        ReadSelectable(g, *button, color);
        BindAction(g, "onClick", name, button->onClick);
    }
    if (j.contains("slider")) {
        const json& g = j["slider"];
        auto* slider = go->AddComponent<Slider>();
        ReadSelectable(g, *slider, color);
        slider->minValue = g.value("min", 0.0f);
        slider->maxValue = g.value("max", 1.0f);
        slider->wholeNumbers = g.value("wholeNumbers", false);
        slider->fillRect = Reference(go, g, "fill", name);
        slider->handleRect = Reference(go, g, "handle", name);
        // The target is optional. If it names an element without a Graphic, targetGraphic receives
        // whatever GetComponent returns for a missing component.
        if (RectTransform* target = Reference(go, g, "target", name))
            slider->targetGraphic = target->gameObject()->GetComponent<Graphic>();
        const std::string direction = g.value("direction", std::string("leftToRight"));
        slider->direction = direction == "rightToLeft"   ? Slider::Direction::RightToLeft
                            : direction == "bottomToTop" ? Slider::Direction::BottomToTop
                            : direction == "topToBottom" ? Slider::Direction::TopToBottom
                                                         : Slider::Direction::LeftToRight;
        // Range, rounding, rectangles and direction are set before the value, so it is applied to
        // a fully configured slider. Without "value" the slider starts at its minimum: a "min" of
        // 5 alone starts it at 5.
        slider->SetValueWithoutNotify(g.value("value", slider->minValue));
        BindAction(g, "onValueChanged", name, slider->onValueChanged);
    }
    if (j.contains("inputField")) {
        const json& g = j["inputField"];
        auto* field = go->AddComponent<InputField>();
        ReadSelectable(g, *field, color);
        if (RectTransform* t = Reference(go, g, "textComponent", name))
            field->textComponent = t->gameObject()->GetComponent<Text>();
        // Catches both a missing key and a named element that has no Text component.
        if (!field->textComponent) Fail(name, "an input field needs \"textComponent\" naming a text element under it");
        if (RectTransform* p = Reference(go, g, "placeholder", name))
            field->placeholder = p->gameObject()->GetComponent<Graphic>();
        field->characterLimit = g.value("characterLimit", 0);
        field->lineType =
            g.value("multiLine", false) ? InputField::LineType::MultiLine : InputField::LineType::SingleLine;
        field->contentType =
            g.value("password", false) ? InputField::ContentType::Password : InputField::ContentType::Standard;
        // Comes after the text component, limit and content type, so the initial text meets the
        // final settings. The actions bound below are attached only at the end of Build, so the
        // root component is not called for this text.
        if (g.contains("text")) field->SetText(g["text"].get<std::string>());
        BindAction(g, "onEndEdit", name, field->onEndEdit);
        BindAction(g, "onValueChanged", name, field->onValueChanged);
    }
    if (j.contains("scrollRect")) {
        const json& g = j["scrollRect"];
        auto* scroll = go->AddComponent<ScrollRect>();
        scroll->content = Reference(go, g, "content", name);
        scroll->viewport = Reference(go, g, "viewport", name);
        // Only the content is required; without a "viewport" key, Reference leaves the viewport
        // null.
        if (!scroll->content) Fail(name, "a scroll view needs \"content\" naming an element under it");
        scroll->horizontal = g.value("horizontal", false);
        scroll->vertical = g.value("vertical", true);
        const std::string movement = g.value("movement", std::string("elastic"));
        // Any word other than "clamped" or "unrestricted" means elastic.
        scroll->movementType = movement == "clamped"        ? ScrollRect::MovementType::Clamped
                               : movement == "unrestricted" ? ScrollRect::MovementType::Unrestricted
                                                            : ScrollRect::MovementType::Elastic;
    }
    if (j.contains("components")) {
        for (const json& c : j["components"]) {
            const std::string type = c.value("type", std::string());
            const Layouts::Type* registered = Layouts::FindType(type);
            if (!registered) Fail(name, "unknown component type \"" + type + "\"");
            Component* added = registered->add(go);
            try {
                // Configuring is optional for a type. JSON errors derive from std::exception, so a
                // wrong value type inside this entry is reported with the element's name, which
                // the general handler in Instantiate could not supply.
                if (registered->configure) registered->configure(added, c);
            } catch (const LayoutError&) {
                // Already names its layout, so it passes through unchanged and is not wrapped a
                // second time.
                throw;
            } catch (const std::exception& e) {
                // A component's own reading of its entry names neither the layout nor the element.
                Fail(name, "component \"" + type + "\": " + e.what());
            }
        }
    }
    // Done last, so the components and children above are added while the object is still active.
    if (!j.value("active", true)) go->SetActive(false);
}

GameObject* Builder::Build(const json& document, Transform* parent) {
    if (!document.is_object() || !document.contains("root")) Fail("", "the document needs a \"root\" element");
    const std::string component = document.value("component", std::string());
    if (!component.empty()) {
        // Must precede the walk: a button's "onClick" is checked against this type while the
        // button is being built.
        rootType_ = Layouts::FindType(component);
        if (!rootType_) Fail("", "the root component \"" + component + "\" is not registered");
    }
    GameObject* root = nullptr;
    try {
        {
            // The elements wake together once the tree is complete.
            Runtime::AwakeBatch batch;
            // If this throws, root is still null, and Element has already destroyed what it made.
            root = Element(document["root"], parent, layout_);
            // Added inside the batch, so that components which look for the LayoutRoot when they
            // wake find it with its name set.
            root->AddComponent<LayoutRoot>()->layoutName = layout_;
        }
        // The root component comes last and wakes once it has read its settings (at once, unless a
        // scene is being built), so that a binding fault in its Awake reaches the caller as a
        // LayoutError.
        Runtime::AwakeBatch rootBatch;
        Component* rootComponent = rootType_ ? rootType_->add(root) : nullptr;
        // Runs before the batch closes, so the component has its settings by the time it wakes.
        // Settings in a document without a root component are ignored.
        if (rootComponent && rootType_->configure && document.contains("settings"))
            rootType_->configure(rootComponent, document["settings"]);
        rootBatch.Close();
        // Listeners are attached only after the batch is closed. With no root component the list
        // is empty, because BindAction refuses an action in such a layout, so no binding receives
        // a null component.
        for (auto& bind : pending_) bind(rootComponent);
    } catch (...) {
        // Reached with a root when a later step fails, such as the root component's configuration
        // or its waking; the whole tree is then removed.
        if (root) Object::Destroy(root);
        throw;
    }
    return root;
}

}  // namespace

std::map<std::string, Layouts::Type, std::less<>>& Layouts::Types() {
    // Kept by the runtime, as its scenes and templates are: a new runtime registers its own.
    using TypeMap = std::map<std::string, Type, std::less<>>;
    std::shared_ptr<void>& slot = Runtime::I().moduleRegistries["Layouts"];
    // The registry is created on first use. The slot is a shared_ptr<void>, but make_shared
    // recorded the real type, so the map is still destroyed correctly; the cast below is valid
    // only while this slot holds a TypeMap.
    if (!slot) slot = std::make_shared<TypeMap>();
    return *static_cast<TypeMap*>(slot.get());
}

bool Layouts::IsRegistered(std::string_view name) { return FindType(name) != nullptr; }

// The map's transparent std::less<> lets a string_view be looked up without building a string. Map
// entries do not move when others are added, so the returned pointer stays valid until its entry
// is removed.
const Layouts::Type* Layouts::FindType(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::string Layouts::PathOf(std::string_view name) {
    // The name "hud" gives layouts/hud.json under the assets folder.
    return Application::assetsPath() + "/layouts/" + std::string(name) + ".json";
}

GameObject* Layouts::Instantiate(std::string_view name, Transform* parent) {
    const std::string path = PathOf(name);
    std::ifstream in(path);
    if (!in) throw LayoutError(std::string(name), "file " + path + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off, so a syntax error comes back as a discarded
    // value, which the next line reports with the file's path.
    json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) throw LayoutError(std::string(name), "file " + path + " is not valid JSON");
    return Instantiate(name, document, parent);
}

GameObject* Layouts::Instantiate(std::string_view name, const json& document, Transform* parent) {
    try {
        // A new Builder for each call keeps the queued bindings and root type of one layout apart
        // from those of the next.
        return Builder(std::string(name)).Build(document, parent);
    } catch (const json::exception& e) {
        // Handles the typed reads that Builder does not check itself: a group with "spacing":
        // "wide" makes value() throw a type error. The message names the layout but not the
        // element, since that is no longer known here.
        throw LayoutError(std::string(name), std::string("a value has the wrong type: ") + e.what());
    }
}

}  // namespace engine

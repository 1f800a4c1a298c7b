/*
 * Shows the engine's drawing and user-interface parts together in one scene. BuildScene sets up a
 * main camera, an animated picture far behind, sprites, lines and a turning cube, then a side
 * camera and the canvas with the layout. The layout's controller reacts to presses, the slider and
 * the name field, while small behaviours animate the picture and the cube every frame. The side
 * camera's viewport follows an element of the layout, so it is attached only after the layout has
 * been made.
 */
#include "game/scenes/UIGalleryScene.h"

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutBehaviour.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Engine.h"

namespace korvane {

namespace {

// The layout's controller: counts presses, shows the slider's value and greets the typed name. Its
// wordings (both languages side by side, as the gallery shows them) and the list's rows come from
// the layout's settings; "{}" in a wording stands for the number or the name.
class UIGallery : public LayoutBehaviour {
public:
    std::string pressedText;
    std::string askNameText;
    std::string greetingText;
    std::vector<std::string> listTitles;

    // Ties the names used in the layout to the handlers below. All four settings are required:
    // at() throws when a key is missing. They must be read before Awake, which makes the list's
    // rows from listTitles.
    static void Register() {
        Layouts::RegisterComponent<UIGallery>("UIGallery")
            .Action("OnPress", &UIGallery::OnPress)
            .ValueAction("OnVolume", &UIGallery::OnVolume)
            .TextAction("OnNameEntered", &UIGallery::OnNameEntered)
            .Configure([](UIGallery& self, const nlohmann::json& j) {
                self.pressedText = j.at("pressed").get<std::string>();
                self.askNameText = j.at("askName").get<std::string>();
                self.greetingText = j.at("greeting").get<std::string>();
                self.listTitles = j.at("listTitles").get<std::vector<std::string>>();
            });
    }

    void Awake() override {
        textCount = FindChild<Text>("textCount");
        textVolume = FindChild<Text>("textVolume");
        textGreeting = FindChild<Text>("textGreeting");
        auto* content = FindChild<RectTransform>("ListContent");
        int index = 1;
        // Rows count from 1, so the first is "ListItem1", labelled "01" before its title, and odd
        // rows get the lighter of the two colours.
        for (const std::string& title : listTitles) {
            GameObject* row = GameObject::CreateWith<RectTransform>(fmt::format("ListItem{}", index), content);
            auto* image = row->AddComponent<Image>();
            image->sprite = ProceduralSprites::RoundedRect(32, 10);
            image->type = Image::Type::Sliced;
            image->color = index % 2 ? Color(0.17f, 0.23f, 0.42f, 1) : Color(0.14f, 0.19f, 0.35f, 1);
            // The height is given both as the layout element's wish and as the rectangle's own
            // size; change the two together.
            row->AddComponent<LayoutElement>()->preferredHeight = 34;
            row->transformAs<RectTransform>()->SetSizeDelta({0, 34});
            GameObject* label = GameObject::CreateWith<RectTransform>("text", row->transform());
            label->transformAs<RectTransform>()->Stretch({12, 0}, {8, 0});
            auto* text = label->AddComponent<Text>();
            text->text = fmt::format("{:02}  {}", index, title);
            text->fontSize = 16;
            text->color = Color(0.91f, 0.93f, 1, 1);
            text->alignment = TextAnchor::MiddleLeft;
            text->horizontalOverflow = Text::Overflow::Overflow;
            ++index;
        }
    }

    void OnPress() {
        ++presses;
        // The wording is known only at run time, so fmt::runtime turns off the compile-time format
        // check; a malformed wording throws here, on the press. With "Pressed {}" the third press
        // shows "Pressed 3".
        textCount->text = fmt::format(fmt::runtime(pressedText), presses);
    }
    // The cast drops the fraction: 49.9 shows as "49%".
    void OnVolume(float value) { textVolume->text = fmt::format("{}%", int(value)); }
    void OnNameEntered(const std::string& name) {
        textGreeting->text = name.empty() ? askNameText : fmt::format(fmt::runtime(greetingText), name);
    }

    // Awake fills these three by element name and the handlers use them unchecked, so the layout
    // must keep those names.
    Text* textCount = nullptr;
    Text* textVolume = nullptr;
    Text* textGreeting = nullptr;
    int presses = 0;
};

// A moving picture standing in for a video frame: diagonal bands drifting over a gradient.
class MovingPicture : public Behaviour {
public:
    // Made with the component, not in Awake, so BuildScene can hand it to the RawImage straight
    // after AddComponent. Both share this one texture, and Update rewrites its pixels in place.
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(96, 170);

    void Update() override {
        const int w = texture->width(), h = texture->height();
        const float t = Time::time();
        std::span<uint8_t> px = texture->mutablePixels();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The sine is scaled to 0..1. Its phase depends on x + y, which makes the bands
                // diagonal, and they repeat about every 70 pixels along x (2 pi / 0.09).
                // Subtracting the time moves them towards larger x and y, by about 17 pixels a
                // second along x (1.5 / 0.09).
                const float band = 0.5f + 0.5f * float(std::sin(double((float(x) + float(y)) * 0.09f - t * 1.5f)));
                const float fy = float(y) / float(h);
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                // The weights keep each channel within a byte: with band and fy at 1 red reaches
                // 90, green peaks at 44, and blue stays at or below 160. Larger weights must keep
                // each sum at 255 or less.
                p[0] = uint8_t(20 + 40 * band + 30 * fy);
                p[1] = uint8_t(24 + 20 * band);
                p[2] = uint8_t(60 + 70 * (1 - fy) + 30 * band);
                p[3] = 255;
            }
        }
        texture->Apply();
    }
};

// Keeps a camera's viewport on a user-interface element, so the view sits in the layout however the
// canvas is scaled or letter-boxed. The scene sets the layout; the element is bound by name on waking.
class ViewportOnElement : public Behaviour {
public:
    LayoutRoot* layout = nullptr;
    std::string elementName;
    Ref<RectTransform> element;
    // The layout and the element name must be set before this runs. Without a layout the element
    // stays empty and LateUpdate leaves the camera's rectangle alone.
    void Awake() override {
        if (layout) element = layout->FindChild<RectTransform>(elementName);
    }
    // Runs after the frame's Update calls, so changes they make to the layout are already in the
    // corners read here.
    void LateUpdate() override {
        auto* camera = GetComponent<Camera>();
        if (!camera || !element || Screen::width() <= 0 || Screen::height() <= 0) return;
        Vector2 c[4];
        Canvas::ScreenCorners(*element, c);
        const float w = float(Screen::width()), h = float(Screen::height());
        // Opposite corners in pixels become fractions of the window. In an 800 x 400 window,
        // corners (600, 40) and (760, 200) give x 0.75, y 0.1, width 0.2 and height 0.4.
        camera->rect = Rect(c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h);
    }
};

// Turns its object about two axes.
class Spin : public Behaviour {
public:
    Vector3 degreesPerSecond{25, 40, 0};
    // Scaling by the frame's length keeps the speed the same at any frame rate: a 0.02 second
    // frame turns 0.5 degrees about x and 0.8 about y.
    void Update() override { transform()->Rotate(degreesPerSecond * Time::deltaTime()); }
};

// Makes a unit cube centred on the origin. Each face has its own four vertices, 24 in all, because
// shared corners could not carry a different colour for each face.
std::shared_ptr<Mesh> ColouredCube() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetBuilder([](Mesh& m) {
        const Color faces[6] = {{0.95f, 0.36f, 0.36f, 1}, {0.36f, 0.8f, 0.5f, 1}, {0.3f, 0.55f, 1, 1},
                                {1, 0.75f, 0.3f, 1},      {0.75f, 0.45f, 1, 1},   {0.3f, 0.85f, 0.9f, 1}};
        const Vector3 normals[6] = {Vector3::right, Vector3::left,    Vector3::up,
                                    Vector3::down,  Vector3::forward, Vector3::back};
        for (int f = 0; f < 6; ++f) {
            const Vector3 n = normals[f];
            // The edge direction must not be parallel to the normal, or the cross product below
            // would be zero. The top and bottom faces therefore use right and the others up.
            const Vector3 u = std::abs(n.y) > 0.5f ? Vector3::right : Vector3::up;
            const Vector3 v = Vector3::Cross(n, u);
            const int base = int(m.vertices.size());
            for (int k = 0; k < 4; ++k) {
                // The corners go round the face: (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5,
                // 0.5). As v comes from the normal and u, all six faces wind the same way about
                // their normals.
                const float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
                m.vertices.push_back(n * 0.5f + u * su + v * sv);
                m.uv.push_back({su + 0.5f, sv + 0.5f});
                // Shade the face's corners a little so edges read.
                m.colors.push_back(Color32(faces[f] * (k == 0 ? 0.8f : 1.0f)));
            }
            // Two triangles share the diagonal from corner 0 to corner 2. For the second face base
            // is 4, giving 4, 5, 6 and 4, 6, 7.
            for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
        }
    });
    return mesh;
}

GameObject* SpriteAt(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, float size, Color color,
                     std::shared_ptr<Material> material = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale({size, size, 1});
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->color = color;
    renderer->material = std::move(material);
    return go;
}

void BuildScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.03f, 0.04f, 0.09f, 1);

    // The picture behind everything: a canvas drawn by the main camera near its far plane.
    GameObject* videoCanvas = GameObject::CreateWith<RectTransform>("VideoCanvas");
    auto* vc = videoCanvas->AddComponent<Canvas>();
    vc->renderMode = RenderMode::ScreenSpaceCamera;
    vc->worldCamera = camera;
    // The sprites and the cube lie around z = 0, about 10 units from the camera, so at 900 the
    // picture stays behind them.
    vc->planeDistance = 900;
    GameObject* video = GameObject::CreateWith<RectTransform>("VideoPicture", videoCanvas->transform());
    video->transformAs<RectTransform>()->Stretch();
    auto* picture = video->AddComponent<MovingPicture>();
    auto* raw = video->AddComponent<RawImage>();
    raw->texture = picture->texture;
    // The picture covers the whole canvas, so it must not catch presses.
    raw->raycastTarget = false;

    // Sprites in a row, a zig-zag line, a ring of line around the cube, and the cube.
    SpriteAt("spriteDisc", ProceduralSprites::Disc(), {-2.5f, 3.4f, 0}, 0.8f, Color(0.3f, 0.85f, 0.95f, 1));
    SpriteAt("spriteRing", ProceduralSprites::Ring(), {-1.5f, 3.4f, 0}, 0.8f, Color(0.95f, 0.45f, 0.85f, 1));
    SpriteAt("spriteGlow", ProceduralSprites::Glow(), {-0.5f, 3.4f, 0}, 1.3f, Color(1, 0.8f, 0.3f, 1),
             Material::Create(Color::white, BlendMode::Additive));
    SpriteAt("spriteDiamond", ProceduralSprites::Diamond(), {0.5f, 3.4f, 0}, 0.8f, Color(1, 0.6f, 0.25f, 1));
    SpriteAt("spriteSquare", ProceduralSprites::Square(), {-2.5f, 1.9f, 0}, 0.5f, Color(0.55f, 0.95f, 0.5f, 1));

    GameObject* zigzag = GameObject::Create("lineZigzag");
    auto* line = zigzag->AddComponent<LineRenderer>();
    const std::vector<Vector3> points = {
        {-1.9f, 1.6f, 0}, {-1.2f, 2.4f, 0}, {-0.5f, 1.6f, 0}, {0.2f, 2.4f, 0}, {0.9f, 1.6f, 0}};
    line->SetPositions(points);
    line->SetWidth(0.09f);
    line->startColor = Color(0.3f, 0.6f, 1, 1);
    line->endColor = Color(1, 0.4f, 0.6f, 1);

    GameObject* cube = GameObject::Create("meshCube");
    cube->transform()->SetPosition({2.0f, 2.6f, 0});
    cube->transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
    cube->transform()->SetEulerAngles({20, 35, 0});
    cube->AddComponent<MeshFilter>()->mesh = ColouredCube();
    cube->AddComponent<MeshRenderer>();
    cube->AddComponent<Spin>();

    GameObject* orbit = GameObject::Create("lineOrbit");
    auto* ring = orbit->AddComponent<LineRenderer>();
    // The loop joins the last point to the first, so the 48 points, 7.5 degrees apart, stop one
    // step short of the full turn and none is repeated.
    ring->loop = true;
    std::vector<Vector3> circle;
    for (int i = 0; i < 48; ++i) {
        const double a = double(i) / 48.0 * 6.283185307179586;
        // A flattened ring round the cube's centre (2.0, 2.6), tilted by giving z the same sine as
        // y. At i = 12 the point is (2.0, 3.05, 0.3), at the top and farther from the main camera;
        // at i = 36 it is (2.0, 2.15, -0.3), at the bottom and nearer.
        circle.push_back(
            {2.0f + 1.25f * float(std::cos(a)), 2.6f + 0.45f * float(std::sin(a)), 0.3f * float(std::sin(a))});
    }
    ring->SetPositions(circle);
    ring->SetWidth(0.04f);
    ring->SetColor(Color(1, 1, 1, 0.7f));

    // A second camera looks at the row from the side, in a small viewport at the bottom right (the
    // layout's "SideView" element).
    GameObject* sideObject = GameObject::Create("Side Camera");
    sideObject->transform()->SetPosition({5.5f, 3.2f, -6.5f});
    sideObject->transform()->LookAt({0.2f, 2.6f, 0});
    auto* side = sideObject->AddComponent<Camera>();
    side->depth = 1;
    side->clearFlags = CameraClearFlags::SolidColor;
    side->backgroundColor = Color(0.07f, 0.09f, 0.17f, 1);
    side->fieldOfView = 40;

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 1;
    canvas->scaleMode = CanvasScaleMode::Fit;  // letter-boxed in windows of another shape
    GameObject* layout = Layouts::Instantiate("UIGallery", canvasObject->transform());
    auto* viewport = sideObject->AddComponent<ViewportOnElement>();
    viewport->layout = layout->GetComponent<LayoutRoot>();
    // Must match the element's name in the layout, or the side camera is never fitted to it.
    viewport->elementName = "SideView";
}

}  // namespace

void RegisterUIGalleryScene() {
    // The layout names this component, so it has to be registered before the scene is built.
    UIGallery::Register();
    SceneManager::Register("UIGallery", BuildScene);
}

}  // namespace korvane

#include "game/scenes/GMXPlayfieldBuilder.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/playfield/AspectAdjuster.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/EAirbit.h"
#include "game/playfield/EBeatBeam.h"
#include "game/playfield/EFPrismFlash.h"
#include "game/playfield/EFlash.h"
#include "game/playfield/ESqueeze.h"
#include "game/playfield/EffectChip.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/FragmentCube.h"
#include "game/playfield/GMXCameraAspectFitter.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/GMXLoopFloor.h"
#include "game/playfield/GMXNoteAccel.h"
#include "game/playfield/GMXNoteFall.h"
#include "game/playfield/GMXNoteJump.h"
#include "game/playfield/GMXNoteShift.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/playfield/GuideTap.h"
#include "game/playfield/KeyboardTouches.h"
#include "game/playfield/LaserRenderer.h"
#include "game/playfield/LoopFloor.h"
#include "game/playfield/PerformanceOptimizer.h"
#include "game/playfield/SpriteFadeIn.h"
#include "game/playfield/TexX2.h"
#include "game/scenes/PlayfieldSprites.h"
#include "game/session/Game.h"

namespace korvane {

namespace {

// Sorting orders of the blended renderers. The play scene draws its video with a camera of its own
// before the main camera's, so these only order the playfield's pieces among themselves.
struct DrawOrder {
    static constexpr int ground = 0;
    static constexpr int floor = 1;
    static constexpr int floorLines = 2;
    static constexpr int cellBack = 3;
    static constexpr int cell = 4;
    static constexpr int shadow = 5;
    static constexpr int cellHighlight = 6;
    static constexpr int cellRing = 7;
    static constexpr int note = 8;
    static constexpr int noteRing = 9;
    static constexpr int effects = 10;
};

// A note of the kind `name`: its root tagged "Note" with the parts every note draws, tinted with the
// kind's colour.
GameObject* BuildNoteParts(const std::string& name, Transform* parent, Color tint) {
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    static const auto additive = Material::Create(Color::white, BlendMode::Additive);
    GameObject* root = GameObject::Create(name, parent);
    root->tag = "Note";
    auto part = [&](std::string_view partName, std::shared_ptr<Sprite> sprite, Color c,
                    std::shared_ptr<Material> material, int order) {
        GameObject* go = GameObject::Create(std::string(partName), root->transform());
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = std::move(sprite);
        renderer->color = c;
        renderer->material = std::move(material);
        renderer->sortingOrder = order;
    };
    part(GMXNoteTap::shadowName, PlayfieldSprites::Sized(PlayfieldSprites::SoftDisc(), data.noteSize * 1.3f),
         data.shadowColor, nullptr, DrawOrder::shadow);
    part(GMXNoteTap::gridEffect2Name, PlayfieldSprites::Sized(PlayfieldSprites::CellFill(), data.cellSize), tint,
         additive, DrawOrder::cellHighlight);
    part(GMXNoteTap::gridEffectName, PlayfieldSprites::Sized(PlayfieldSprites::GlowRing(), data.cellSize * 0.72f), tint,
         additive, DrawOrder::cellRing);
    part(GMXNoteTap::spriteName, PlayfieldSprites::Sized(PlayfieldSprites::NoteOrb(), data.noteSize), tint, nullptr,
         DrawOrder::note);
    part(GMXNoteTap::effectName, PlayfieldSprites::Sized(PlayfieldSprites::GlowRing(), data.noteSize * 0.95f), tint,
         additive, DrawOrder::noteRing);
    return root;
}

Color TintOf(const std::string& name) {
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    auto color = data.noteColors.find(name);
    return color != data.noteColors.end() ? color->second : Color::white;
}

// The kinds of note the playfield makes, by template name.
template<class T>
void RegisterNote(const std::string& name) {
    Templates::Register(name, [name](Transform* parent) {
        GameObject* root = BuildNoteParts(name, parent, TintOf(name));
        root->AddComponent<T>();
        return root;
    });
}

// A line of the trace template, in world space: `from` is the colour at the tail's end of the path (or
// at the cross point, for the touch guide), `to` the colour at its other end.
void TraceLine(std::string_view name, Transform* parent, float width, Color from, Color to,
               std::shared_ptr<Material> material, int order) {
    GameObject* go = GameObject::Create(std::string(name), parent);
    auto* line = go->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->SetWidth(width);
    line->startColor = from;
    line->endColor = to;
    line->material = std::move(material);
    line->sortingOrder = order;
}

}  // namespace

// The trace: the note's parts riding on the path, the path as a glowing line that fades into the
// distance, its soft shadow on the floor and a bright touch guide on the grid plane.
void GMXPlayfieldBuilder::RegisterTraceTemplate(const std::string& name, std::string_view colorsOf,
                                                const std::function<void(GameObject*)>& addNote) {
    Templates::Register(name, [name, colorsName = std::string(colorsOf), addNote](Transform* parent) {
        const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
        const Color tint = TintOf(colorsName);
        GameObject* root = BuildNoteParts(name, parent, tint);
        // The path is blended, not added, so that it reads over a bright video as well as over the dark
        // floor; the guide glows on the grid plane like the cells' highlights.
        static const auto path = Material::Create(Color::white, BlendMode::Alpha, PlayfieldSprites::GlowBand());
        static const auto glow = Material::Create(Color::white, BlendMode::Additive, PlayfieldSprites::GlowBand());
        static const auto soft = Material::Create(Color::white, BlendMode::Alpha, PlayfieldSprites::SoftBand());
        Color far = tint;
        far.a = 0.35f;
        TraceLine(GMXNoteTrace::lineName, root->transform(), data.noteSize * 0.8f, far, tint, path,
                  DrawOrder::cellHighlight);
        // On the dark floor the path's shadow shows as a dim band of its colour.
        Color shadowNear = Color::Lerp(Color::black, tint, 0.5f);
        shadowNear.a = 0.8f;
        Color shadowFar = shadowNear;
        shadowFar.a = 0.25f;
        TraceLine(GMXNoteTrace::shadowLineName, root->transform(), data.noteSize * 0.9f, shadowFar, shadowNear, soft,
                  DrawOrder::shadow);
        Color guideAhead = Color::white;
        guideAhead.a = 0.45f;
        TraceLine(GMXNoteTrace::touchGuideName, root->transform(), data.noteSize * 0.6f, Color::white, guideAhead, glow,
                  DrawOrder::cellRing);
        addNote(root);
        return root;
    });
}

namespace {

void RegisterEffects() {
    Templates::Register("EFlash", [](Transform* parent) {
        GameObject* go = GameObject::Create("EFlash", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = PlayfieldSprites::StarFlash();
        renderer->color = Color(0.8f, 1, 1, 0.8f);
        renderer->material = Material::Create(Color::white, BlendMode::Additive);
        renderer->sortingOrder = DrawOrder::effects;
        go->AddComponent<EFlash>();
        return go;
    });
    Templates::Register("ESqueeze", [](Transform* parent) {
        GameObject* go = GameObject::Create("ESqueeze", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = PlayfieldSprites::TaperedStreak();
        renderer->material = Material::Create(Color::white, BlendMode::Additive);
        renderer->sortingOrder = DrawOrder::effects;
        go->AddComponent<ESqueeze>();
        return go;
    });
    Templates::Register("EFPrismFlash", [](Transform* parent) {
        GameObject* go = GameObject::Create("EFPrismFlash", parent);
        go->AddComponent<MeshFilter>();
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->material =
            Material::Create(Color(0.55f, 1, 1, 0.9f), BlendMode::Additive, PlayfieldSprites::BandedRing());
        renderer->sortingOrder = DrawOrder::effects;
        go->AddComponent<EFPrismFlash>();
        return go;
    });
    Templates::Register("EAirbit", [](Transform* parent) {
        GameObject* go = GameObject::Create("EAirbit", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = PlayfieldSprites::SoftDisc();
        renderer->material = Material::Create(Color::white, BlendMode::Additive);
        renderer->sortingOrder = DrawOrder::effects;
        go->AddComponent<EAirbit>();
        return go;
    });
    Templates::Register("EffectChip", [](Transform* parent) {
        GameObject* go = GameObject::Create("EffectChip", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = ProceduralSprites::Diamond();
        renderer->sortingOrder = DrawOrder::effects;
        go->AddComponent<EffectChip>();
        return go;
    });
    Templates::Register("FragmentCube", [](Transform* parent) {
        GameObject* go = GameObject::Create("FragmentCube", parent);
        auto mesh = std::make_shared<Mesh>();
        FragmentCube::BuildMesh(*mesh);
        go->AddComponent<MeshFilter>()->mesh = mesh;
        go->AddComponent<MeshRenderer>()->material = Material::Create(Color(0.8f, 0.95f, 1, 0.85f), BlendMode::Alpha);
        go->AddComponent<FragmentCube>();
        return go;
    });
    // A sparkle of the user interface (a new record): 24 canvas units across at scale 1.
    Templates::Register("TexX2", [](Transform* parent) {
        GameObject* go = GameObject::CreateWith<RectTransform>("TexX2", parent);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->SetSizeDelta({24, 24});
        auto* image = go->AddComponent<Image>();
        image->sprite = PlayfieldSprites::StarFlash();
        image->color = Color(1, 0.93f, 0.55f, 1);
        image->raycastTarget = false;
        go->AddComponent<TexX2>();
        return go;
    });
}

Camera* BuildCamera(const PlayGMXSceneData& data, CameraUtil*& rig) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    const PlayGMXSceneData::Grid& start = data.grids[0];
    go->transform()->SetPositionAndRotation({start.cameraPosition.x, start.cameraPosition.y, data.rate9_19Z},
                                            Quaternion::Euler(start.cameraEuler));
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = data.fieldOfView;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = data.background;
    // Started before the rig, so that the rig takes the fitted distance as its base.
    auto* fitter = go->AddComponent<GMXCameraAspectFitter>();
    fitter->rate3_4Z = data.rate3_4Z;
    fitter->rate9_19Z = data.rate9_19Z;
    auto* adjuster = go->AddComponent<AspectAdjuster>();
    adjuster->aspectWperH_Min = data.aspectMin;
    adjuster->aspectWperH_Max = data.aspectMax;
    rig = go->AddComponent<CameraUtil>();
    return camera;
}

void BuildCells(const PlayGMXSceneData& data, GMXNotes& notes) {
    GameObject* root = GameObject::Create("GMXGrid");
    const auto frame = PlayfieldSprites::Sized(PlayfieldSprites::CellFrame(), data.cellSize);
    const auto glow = PlayfieldSprites::Sized(PlayfieldSprites::SoftDisc(), data.cellSize * 1.8f);
    const auto back = PlayfieldSprites::Sized(PlayfieldSprites::CellFill(), data.cellSize * 0.92f);
    const auto additive = Material::Create(Color::white, BlendMode::Additive);
    for (int i = 0; i < GMXNotes::gmxGridCount; ++i) {
        GameObject* cell = GameObject::Create("Cell" + std::to_string(i), root->transform());
        cell->transform()->SetPosition(data.grids[0].cells[static_cast<size_t>(i)]);
        auto add = [&](const char* name, std::shared_ptr<Sprite> sprite, Color c, std::shared_ptr<Material> material,
                       int order) {
            GameObject* go = GameObject::Create(name, cell->transform());
            auto* renderer = go->AddComponent<SpriteRenderer>();
            renderer->sprite = sprite;
            renderer->color = c;
            renderer->material = material;
            renderer->sortingOrder = order;
            go->AddComponent<SpriteFadeIn>();
        };
        // A dark backing keeps the cell readable over a bright video.
        add("CellBack", back, Color(0, 0.02f, 0.08f, 0.45f), nullptr, DrawOrder::cellBack);
        add("CellGlow", glow, data.cellGlowColor, additive, DrawOrder::cellBack);
        add("CellFrame", frame, data.cellColor, additive, DrawOrder::cell);
        notes.gmxGrid[static_cast<size_t>(i)] = cell->transform();
    }
}

void BuildLayouts(const PlayGMXSceneData& data, GMXNotes& notes) {
    // Shown only by the grid editor while a shape is being chosen.
    GameObject* layouts = GameObject::Create("GMXGridBases");
    GameObject* placements = GameObject::Create("GMXCameraBases");
    const auto marker = PlayfieldSprites::Sized(PlayfieldSprites::CellFrame(), data.cellSize * 0.8f);
    for (int type = 0; type < GMXNotes::gmxGridCount; ++type) {
        const PlayGMXSceneData::Grid& grid = data.grids[static_cast<size_t>(type)];
        GameObject* layout = GameObject::Create(grid.name, layouts->transform());
        for (int i = 0; i < GMXNotes::gmxGridCount; ++i) {
            GameObject* at = GameObject::Create(std::to_string(i), layout->transform());
            at->transform()->SetPosition(grid.cells[static_cast<size_t>(i)]);
            at->transform()->SetEulerAngles({0, 0, 45});
            auto* renderer = at->AddComponent<SpriteRenderer>();
            renderer->sprite = marker;
            renderer->color = Color(1, 1, 1, 0.5f);
        }
        layout->SetActive(false);
        notes.gmxGridBases[static_cast<size_t>(type)] = layout;

        GameObject* placement = GameObject::Create(grid.name, placements->transform());
        placement->transform()->SetPositionAndRotation({grid.cameraPosition.x, grid.cameraPosition.y, data.rate9_19Z},
                                                       Quaternion::Euler(grid.cameraEuler));
        notes.gmxCameraBases[static_cast<size_t>(type)] = placement->transform();
    }
}

LineRenderer* Line(const char* name, Transform* parent, Vector3 from, Vector3 to, Color near, Color far, float width) {
    GameObject* go = GameObject::Create(name, parent);
    auto* line = go->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    const Vector3 points[2] = {from, to};
    line->SetPositions(points);
    line->SetWidth(width);
    line->startColor = near;
    line->endColor = far;
    line->material = Material::Create(Color::white, BlendMode::Additive);
    line->sortingOrder = DrawOrder::floorLines;
    return line;
}

void BuildFloor(const PlayGMXSceneData& data, GMXNotes& notes) {
    GameObject* floor = GameObject::Create("GMXFloor");
    floor->transform()->SetPosition({0, data.floorY, 0});
    notes.gmxFloor = floor->transform();

    // A dark sheet under the lanes keeps the notes readable over any video.
    GameObject* sheet = GameObject::Create("FloorSheet", floor->transform());
    sheet->transform()->SetLocalPosition({0, -0.05f, (data.floorNear + data.floorFar) * 0.5f});
    sheet->transform()->SetEulerAngles({90, 0, 0});
    sheet->transform()->SetLocalScale({40, data.floorFar - data.floorNear, 1});
    auto* sheetRenderer = sheet->AddComponent<SpriteRenderer>();
    sheetRenderer->color = Color(0.01f, 0.02f, 0.06f, 0.72f);
    sheetRenderer->sprite = Sprite::Create(ProceduralSprites::Square()->texture, {}, {0.5f, 0.5f}, 16);
    sheetRenderer->sortingOrder = DrawOrder::floor;

    Color nearColor = data.floorLineColor;
    Color farColor = nearColor;
    farColor.a = 0;
    for (float x : data.floorLaneX)
        Line("FloorLane", floor->transform(), {x, 0, data.floorNear}, {x, 0, data.floorFar}, nearColor, farColor,
             data.floorLineWidth);

    // Cross lines that flow toward the camera with the notes.
    GameObject* loop = GameObject::Create("GMXLoopFloor", floor->transform());
    auto* loopFloor = loop->AddComponent<GMXLoopFloor>();
    loopFloor->gmxNotes = &notes;
    loopFloor->oneSize = data.floorOneSize;
    const float halfWidth = data.floorLaneX.empty() ? 12.5f : data.floorLaneX.back();
    Color cross = data.floorLineColor;
    cross.a *= 0.55f;
    for (float z = data.floorNear - 100; z <= data.floorFar - 100; z += data.floorOneSize) {
        Color c = cross;
        // Dimmer with distance, as the lanes.
        c.a *= Mathf::Clamp01(1 - (z + 100 - data.floorNear) / (data.floorFar - data.floorNear));
        Line("FloorCross", loop->transform(), {-halfWidth, 0, z}, {halfWidth, 0, z}, c, c, data.floorLineWidth * 0.8f);
    }
}

GMXGround* BuildGround(const PlayGMXSceneData& data) {
    GameObject* go = GameObject::Create("GMXGround");
    go->transform()->SetPosition(data.groundPosition);
    go->transform()->SetLocalScale(data.groundScale);
    go->AddComponent<MeshFilter>();
    auto* renderer = go->AddComponent<MeshRenderer>();
    // The ground tints what lies behind it: its colours are added through a faint haze.
    renderer->material = Material::Create(GMXGround::colors[0], BlendMode::Additive, PlayfieldSprites::Haze()->texture);
    renderer->sortingOrder = DrawOrder::ground;
    return go->AddComponent<GMXGround>();
}

// The beams under the ground and the dust in the play's space, each group switched off on a machine
// too slow for them. The beams' space is the ground's, rescaled to `beamUnit` world units, so that they
// pulse with it; the dust follows the camera base.
void BuildBeams(const PlayGMXSceneData& data, GMXGround& ground) {
    GameObject* go = GameObject::Create("EBeatBeam", ground.transform());
    const Vector3 unit = Vector3::one * data.beamUnit;
    go->transform()->SetLocalScale(
        {unit.x / data.groundScale.x, unit.y / data.groundScale.y, unit.z / data.groundScale.z});
    // In front of the ground's rim, so that the pyramid's haze does not cover them.
    go->transform()->SetLocalPosition({0, 0, -0.6f});
    go->AddComponent<PerformanceOptimizer>();
    auto* beams = go->AddComponent<EBeatBeam>();
    const auto glow = PlayfieldSprites::GlowBand();
    for (size_t i = 0; i < data.beamColors.size() * 2; ++i) {
        GameObject* beam = GameObject::Create("Beam" + std::to_string(i), go->transform());
        auto* line = beam->AddComponent<LineRenderer>();
        line->useWorldSpace = false;
        const Vector3 ends[2] = {{0, -data.beamHalfLength, 0}, {0, data.beamHalfLength, 0}};
        line->SetPositions(ends);
        // The line's width is in world units, the band LaserRenderer makes of it in the beams' space:
        // a hairline core in a glow `beamUnit` times as wide.
        line->SetWidth(data.beamWidth);
        line->material = Material::Create(Color::white, BlendMode::Additive, glow);
        line->sortingOrder = DrawOrder::ground;
        auto* band = beam->AddComponent<MeshRenderer>();
        band->material = Material::Create(Color::white, BlendMode::Additive, PlayfieldSprites::SoftBand());
        band->sortingOrder = DrawOrder::ground;
        beam->AddComponent<LaserRenderer>();
        beams->beams.push_back(beam->transform());
    }
    beams->colors = data.beamColors;

    GameObject* dust = GameObject::Create("Airbits");
    dust->AddComponent<LoopFloor>()->oneSize = data.floorOneSize;
    dust->AddComponent<PerformanceOptimizer>();
    beams->airbitRoot = dust->transform();
}

// The in-play HUD on a canvas of its own; the scene adds its session HUD to the same canvas.
void BuildHud(GMXPlayfieldBuilder::Objects& objects) {
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("PlayHUD");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 1;
    // Laid out for a phone held upright: a landscape window keeps it whole, at the window's height.
    canvas->scaleMode = CanvasScaleMode::Expand;
    GameObject* hud = Layouts::Instantiate(GMXPlayfieldBuilder::hudLayout, canvasObject->transform());
    objects.hud = canvas;
    objects.playfieldHud = hud->GetComponent<LayoutRoot>();
}

}  // namespace

void GMXPlayfieldBuilder::RegisterTemplates() {
    RegisterNote<GMXNoteTap>("GMXNoteTap");
    RegisterNote<GMXNoteTap>("GMXNoteTapFast");
    RegisterNote<GMXNoteTap>("GMXNoteTapSlow");
    RegisterNote<GMXNoteTap>("GMXNoteTapSerial");
    RegisterNote<GMXNoteAccel>("GMXNoteAccel");
    RegisterNote<GMXNoteFall>("GMXNoteFall");
    RegisterNote<GMXNoteJump>("GMXNoteJump");
    RegisterNote<GMXNoteShift>("GMXNoteShift");
    RegisterTraceTemplate("GMXNoteTrace", "GMXNoteTrace", [](GameObject* root) { root->AddComponent<GMXNoteTrace>(); });
    RegisterEffects();
}

GMXPlayfieldBuilder::Objects GMXPlayfieldBuilder::Build(const std::function<GMXNotes*(GameObject*)>& addPlayfield) {
    const PlayGMXSceneData& data = PlayGMXSceneData::Loaded();
    // As if loaded in one piece: every object wakes once the controllers know their layouts.
    Runtime::AwakeBatch batch;
    Objects objects;
    // The camera rig first: its Start takes the camera's built pose, and the Game's Start, which
    // starts the play, then puts it where the level's starting grid wants it.
    objects.camera = BuildCamera(data, objects.cameraUtil);
    objects.game = GameObject::Create("Game")->AddComponent<Game>();

    GameObject* playfield = GameObject::Create("GMXNotes");
    objects.gmxNotes = addPlayfield ? addPlayfield(playfield) : playfield->AddComponent<GMXNotes>();
    objects.evalText = playfield->AddComponent<EvalText>();
    GMXNotes& notes = *objects.gmxNotes;
    notes.crazyGrid = playfield->AddComponent<CrazyGrid>();
    notes.crazyCam = playfield->AddComponent<CrazyCam>();
    objects.keyboard = playfield->AddComponent<KeyboardTouches>();
    objects.keyboard->gmxNotes = &notes;

    BuildCells(data, notes);
    BuildLayouts(data, notes);
    BuildFloor(data, notes);
    objects.ground = BuildGround(data);
    notes.gmxGround = objects.ground;
    BuildBeams(data, *objects.ground);
    BuildHud(objects);

    objects.evalText->hud = objects.playfieldHud;
    objects.game->huds.push_back(objects.playfieldHud);
    objects.game->gameNotes = &notes;
    batch.Close();
    return objects;
}

}  // namespace korvane

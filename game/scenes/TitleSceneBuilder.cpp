#include "game/scenes/TitleSceneBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/VideoLibrary.h"
#include "game/scenes/PlayfieldSprites.h"
#include "game/services/MessagePanel.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/TitleScene.h"
#include "game/services/Util.h"
#include "game/session/PlayGameScene.h"
#include "game/session/PlaySetup.h"

namespace korvane {

namespace {

constexpr int gridColumns = 4;
constexpr int gridRows = 3;
constexpr float cellPitch = 1.25f;  // world units between cell centres
constexpr float noteFarZ = 28.0f;   // where a note appears, ahead of the grid
constexpr float noteSpeed = 7.0f;   // world units per second towards the grid

Vector3 CellPosition(int column, int row) {
    return {(static_cast<float>(column) - 1.5f) * cellPitch, (static_cast<float>(row) - 1.0f) * cellPitch, 0};
}

// Notes in the play's colours flying into the grid's cells, one after another in a steady rhythm,
// each flashing its cell as it arrives. The order of cells and colours is a fixed pattern, so the
// backdrop looks the same on every start.
class TitleBackdrop : public Behaviour {
public:
    struct FlyingNote {
        SpriteRenderer* orb = nullptr;
        int cell = 0;
        float startSec = 0;
    };
    std::vector<SpriteRenderer*> cells;
    std::vector<SpriteRenderer*> flashes;
    std::vector<FlyingNote> notes;
    float beatSec = 0.5f;

    void Update() override {
        // Real time: a menu moves on whatever the game's time scale was left at.
        const float now = Time::unscaledTime();
        const float travelSec = noteFarZ / noteSpeed;
        for (FlyingNote& n : notes) {
            float age = now - n.startSec;
            while (age > travelSec) {
                // Arrived: flash the cell and come back on a later beat, on the pattern's next cell.
                flashes[static_cast<size_t>(n.cell)]->color.a = 1.0f;
                n.startSec += beatSec * static_cast<float>(notes.size());
                n.cell = (n.cell * 5 + 7) % (gridColumns * gridRows);
                age = now - n.startSec;
            }
            const float z = noteFarZ - noteSpeed * std::max(age, 0.0f);
            Vector3 at = CellPosition(n.cell % gridColumns, n.cell / gridColumns);
            at.z = z;
            n.orb->transform()->SetPosition(at);
            // Fade in from the distance.
            n.orb->color.a = age < 0 ? 0.0f : std::clamp((noteFarZ - z) / 8.0f, 0.0f, 1.0f);
        }
        for (SpriteRenderer* flash : flashes)
            flash->color.a = std::max(0.0f, flash->color.a - Time::unscaledDeltaTime() * 2.5f);
        // The grid breathes gently.
        const float pulse = 0.55f + 0.15f * std::sin(now * 3.1415927f / beatSec / 2.0f);
        for (SpriteRenderer* cell : cells) cell->color.a = pulse;
    }
};

SpriteRenderer* Sprite3D(const char* name, std::shared_ptr<Sprite> sprite, Vector3 at, float size, Color color,
                         bool additive) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({size, size, 1});
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->color = color;
    if (additive) renderer->material = Material::Create(Color::white, BlendMode::Additive);
    return renderer;
}

void BuildBackdrop() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    // Behind the grid, as in a play: the notes come out of the distance straight at the player.
    cameraObject->transform()->SetPosition({0, 1.0f, -11.5f});
    cameraObject->transform()->LookAt({0, 0.05f, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.02f, 0.03f, 0.08f, 1);
    camera->fieldOfView = 60;

    auto* backdrop = GameObject::Create("TitleBackdrop")->AddComponent<TitleBackdrop>();
    Sprite3D("Haze", PlayfieldSprites::Haze(), {0, 0.5f, 14}, 26, Color(0.2f, 0.35f, 1.0f, 0.8f), true);
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const Vector3 at = CellPosition(column, row);
            backdrop->cells.push_back(
                Sprite3D("Cell", PlayfieldSprites::CellFrame(), at, 1.05f, Color(0.35f, 0.75f, 1.0f, 0.6f), true));
            SpriteRenderer* flash =
                Sprite3D("CellFlash", PlayfieldSprites::CellFill(), at, 1.05f, Color(0.45f, 0.95f, 1.0f, 0), true);
            backdrop->flashes.push_back(flash);
        }
    }
    const Color colours[] = {{1.0f, 0.35f, 0.6f, 1}, {0.3f, 0.85f, 1.0f, 1}, {1.0f, 0.8f, 0.3f, 1}};
    constexpr int noteCount = 8;
    for (int i = 0; i < noteCount; ++i) {
        TitleBackdrop::FlyingNote note;
        note.orb = Sprite3D("Note", PlayfieldSprites::NoteOrb(), {0, 0, noteFarZ}, 0.8f, colours[i % 3], true);
        note.cell = (i * 5 + 3) % (gridColumns * gridRows);
        // Staggered so that the first notes are already on their way when the title appears.
        note.startSec =
            Time::unscaledTime() + (static_cast<float>(i) - static_cast<float>(noteCount) * 0.5f) * backdrop->beatSec;
        backdrop->notes.push_back(note);
    }
}

}  // namespace

void TitleSceneBuilder::Register() {
    TitleScene::Register();
    SceneManager::Register(std::string(sceneName), [] { Build(); });
}

void TitleSceneBuilder::Build() {
    BuildBackdrop();

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");  // the dialogs' root too
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 1;
    // Laid out for a phone held upright, like the play's panels: a landscape window shows it whole.
    canvas->scaleMode = CanvasScaleMode::Expand;
    Layouts::Instantiate(TitleScene::layout, canvasObject->transform());
    // The run's remote configuration, version check and news start here, on the first scene of a
    // run; a title shown again later brings a second manager, which removes itself.
    Layouts::Instantiate(RemoteConfigManager::layout, nullptr);

    TitleScene::play = [] { Play(); };
}

// The hub, where a video is found and a play starts; without a hub in this build, the first demo.
void TitleSceneBuilder::Play() {
    if (SceneManager::IsRegistered(SearchWebScene::sceneName)) {
        SearchWebScene::Load(false, Game::Mode::None);
        return;
    }
    (void)StartFirstDemo();
}

namespace {
void ShowStartFailure(const std::string& reason) {
    Util::LogError("the demo play cannot start: " + reason);
    MessagePanel::CreateOneAction(Util::JpEn("エラー", "ERROR"), reason, "OK", nullptr);
}
}  // namespace

bool TitleSceneBuilder::StartFirstDemo() {
    const std::vector<VideoLibrary::BundledVideo> demos = VideoLibrary::Bundled();
    if (demos.empty()) {
        ShowStartFailure("there is no bundled demo video (" + VideoLibrary::BundledFolder() + ")");
        return false;
    }
    PlaySelection selection;
    selection.vid = demos.front().id;
    selection.title = demos.front().title;
    selection.sec = demos.front().lengthSec;
    selection.mode = Game::Mode::AutoGenerate;
    const int level = EJSaveData::GetInt(SaveKey::gameLevel, 0);
    selection.level = level >= 0 && level < static_cast<int>(Game::Level::Total) ? static_cast<Game::Level>(level)
                                                                                 : Game::Level::Easy;
    selection.directTap = EJSaveData::GetInt(SaveKey::gameDirectTap, 0) != 0;
    const PlaySetup::Result setup = PlaySetup::WriteSession(selection);
    if (!setup.ok) {
        ShowStartFailure(setup.error);
        return false;
    }
    PlayGameScene::Load();
    return true;
}

}  // namespace korvane

#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

class GameNotes;
class GMXNotes;

// One drawn piece of a note (the body, a ring, the cell highlight, the shadow): the sprite renderer
// of a child object of the note, shown or hidden, tinted with its colour.
class NoteSprite {
public:
    void Bind(SpriteRenderer* renderer) { renderer_ = renderer; }
    bool bound() const { return renderer_ != nullptr; }
    SpriteRenderer* renderer() const { return renderer_; }
    Transform* transform() const { return renderer_->transform(); }
    bool visible() const { return renderer_->enabled(); }
    void SetVisible(bool visible) {
        if (renderer_->enabled() != visible) renderer_->SetEnabled(visible);
    }
    Color color() const { return renderer_->color; }
    void SetColor(Color c) { renderer_->color = c; }
    void SetAlpha(float a) { renderer_->color.a = a; }
    // Uniform local scale.
    void SetScale(float s) { transform()->SetLocalScale({s, s, s}); }
    float scale() const { return transform()->localScale().x; }

private:
    SpriteRenderer* renderer_ = nullptr;
};

// A note on the grid. The playfield makes it 1.5 s before its time; it flies along -z toward its cell
// with an approach ring and a cell highlight, is judged on the time error of the player's press,
// reports the evaluation, bursts, fades and removes itself. The motion variants replace only the
// position step.
class GMXNoteTap : public Behaviour {
public:
    static constexpr float touchableTime = 0.16666667f;  // half the judging window, seconds
    static constexpr float touchableSize = 3.3333333f;   // lane pitch, world units
    static constexpr float touchableSizeR = 2.5f;        // direct-tap touch radius, world units
    static constexpr float gridStartSec = -1.0f;         // the cell highlight shows from here
    static constexpr float ringStartSec = -0.6f;         // the approach rings show from here

    // The names of the template's child objects.
    static constexpr std::string_view spriteName = "Sprite";
    static constexpr std::string_view effectName = "Effect";
    static constexpr std::string_view gridEffectName = "GridEffect";
    static constexpr std::string_view gridEffect2Name = "GridEffect2";
    static constexpr std::string_view shadowName = "Shadow";

    NoteSprite sprite;       // the note body
    NoteSprite effect;       // the approach ring that travels with the note
    NoteSprite gridEffect;   // a second ring that stays on the cell
    NoteSprite gridEffect2;  // the cell highlight
    NoteSprite shadow;       // the shadow on the floor

    GMXNotes* gmxNotes = nullptr;
    Note::Eval eval = Note::Eval::Total;  // Total until judged; set once
    float scoreExtraRate = 1;

    Note::Type type() const { return type_; }
    float noteSec() const { return noteSec_; }
    Transform* gridT() const { return gridT_; }
    Vector2Int ixy() const { return ixy_; }
    float speed() const { return speed_; }
    bool judged() const { return eval != Note::Eval::Total; }

    static GMXNoteTap* Create(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    static GMXNoteTap* CreateFast(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    static GMXNoteTap* CreateSlow(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    static GMXNoteTap* CreateSerial(GMXNotes* gmxNotes, float sec, Vector2Int xy, float speedCo);

    void Init(GMXNotes* gmxNotes, Note::Type typ, float sec, Vector2Int xy, float speedCo);
    // The note's time offset, seconds: negative before its time (positive before it in the recorder,
    // where notes recede from the moment they were recorded).
    float Difference() const;
    void UpdateP(float dt);
    void UpdateSprite(float dt);
    // Tap-anywhere judging.
    virtual bool CheckTap();
    // Judging with the press already decided; true when the note was judged in this call.
    virtual bool CheckGridTap(bool press);
    bool CheckTouchOrPress(bool press, Vector2 wp, float dt) const;
    bool CheckPress(Vector2 wp, float dt) const { return CheckTouchOrPress(true, wp, dt); }
    bool CheckTouch(Vector2 wp, float dt) const { return CheckTouchOrPress(false, wp, dt); }
    // The evaluation of a time error in seconds.
    static Note::Eval Evaluate(float dt);
    static Color EvalColor(Note::Eval eval);
    void ChangeSprite(Note::Eval eval);
    void Beaten(Note::Eval eval);
    void PerfectEffect();
    void BeatEffect(Vector3 p, float size, int smallCount, int bigCount);
    void ContinueDestroyEvaluatedNote();

    // Height of every shadow: the floor's height + 0.2.
    float floorY() const;

    void Awake() override;
    void Start() override { FrameStep(); }
    void Update() override { FrameStep(); }

protected:
    // The position step of the note's motion.
    virtual void UpdatePosition(float dt) { UpdateP(dt); }
    // What every position step does besides moving the note: the shadow under it, the cell effects on
    // the cell.
    void PlaceShadowAndCellEffects(Vector3 notePosition);
    Vector3 CellPosition() const;
    // Once when the note is made and then every frame: position and drawing for now.
    virtual void FrameStep();
    // Whether a note that stands dt from its time has run out and removes itself.
    bool OutOfTime(float dt) const;
    // For notes that move their time along a path (traces): the time the rings close on, and the cell
    // the hit effects go to.
    void SetNoteSec(float sec) { noteSec_ = sec; }
    void SetGridT(Transform* cell) { gridT_ = cell; }
    // Where evaluations go: the session's playfield, or this note's own without a session.
    GameNotes& SessionNotes() const;

    // Instantiates the kind's template and sets the note up on its path before it is first drawn.
    template<class T>
    static T* Make(std::string_view templateName, GMXNotes* notes, float sec, Vector2Int xy, float speedCo) {
        T* note = Templates::Instantiate(templateName)->GetComponent<T>();
        if (!note) throw std::logic_error("the template " + std::string(templateName) + " has no note of its kind");
        note->Init(notes, Note::Type::Tap, sec, xy, speedCo);
        note->FrameStep();
        return note;
    }

private:
    Note::Type type_ = Note::Type::Tap;
    float noteSec_ = 0;
    Transform* gridT_ = nullptr;
    Vector2Int ixy_;
    float speed_ = 0;
};

}  // namespace korvane

/*
 * Carries one note from its creation through flight and judging to its removal. Make instantiates
 * a template, Init ties the note to its cell and speed, and FrameStep then derives position and
 * drawing from one number, the time offset that Difference returns. A press runs from CheckTap
 * through CheckTouchOrPress to CheckGridTap, which sets eval once, reports it and calls Beaten for
 * the burst. From then on UpdateSprite reads eval to fade the note and destroy it.
 */
#include "game/playfield/GMXNoteTap.h"

#include "engine/core/NumberText.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EFPrismFlash.h"
#include "game/playfield/EFlash.h"
#include "game/playfield/ESqueeze.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/session/MultiTouch.h"
#include "game/sheet/Rand.h"

namespace korvane {

namespace {

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

GMXNoteTap* GMXNoteTap::Create(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    return Make<GMXNoteTap>("GMXNoteTap", gmxNotes, sec, xy, 1.0f);
}

GMXNoteTap* GMXNoteTap::CreateFast(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    // The factor changes only how far off the note starts and how fast it flies. It still reaches
    // its cell at sec, so judging is unaffected.
    return Make<GMXNoteTap>("GMXNoteTapFast", gmxNotes, sec, xy, 1.625f);
}

GMXNoteTap* GMXNoteTap::CreateSlow(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    return Make<GMXNoteTap>("GMXNoteTapSlow", gmxNotes, sec, xy, 0.5f);
}

GMXNoteTap* GMXNoteTap::CreateSerial(GMXNotes* gmxNotes, float sec, Vector2Int xy, float speedCo) {
    return Make<GMXNoteTap>("GMXNoteTapSerial", gmxNotes, sec, xy, speedCo);
}

void GMXNoteTap::Awake() {
    auto bind = [this](NoteSprite& part, std::string_view name) { part.Bind(FindChild<SpriteRenderer>(name)); };
    bind(sprite, spriteName);
    bind(effect, effectName);
    bind(gridEffect, gridEffectName);
    bind(gridEffect2, gridEffect2Name);
    bind(shadow, shadowName);
    // The drawing code uses the parts without checking them, so a template with a missing child
    // must fail here.
    if (!sprite.bound() || !effect.bound() || !gridEffect.bound() || !gridEffect2.bound() || !shadow.bound())
        throw std::logic_error("a note template lacks one of its parts");
}

void GMXNoteTap::Init(GMXNotes* notes, Note::Type typ, float sec, Vector2Int xy, float speedCo) {
    gmxNotes = notes;
    type_ = typ;
    noteSec_ = sec;
    gridT_ = notes->GMXGrid(xy.x, xy.y);
    ixy_ = xy;
    speed_ = notes->noteSpeed * speedCo;
    // Level 2 with direct tap gives 0.4 + (2 * 0.2 + 1) = 1.8; auto play then overrides the result
    // with 0.
    scoreExtraRate = (notes->directTap() ? 0.4f : 0.0f) + (static_cast<float>(notes->level()) * 0.2f + 1.0f);
    if (notes->autoPlay()) scoreExtraRate = 0;

    const Vector3 cell = gridT_->position();
    const Quaternion cellRotation = gridT_->rotation();
    const Vector3 cellEuler = gridT_->eulerAngles();
    // Facing the camera like the cell, without the cell's 45 degree roll.
    transform()->SetPositionAndRotation(cell, Quaternion::Euler(cellEuler.x, cellEuler.y, 0));
    effect.SetVisible(false);
    // The children get their world rotations and positions after the note has its own, because
    // moving a parent carries its children along.
    effect.transform()->SetRotation(cellRotation);
    gridEffect.SetVisible(false);
    gridEffect2.SetVisible(false);
    gridEffect.transform()->SetPositionAndRotation(cell, cellRotation);
    gridEffect2.transform()->SetPositionAndRotation(cell, cellRotation);
    shadow.transform()->SetPositionAndRotation({cell.x, floorY(), cell.z}, Quaternion::Euler(90, 0, 0));
}

GameNotes& GMXNoteTap::SessionNotes() const { return Game::I && Game::I->gameNotes ? *Game::I->gameNotes : *gmxNotes; }

float GMXNoteTap::floorY() const { return gmxNotes->gmxFloor->position().y + 0.2f; }

Vector3 GMXNoteTap::CellPosition() const { return gridT_->position(); }

float GMXNoteTap::Difference() const {
    const float dt = Game::Sec() - noteSec_;
    // A note recorded 2 s ago yields -2, so the position step draws it 2 s of travel behind its
    // cell, as if it were still to come.
    return gmxNotes->mode() == Game::Mode::Edit ? -dt : dt;
}

void GMXNoteTap::FrameStep() {
    // Taken once, so that position, drawing and removal in this frame agree on the same time.
    const float dt = Difference();
    UpdatePosition(dt);
    UpdateSprite(dt);
    if (OutOfTime(dt)) Destroy(gameObject());
}

bool GMXNoteTap::OutOfTime(float dt) const {
    if (dt >= -2.5f) return false;
    // The recorder's notes recede and go 2.5 s after they were recorded. In play a note stands that far
    // before its time only after the video was moved back (a continue after a game over); a note still
    // waiting then comes again and is judged.
    return gmxNotes->mode() == Game::Mode::Edit || judged();
}

// Call this after moving the note: the shadow and the cell effects are its children and would
// otherwise be dragged along with it.
void GMXNoteTap::PlaceShadowAndCellEffects(Vector3 notePosition) {
    const Vector3 cell = CellPosition();
    shadow.transform()->SetPosition({notePosition.x, floorY(), notePosition.z});
    gridEffect.transform()->SetPosition(cell);
    gridEffect2.transform()->SetPosition(cell);
}

void GMXNoteTap::UpdateP(float dt) {
    const Vector3 cell = CellPosition();
    // After its time the note goes on toward the camera at half speed.
    const float z = cell.z - (dt > 0 ? dt * 0.5f : dt) * speed_;
    const Vector3 at(cell.x, cell.y, z);
    transform()->SetPosition(at);
    PlaceShadowAndCellEffects(at);
}

void GMXNoteTap::UpdateSprite(float dt) {
    if (dt < gridStartSec) {
        gridEffect2.SetVisible(false);
    } else if (!judged()) {
        // The highlight fades in on a curve: alpha is 0 at dt = -1, 0.75 at -0.5, and 1 from the
        // note's time on.
        const float u = Mathf::Clamp(-dt, 0.0f, 1.0f);
        gridEffect2.SetVisible(true);
        gridEffect2.SetColor(WithAlpha(effect.color(), 1 - u * u));
    }
    if (dt < ringStartSec) {
        effect.SetVisible(false);
        gridEffect.SetVisible(false);
        return;
    }
    if (!judged()) {
        // Both rings close on the note exactly at its time.
        const float t = Mathf::Clamp01(dt / -0.6f);
        effect.SetVisible(true);
        // At dt = -0.3 t is 0.5: the ring has scale 2.5 and alpha 0.75. After the note's time t
        // stays 0, so an unjudged note keeps rings of scale 1.
        effect.SetScale(3 * t + 1);
        effect.SetAlpha(1 - t * t);
        gridEffect.SetVisible(true);
        gridEffect.SetScale(3 * t + 1);
        gridEffect.SetColor(WithAlpha(effect.color(), 1 - t * t));
        return;
    }
    float a;
    // The fade runs on the note's time, not on the time of the press: after an early hit it waits
    // until dt passes 0, and a hit at 0.1 s begins a third of the way in. A miss is gone at 1 s, a
    // hit at 0.3 s.
    if (eval == Note::Eval::Miss) {
        a = Mathf::Clamp01(dt);
        sprite.SetAlpha(1 - a);
        effect.SetScale(3 * a + 1);
    } else {
        a = Mathf::Clamp01(dt / 0.3f);
        sprite.SetScale(a + 1);
        effect.SetScale(3 * a + 1);
        sprite.SetColor(WithAlpha(effect.color(), 1 - a));
        effect.SetAlpha(1 - a);
    }
    gridEffect.SetScale(a + 1);
    gridEffect.SetColor(WithAlpha(effect.color(), 1 - a * a));
    if (a >= 1) Destroy(gameObject());
}

bool GMXNoteTap::CheckTap() {
    const float dt = Difference();
    const Vector3 cell = CellPosition();
    // The touch is compared with the cell, not with the flying note, so the target stands still
    // for the player.
    return CheckGridTap(CheckTouchOrPress(true, {cell.x, cell.y}, dt));
}

bool GMXNoteTap::CheckTouchOrPress(bool press, Vector2 wp, float dt) const {
    // Auto play presses at most half a frame early.
    if (gmxNotes->autoPlay()) return dt >= -0.008333334f;
    // Without direct tap the huge radius lets a touch anywhere on the playfield count.
    return MultiTouch::Check(press, Vector3(wp.x, wp.y, 0), gmxNotes->directTap() ? touchableSizeR : 999.0f);
}

bool GMXNoteTap::CheckGridTap(bool press) {
    // Keeps a note from being judged and reported twice, since it lives on while it fades.
    if (judged()) return false;
    const float d = Difference();
    // Needs no press: the first call after the window closes makes the note a miss. A press before
    // the window falls through to the last branch and leaves the note waiting.
    if (d > touchableTime) {
        eval = Note::Eval::Miss;
    } else if (d >= -touchableTime && press) {
        // A press counts from the middle of the frame in which it arrived.
        const float offset = d - Time::deltaTime() * 0.5f;
        // With a frame of 1/60 s, d = 0.035 becomes 0.0267 and is still Perfect; without the shift
        // it would be Great.
        eval = Evaluate(offset);
        if (!gmxNotes->autoPlay()) SessionNotes().ReportPressOffset(offset, eval);
    } else {
        return false;
    }
    SessionNotes().SetEvaluation(eval, scoreExtraRate);
    Beaten(eval);
    return true;
}

Note::Eval GMXNoteTap::Evaluate(float dt) {
    Debug::Log("Eval dtframe=" + NumberText::FormatFixed(dt * 60.0f, 1));
    // Squares compare early and late errors alike. An error of -0.05 s, 3 frames early, is Great.
    const float sq = dt * dt;
    if (sq <= 0.029166667f * 0.029166667f) return Note::Eval::Perfect;  // 1.75 frames
    if (sq <= 0.083333336f * 0.083333336f) return Note::Eval::Great;    // 5 frames
    if (sq <= 0.16666667f * 0.16666667f) return Note::Eval::Good;       // 10 frames
    return Note::Eval::Miss;
}

Color GMXNoteTap::EvalColor(Note::Eval eval) {
    switch (eval) {
        case Note::Eval::Miss: return {1, 0, 0, 1};
        case Note::Eval::Good: return {1, 0.92156863f, 0.015686275f, 1};
        case Note::Eval::Great: return {1, 0.4f, 1, 1};
        case Note::Eval::Perfect: return {0, 1, 1, 1};
        case Note::Eval::Total: break;
    }
    return Color::white;
}

void GMXNoteTap::ChangeSprite(Note::Eval e) {
    const Color c = EvalColor(e);
    sprite.SetColor(c);
    effect.SetColor(c);
    gridEffect.SetColor(c);
}

void GMXNoteTap::Beaten(Note::Eval e) {
    // Comes first because BeatEffect takes the colour of its pieces from the sprite.
    ChangeSprite(e);
    if (e != Note::Eval::Miss) {
        BeatEffect(CellPosition(), 4, 8, 4);
        if (gmxNotes->gmxGround) gmxNotes->gmxGround->SetBoomM();
        if (e == Note::Eval::Perfect) PerfectEffect();
    }
    // UpdateSprite shows the highlight only for unjudged notes, so it stays hidden from here on.
    gridEffect2.SetVisible(false);
}

void GMXNoteTap::BeatEffect(Vector3 p, float size, int smallCount, int bigCount) {
    EFlash::Create(p, size * 1.5f, 1.25f, 1, Color(0.8f, 1, 1, 0.8f));
    // The shared generator: effects never draw from the seeded ones.
    auto squeeze = [&](float speedZ, float scale) {
        const float r = Rand::FU();
        const float a = Rand::FS();
        const float b = Rand::FS();
        const float c = Rand::FU();
        // A larger r gives more sideways motion and less along z: 0.25 leaves factors of 0.05 and
        // 0.75.
        const Vector3 v(a * r * 0.2f, r * 0.2f * b, (1 - r) * speedZ * c);
        ESqueeze::Create(p, Vector3::zero, v, Vector3(size * scale, size * scale, 0), sprite.color());
    };
    for (int i = 0; i < smallCount; ++i) squeeze(-1.25f, 0.05f);
    for (int i = 0; i < bigCount; ++i) squeeze(-1.0f, 0.15f);
}

void GMXNoteTap::PerfectEffect() {
    Vector3 forward = Vector3::forward;
    if (CameraUtil::main) forward = CameraUtil::main->transform()->forward();
    // Two units back along the view direction puts the flash between the camera and the cell;
    // without a main camera +z serves as that direction.
    EFPrismFlash::Create(CellPosition() - forward * 2.0f, 0.75f, 1.75f);
}

void GMXNoteTap::ContinueDestroyEvaluatedNote() {
    // Removes a judged note at once instead of letting its fade finish; one still waiting stays
    // and can be judged.
    if (judged()) Destroy(gameObject());
}

}  // namespace korvane

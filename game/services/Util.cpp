/*
 * Gathers thin static wrappers over the engine: language choice, logging, video times, delayed
 * calls, small text tests and single-coordinate access to transforms. The coordinate setters all
 * go through SetComponent, which rewrites a whole vector with one component changed. Delay starts
 * DelayRoutine as a coroutine of the given behaviour. No state is kept here, so the calls need no
 * set-up or order among themselves.
 */
#include "game/services/Util.h"

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Transform.h"
#include "engine/video/VideoPlayer.h"

namespace korvane {

using engine::Transform;
using engine::Vector3;

namespace {

// Sets one component of a vector read and written through a pair of transform accessors.
template<class Get, class Set>
void SetComponent(Transform* t, Get get, Set set, float Vector3::*component, float value) {
    // The accessors deal in whole vectors, so the other two components are read first and written
    // back unchanged: setting y to 5 on (1, 2, 3) writes (1, 5, 3).
    Vector3 v = (t->*get)();
    v.*component = value;
    (t->*set)(v);
}

}  // namespace

// Returns a reference to one of its arguments, not a copy. If a temporary string is passed, the
// result must be used or copied within the same expression.
const std::string& Util::JpEn(const std::string& jp, const std::string& en) { return IsJapanese() ? jp : en; }

bool Util::IsJapanese() { return engine::Application::IsJapanese(); }

float Util::Time(const engine::VideoPlayer* vp) { return vp ? (float)vp->time() : 0.0f; }
float Util::TotalTime(const engine::VideoPlayer* vp) { return vp ? (float)vp->length() : 0.0f; }

void Util::Log(std::string_view text) { engine::Debug::Log(text); }
void Util::LogWarning(std::string_view text) { engine::Debug::LogWarning(text); }
void Util::LogError(std::string_view text) { engine::Debug::LogError(text); }

engine::CoroutineId Util::Delay(engine::Behaviour* owner, float seconds, std::function<void()> action) {
    // The owner is dereferenced at once, so it must not be null; the returned id is that of the
    // started coroutine.
    return owner->StartCoroutine(DelayRoutine(seconds, std::move(action)));
}

// Both parameters are taken by value because the coroutine outlives the call to Delay: its frame
// has to hold its own `action` across the wait, where a reference would dangle.
engine::Coroutine Util::DelayRoutine(float seconds, std::function<void()> action) {
    co_await engine::WaitForSecondsRealtime(seconds);
    // An empty function would throw std::bad_function_call here, after the wait and not at the
    // call to Delay.
    action();
}

bool Util::IsNullWS(std::string_view text) { return engine::TextUtil::IsNullOrWhiteSpace(text); }

// Other entities stay encoded: "a &amp; b &lt; c" becomes "a & b &lt; c".
std::string Util::HtmlDecode(std::string_view text) { return engine::TextUtil::Replace(text, "&amp;", "&"); }

float Util::PosX(const Transform* t) { return t->position().x; }
float Util::PosY(const Transform* t) { return t->position().y; }
float Util::PosZ(const Transform* t) { return t->position().z; }
void Util::SetPosX(Transform* t, float x) {
    SetComponent(t, &Transform::position, &Transform::SetPosition, &Vector3::x, x);
}
void Util::SetPosY(Transform* t, float y) {
    SetComponent(t, &Transform::position, &Transform::SetPosition, &Vector3::y, y);
}
void Util::SetPosZ(Transform* t, float z) {
    SetComponent(t, &Transform::position, &Transform::SetPosition, &Vector3::z, z);
}

float Util::LocalPosX(const Transform* t) { return t->localPosition().x; }
float Util::LocalPosY(const Transform* t) { return t->localPosition().y; }
float Util::LocalPosZ(const Transform* t) { return t->localPosition().z; }
void Util::SetLocalPosX(Transform* t, float x) {
    SetComponent(t, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::x, x);
}
void Util::SetLocalPosY(Transform* t, float y) {
    SetComponent(t, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::y, y);
}
void Util::SetLocalPosZ(Transform* t, float z) {
    SetComponent(t, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::z, z);
}

float Util::ScaleX(const Transform* t) { return t->localScale().x; }
float Util::ScaleY(const Transform* t) { return t->localScale().y; }
float Util::ScaleZ(const Transform* t) { return t->localScale().z; }
void Util::SetScaleX(Transform* t, float x) {
    SetComponent(t, &Transform::localScale, &Transform::SetLocalScale, &Vector3::x, x);
}
void Util::SetScaleY(Transform* t, float y) {
    SetComponent(t, &Transform::localScale, &Transform::SetLocalScale, &Vector3::y, y);
}
void Util::SetScaleZ(Transform* t, float z) {
    SetComponent(t, &Transform::localScale, &Transform::SetLocalScale, &Vector3::z, z);
}

}  // namespace korvane

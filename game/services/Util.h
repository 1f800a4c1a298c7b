#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"
#include "engine/math/Vector3.h"

namespace engine {
class Behaviour;
class Transform;
class VideoPlayer;
}  // namespace engine

namespace korvane {

// Small helpers every screen uses.
class Util {
public:
    static constexpr int dotW = 960;  // the layout's design size
    static constexpr int dotH = 540;
    static constexpr int fps = 60;

    // The Japanese text on a Japanese device, the English text on every other.
    static const std::string& JpEn(const std::string& jp, const std::string& en);
    static bool IsJapanese();

    // Debug log lines; they have no effect in a release build.
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    // Runs `action` once after `seconds` of real time (neither slowed nor stopped by the time
    // scale), as a coroutine of `owner`: it does not run if the owner's object is destroyed or
    // deactivated first.
    static engine::CoroutineId Delay(engine::Behaviour* owner, float seconds, std::function<void()> action);

    // string.IsNullOrWhiteSpace and its negation.
    static bool IsNullWS(std::string_view text);
    static bool IsNotNullWS(std::string_view text) { return !IsNullWS(text); }
    // Replaces every "&amp;" with "&" and nothing else.
    static std::string HtmlDecode(std::string_view text);

    // A video player's current time and length, as floats (seconds); 0 without a player.
    static float Time(const engine::VideoPlayer* vp);
    static float TotalTime(const engine::VideoPlayer* vp);

    // One coordinate of a transform's world position, local position or local scale.
    static float PosX(const engine::Transform* t);
    static float PosY(const engine::Transform* t);
    static float PosZ(const engine::Transform* t);
    static void SetPosX(engine::Transform* t, float x);
    static void SetPosY(engine::Transform* t, float y);
    static void SetPosZ(engine::Transform* t, float z);
    static float LocalPosX(const engine::Transform* t);
    static float LocalPosY(const engine::Transform* t);
    static float LocalPosZ(const engine::Transform* t);
    static void SetLocalPosX(engine::Transform* t, float x);
    static void SetLocalPosY(engine::Transform* t, float y);
    static void SetLocalPosZ(engine::Transform* t, float z);
    static float ScaleX(const engine::Transform* t);
    static float ScaleY(const engine::Transform* t);
    static float ScaleZ(const engine::Transform* t);
    static void SetScaleX(engine::Transform* t, float x);
    static void SetScaleY(engine::Transform* t, float y);
    static void SetScaleZ(engine::Transform* t, float z);

private:
    static engine::Coroutine DelayRoutine(float seconds, std::function<void()> action);
};

}  // namespace korvane

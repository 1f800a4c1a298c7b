/*
 * Stands in for the video side of a play, so that a test can set the state the clock sees and
 * check what was asked for. The stream player owns no timing: it passes play, pause and stop on to
 * two scripted players, made as child objects in Awake, and both pointers are null until then.
 * Time moves only when a test writes it or SetTime is called.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "game/platform/StreamPlayer.h"

namespace korvane::test {

// A video player whose state the test writes.
class ScriptedVideoPlayer : public engine::VideoPlayer {
public:
    double t = 0.0;
    double len = 60.0;
    // Prepare does nothing, so a test sets prepared itself.
    bool prepared = false, playing = false, paused = false, seekable = true;
    float speed = 1.0f;
    std::vector<double> setTimes;

    void Prepare() override {}
    bool isPrepared() const override { return prepared; }
    void Play() override { playing = true, paused = false; }
    void Pause() override {
        // Pausing a stopped player leaves it stopped rather than paused.
        if (playing) playing = false, paused = true;
    }
    void Stop() override { playing = paused = false; }
    bool isPlaying() const override { return playing; }
    bool isPaused() const override { return paused; }
    double time() const override { return t; }
    double length() const override { return len; }
    float playbackSpeed() const override { return speed; }
    void SetPlaybackSpeed(float s) override { speed = s; }
    bool canSetTime() const override { return prepared && seekable; }
    // Sets the time and records it in one step, without asking canSetTime.
    void SetTime(double s) override { setTimes.push_back(t = s); }
    std::shared_ptr<engine::Texture> texture() const override { return nullptr; }
    void Update() override {}
};

// The stream player the clock talks to, scripted: it records what it is asked.
class ScriptedStreamPlayer : public korvane::StreamPlayer {
public:
    ScriptedVideoPlayer* picture = nullptr;
    ScriptedVideoPlayer* sound = nullptr;
    std::vector<std::string> preloads;
    bool paused = false;
    bool separateSound = false;

    void Awake() override {
        picture = engine::GameObject::Create("v", transform())->AddComponent<ScriptedVideoPlayer>();
        sound = engine::GameObject::Create("a", transform())->AddComponent<ScriptedVideoPlayer>();
    }
    void PreloadVideo(const std::string& url) override { preloads.push_back(url); }
    void PlayPreloaded() override {
        picture->Play();
        // Sound starts only when it is a separate stream, while Pause and Stop reach both players,
        // which changes nothing on an idle one.
        if (separateSound) sound->Play();
        paused = false;
    }
    // Logged in the same list as the preloads, and starts neither player.
    void PlayVideo(const std::string& url) override { preloads.push_back(url); }
    void Pause() override {
        paused = true;
        picture->Pause();
        sound->Pause();
    }
    void Resume() override {
        if (paused) PlayPreloaded();
    }
    bool pauseRequested() const override { return paused; }
    void Stop() override {
        picture->Stop();
        sound->Stop();
    }
    engine::VideoPlayer* videoPlayer() const override { return picture; }
    engine::VideoPlayer* audioPlayer() const override { return sound; }
};

}  // namespace korvane::test

/*
 * Exercises the small helpers that game code calls for delayed actions, device language, text,
 * logging and transform coordinates. The delay tests step a headless app frame by frame and count
 * how often the callback ran. The language test builds a fresh app per locale, because the choice
 * follows the language the app was started with. The coordinate test uses a child under a shifted
 * parent so that world and local values differ.
 */
#include "game/services/Util.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/HeadlessApp.h"

namespace korvane {
namespace {

using engine::GameObject;

class Owner : public engine::Behaviour {};

TEST(UtilTest, DelayRunsOnceAfterRealTimeEvenWhenTimeIsStopped) {
    test::HeadlessApp app;
    Owner* owner = GameObject::Create("owner")->AddComponent<Owner>();
    // Stops scaled time, so a delay that counted game time would never run. The scale is global
    // and is set back at the end.
    engine::Time::SetTimeScale(0);
    int runs = 0;
    double ranAt = -1;
    Util::Delay(owner, 0.5f, [&] {
        ++runs;
        ranAt = engine::Time::realtimeSinceStartup();
    });
    const double start = engine::Time::realtimeSinceStartup();
    // 25 frames of 1/60 s are about 0.42 s, short of the delay; the next 20 bring it to 0.75 s.
    app.RunFrames(25);
    EXPECT_EQ(runs, 0);
    app.RunFrames(20);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(ranAt - start, 0.5);
    EXPECT_LT(ranAt - start, 0.5 + 3.0 / 60);
    app.RunFrames(60);
    EXPECT_EQ(runs, 1);
    engine::Time::SetTimeScale(1);
}

TEST(UtilTest, DelayDoesNotRunForADestroyedOwner) {
    test::HeadlessApp app;
    GameObject* object = GameObject::Create("owner");
    int runs = 0;
    Util::Delay(object->AddComponent<Owner>(), 0.1f, [&] { ++runs; });
    engine::Object::Destroy(object);
    // Thirty frames are 0.5 s, well past the delay of 0.1 s.
    app.RunFrames(30);
    EXPECT_EQ(runs, 0);
}

TEST(UtilTest, JapaneseOrEnglishByTheDeviceLanguage) {
    const std::string jp = "はい", en = "Yes";
    {
        test::HeadlessApp app(1.0 / 60, 540, 960, "ja_JP.UTF-8");
        EXPECT_TRUE(Util::IsJapanese());
        EXPECT_EQ(Util::JpEn(jp, en), "はい");
    }
    // Any language other than Japanese gets the English text, and so does an empty one.
    for (const char* language : {"en_US.UTF-8", "de_DE.UTF-8", ""}) {
        test::HeadlessApp app(1.0 / 60, 540, 960, language);
        EXPECT_EQ(Util::JpEn(jp, en), "Yes") << language;
    }
}

TEST(UtilTest, TextHelpers) {
    // Only &amp; is decoded, and in a single pass: &amp;amp; becomes &amp; and is not decoded
    // again, while &lt; and &quot; stay.
    EXPECT_EQ(Util::HtmlDecode("Tom &amp; Jerry &amp;amp; &lt;b&gt; &quot;"), "Tom & Jerry &amp; &lt;b&gt; &quot;");
    EXPECT_TRUE(Util::IsNullWS(""));
    // The ideographic space U+3000 counts as blank too.
    EXPECT_TRUE(Util::IsNullWS(" \t\u3000"));
    EXPECT_FALSE(Util::IsNullWS(" a "));
    EXPECT_TRUE(Util::IsNotNullWS("a"));
    engine::DebugCapture log;
    Util::Log("one");
    Util::LogWarning("two");
    Util::LogError("three");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines()[2].text, "three");
}

TEST(UtilTest, CoordinateShorthands) {
    test::HeadlessApp app;
    engine::Transform* parent = GameObject::Create("parent")->transform();
    parent->SetPosition({10, 0, 0});
    engine::Transform* child = GameObject::Create("child", parent)->transform();
    Util::SetLocalPosX(child, 1);
    Util::SetLocalPosY(child, 2);
    Util::SetLocalPosZ(child, 3);
    EXPECT_EQ(Util::PosX(child), 11);
    EXPECT_EQ(Util::LocalPosY(child), 2);
    // A world position goes through the parent: 5 under a parent at 10 is -5 locally. The other
    // axes keep their values.
    Util::SetPosX(child, 5);
    EXPECT_EQ(Util::LocalPosX(child), -5);
    EXPECT_EQ(Util::PosY(child), 2);
    Util::SetPosY(child, 7);
    Util::SetPosZ(child, 8);
    EXPECT_EQ(Util::LocalPosZ(child), 8);
    EXPECT_EQ(Util::PosZ(child), 8);
    Util::SetScaleX(child, 2);
    Util::SetScaleY(child, 3);
    Util::SetScaleZ(child, 4);
    EXPECT_EQ(child->localScale().x, 2);
    EXPECT_EQ(Util::ScaleY(child), 3);
    EXPECT_EQ(Util::ScaleZ(child), 4);
    EXPECT_EQ(Util::ScaleX(parent), 1);
}

}  // namespace
}  // namespace korvane

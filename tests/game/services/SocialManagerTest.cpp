/*
 * Checks that sharing replaces the clipboard with the exact text, line breaks and Japanese
 * included. It reads the result once through the application and once from the backend, which must
 * agree.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "game/services/SocialManager.h"
#include "tests/support/HeadlessApp.h"

namespace korvane {
namespace {

TEST(SocialManagerTest, ShareCopiesTheWholeTextToTheClipboard) {
    test::HeadlessApp app;
    app.backend().SetClipboardText("something older");
    const std::string text = "I made my Beat!\nBeat / Video\n#Korvane YouTube Rhythm Game Maker\nhttps://a\nhttps://b";
    SocialManager::Share(text);
    EXPECT_EQ(engine::Application::GetClipboardText(), text);
    SocialManager::Share("マイビート作ってみた！");
    EXPECT_EQ(app.backend().GetClipboardText(), "マイビート作ってみた！");
}

}  // namespace
}  // namespace korvane

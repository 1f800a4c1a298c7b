// `korvane beats`, `upload` and `download` as scripts run them: the built executable against the
// real korvane-server, two installs (data folders) reaching it by playFabBaseUrl.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"
#include "tests/support/CatalogTestServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

// Runs the built command as a separate process against a live server and checks its exit code,
// standard output and standard error. Two temporary folders act as separate installs, so what one
// uploads can reach the other only through the server. Each test gets a new fixture, with its own
// server object and folders. The same generated sheet goes in by file or by saved edit and is
// compared byte for byte when it comes back.
class CatalogCommandsTest : public ::testing::Test {
protected:
    CatalogCommandsTest() : server(app) {
        if (!server.Start()) throw std::runtime_error("korvane-server did not start");
        for (const TempDir* dir : {&installA, &installB}) PointAtServer(*dir);
    }
    // The stream is a temporary, so the settings are flushed and closed when the statement ends,
    // before a command can read them.
    void PointAtServer(const TempDir& dir) {
        std::ofstream(dir.str() + "/settings.json")
            << nlohmann::json{{"playFabTitleId", "local"}, {"playFabBaseUrl", server.baseUrl()}}.dump();
    }

    // Members are built in this order and destroyed in reverse: the server takes the app in its
    // constructor, so the app must stand above it.
    HeadlessApp app;
    CatalogTestServer server;
    TempDir installA, installB;
    // The 20000 here is the length that the listing later reports as a sec of 20.
    const std::string sheet = PlaySceneSession::TapSheet({1000, 5000, 9000, 14000}, 20000);
};

TEST_F(CatalogCommandsTest, UploadFromOneInstallListAndDownloadFromAnother) {
    const std::string file = installA.str() + "/beat.txt";
    std::ofstream(file) << sheet;
    const auto uploaded =
        KorvaneCommand::Run(installA, "upload vidC --title 'Cmd Beat' --sheet " + file + " --name Alice");
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err;
    ASSERT_FALSE(uploaded.out.empty());
    // The id is the first line of the output; without a line break, find gives npos and substr
    // keeps the whole text.
    const std::string id = uploaded.out.substr(0, uploaded.out.find('\n'));
    EXPECT_EQ(engine::DataFile::ReadAll(file).value_or(""), sheet);  // FILE is left alone

    // Install B gives its name once here; its later commands leave out --name and rely on this one
    // having run.
    const auto listed = KorvaneCommand::Run(installB, "beats vidC --name Bob");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto beats = nlohmann::json::parse(listed.out);
    ASSERT_EQ(beats.size(), 1u) << listed.out;
    EXPECT_EQ(beats[0]["id"], id);
    EXPECT_EQ(beats[0]["title"], "Cmd Beat");
    EXPECT_EQ(beats[0]["creator"], "Alice");
    EXPECT_EQ(beats[0]["sec"], 20);
    // With no reviews yet the average is null rather than 0, while the count is a plain 0.
    EXPECT_TRUE(beats[0]["average"].is_null());
    EXPECT_EQ(beats[0]["count"], 0);
    EXPECT_EQ(beats[0]["liked"], false);
    EXPECT_EQ(beats[0]["played"], false);
    EXPECT_TRUE(beats[0]["level"].is_number_integer());
    // The beat just listed for this video is absent from the best tab, which prints an empty JSON
    // array.
    EXPECT_EQ(nlohmann::json::parse(KorvaneCommand::Run(installB, "beats vidC --tab best").out).size(), 0u);

    const auto printed = KorvaneCommand::Run(installB, "download " + id);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // Exact equality also means that download prints nothing besides the sheet, not even an extra
    // line break.
    EXPECT_EQ(printed.out, sheet);
    const std::string out = installB.str() + "/copy.txt";
    ASSERT_EQ(KorvaneCommand::Run(installB, "download " + id + " --out " + out).exitCode, 0);
    EXPECT_EQ(engine::DataFile::ReadAll(out).value_or(""), sheet);
}

TEST_F(CatalogCommandsTest, TheSheetUnderEditIsUploadedOnlyForItsVideoAndRemovedAfterwards) {
    // An install of this process's own data folder, with a beat sheet under edit.
    EJSaveData::ResetForTests();
    PointAtServer(app.dataDir());
    VideoNotesData edit;
    edit.vid = "vidE";
    edit.title = "Song E";
    edit.sec = 180;
    edit.csvNotes = sheet;
    ASSERT_TRUE(edit.SaveEdit());
    EJSaveData::ResetForTests();  // the folder is the command's now

    // The refused upload runs first on purpose: the next one passes no --sheet, so it succeeds
    // only if the refusal left the edit in place.
    const auto wrong = KorvaneCommand::Run(app.dataDir(), "upload vidOther --title T --name Eda");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("of the video vidE, not vidOther"), std::string::npos) << wrong.err;
    const auto uploaded = KorvaneCommand::Run(app.dataDir(), "upload vidE --title 'Edit Beat' --name Eda");
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err;
    // The upload ran in another process, so its removal of the edit can be seen here only through
    // the shared data folder.
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
    EJSaveData::ResetForTests();

    const auto beats = nlohmann::json::parse(KorvaneCommand::Run(installB, "beats vidE --name Bob").out);
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0]["title"], "Edit Beat");
    EXPECT_EQ(beats[0]["creator"], "Eda");
    EXPECT_EQ(KorvaneCommand::Run(installB, "download " + beats[0]["id"].get<std::string>()).out, sheet);
}

TEST_F(CatalogCommandsTest, EachCommandFailsWithTheErrorHeadWhenTheServerIsDown) {
    // A successful run while the server is up gives install B its name, so the nameless commands
    // below get as far as the login.
    ASSERT_EQ(KorvaneCommand::Run(installB, "beats vidC --name Bob").exitCode, 0);
    server.Stop();
    const std::string file = installB.str() + "/beat.txt";
    std::ofstream(file) << sheet;
    // The first element is an explicit std::string because a braced list in a range for needs
    // elements of one type, and the other two are already strings.
    for (const std::string& command : {std::string("beats vidC"), "download some-id --out " + installB.str() + "/x.txt",
                                       "upload vidC --title T --sheet " + file}) {
        const auto result = KorvaneCommand::Run(installB, command);
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_NE(result.err.find("Login Error"), std::string::npos) << command << ": " << result.err;
    }
    // The failed download must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(installB.str() + "/x.txt"));
}

TEST_F(CatalogCommandsTest, BadInputIsRefusedBeforeAnyRequest) {
    const std::string notASheet = installA.str() + "/notes.txt";
    std::ofstream(notASheet) << "hello";
    // The row without --name comes first, before any command has given install A a name. The
    // second row's title is two spaces, which counts as empty.
    const std::pair<std::string, std::string> cases[] = {
        {"beats vidC", "--name"},  // an install without a name
        {"upload vidC --title '  ' --name A", "title is empty"},
        {"upload vidC --title T --name Alice", "no beat sheet under edit"},
        {"upload vidC --title T --name Alice --sheet " + notASheet, "not a beat sheet"},
    };
    for (const auto& [command, said] : cases) {
        const auto result = KorvaneCommand::Run(installA, command);
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_NE(result.err.find(said), std::string::npos) << command << ": " << result.err;
    }
}

}  // namespace
}  // namespace korvane::test

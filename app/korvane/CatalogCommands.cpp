/*
 * Turns three command-line subcommands into headless engine runs against the community catalog.
 * Parsing fills one shared options struct, and each subcommand's callback hands a job to a common
 * runner, which starts the engine, makes sure a player name is stored, logs in and runs frames
 * until the job reports an exit code or a dialog shows. Results go to standard output and
 * complaints to standard error, so a script can read the result alone. Jobs reach the catalog
 * through PFUser::I, so they must start from the login callback and not before.
 */
#include "app/korvane/CatalogCommands.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/community/BeatNode.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

namespace {

// Shared by the three subcommands: a run fills only the fields its own subcommand declares, and
// the others keep their defaults.
struct CatalogOptions {
    std::string name;
    std::string video;
    std::string tab = "new";
    std::string title;
    std::string description;
    std::string sheet;
    std::string item;
    std::string out;
};

// How a catalog job ends: an exit code once it finished.
using Finish = std::function<void(int exitCode)>;

// Gives an empty string when the object is absent or has no Text component, so an error report can
// be printed from a half-built dialog.
std::string TextOf(const char* element) {
    engine::GameObject* object = engine::GameObject::Find(element);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

// The count returned by fwrite need not be checked: a short write leaves the stream's error flag
// set, which ferror sees after the flush. Without the flush, a full disk or closed pipe could go
// unnoticed until after the exit code was chosen.
bool WriteStdout(const char* command, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "korvane %s: cannot write to standard output: %s\n", command, std::strerror(errno));
        return false;
    }
    return true;
}

// Starts the engine headless, logs in and runs `job` once logged in. The catalog's retry dialogs
// would wait for a player: the first one that shows ends the run with its head and report.
int RunCatalogJob(const GlobalOptions& global, const char* command, const std::string& name,
                  const std::function<void(const Finish&)>& job) {
    // The caller's options are const, so headless mode is forced on a copy, whatever the command
    // line asked for.
    GlobalOptions headless = global;
    headless.headless = true;
    // Set before the engine starts, so that its startup messages below Error stay off the console
    // as well.
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    auto runtime = StartEngine(headless);
    // The dialogs' root, so that a failure shows (and is read) as in the game.
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();

    // The stored name can be read only now, because StartEngine is what opens the save store.
    if (EJSaveData::GetString(SaveKey::pfNameStored, "").empty()) {
        if (name.empty()) {
            std::fprintf(stderr, "korvane %s: this install has no player name yet: give one with --name NAME\n",
                         command);
            return 1;
        }
        EJSaveData::SetString(SaveKey::pfNameStored, name);
    }
    // Empty means the job is still running. Finish writes to this local by reference, so a job may
    // call it only while this function is in its loop.
    std::optional<int> exitCode;
    const Finish finish = [&exitCode](int code) { exitCode = code; };
    // The job is captured by reference, which holds because this function keeps running frames
    // until an exit code is set. The flag passed to the login callback is not used.
    PFUser::Create([&job, finish](bool) { job(finish); });
    // The dialogs are looked for after each frame, even one in which the job finished: a dialog
    // found then replaces the job's code with 1.
    while (!exitCode) {
        runtime->RunFrames(1);
        if (engine::GameObject::Find("PanelMessage")) {
            std::fprintf(stderr, "korvane %s: %s\n%s\n", command, TextOf("headLine").c_str(),
                         TextOf("message").c_str());
            exitCode = 1;
        } else if (engine::GameObject::Find("PanelInputName")) {
            std::fprintf(stderr, "korvane %s: the backend did not take the name \"%s\": choose another with --name\n",
                         command, EJSaveData::GetString(SaveKey::pfNameStored, "").c_str());
            exitCode = 1;
        }
        // The requests run on the web worker; the headless loop would only spin meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    (void)EJSaveData::Save();
    // The loop ends only once a code is set, so the optional holds a value here.
    return *exitCode;
}

// Input from which GetVideoID extracts nothing is taken to be an id already and passes through
// unchanged.
std::string VideoId(const std::string& video) { return YoutubeUrl::GetVideoID(video).value_or(video); }

// Searches one tab for the video and, in the search callback, turns the items left in searchResult
// into a JSON array.
int Beats(const GlobalOptions& global, const CatalogOptions& options) {
    static const std::map<std::string, PFBeat::Search> tabs = {{"hot", PFBeat::Search::Hot},
                                                               {"new", PFBeat::Search::New},
                                                               {"hard", PFBeat::Search::Hard},
                                                               {"best", PFBeat::Search::Best}};
    // The lookup cannot throw, as the --tab option accepts just these four keys and defaults to
    // "new". A new tab has to be added both here and in that option's check.
    const PFBeat::Search kind = tabs.at(options.tab);
    const std::string vid = VideoId(options.video);
    return RunCatalogJob(global, "beats", options.name, [kind, vid](const Finish& finish) {
        PFBeat* catalog = PFUser::I->pfBeat;
        catalog->SearchItems(
            kind, vid,
            [catalog, finish] {
                // The liked, disliked and played fields come from these records, looked up by item
                // id, and not from the catalog item.
                const BeatFavDis records = BeatFavDis::GetInstance();
                // The ordered type prints the fields in the order they are written below. A search
                // without results prints an empty array, not nothing.
                nlohmann::ordered_json beats = nlohmann::ordered_json::array();
                for (const playfab::CatalogItem& item : catalog->searchResult.Items) {
                    const auto props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
                    const std::string level = BeatNode::LevelText(props.level);
                    // The level is the number after the first three characters of the level text:
                    // "abc12" would give 12, and stoi throws if no number follows them. An item
                    // without an average rating gets null, which keeps it apart from a rating of
                    // 0.
                    beats.push_back({{"id", item.Id},
                                     {"title", BeatNode::TitleOf(item)},
                                     {"creator", props.creator},
                                     {"sec", props.sec},
                                     {"level", std::stoi(level.substr(3))},
                                     {"average", item.Rating.Average ? nlohmann::ordered_json(*item.Rating.Average)
                                                                     : nlohmann::ordered_json(nullptr)},
                                     {"count", item.Rating.TotalCount},
                                     {"liked", records.IsInFavorites(item.Id)},
                                     {"disliked", records.IsInDislikes(item.Id)},
                                     {"played", records.IsInHistory(item.Id)}});
                }
                finish(WriteStdout("beats", beats.dump(2) + "\n") ? 0 : 1);
            },
            50);
    });
}

// The sheet to upload and its video's title and length: the sheet under edit, or FILE.
struct UploadSheet {
    // The sheet in the same text form as VideoNotesData::csvNotes, passed on unchanged to the
    // upload.
    std::string text;
    std::string videoTitle;
    float videoSec = 0;
    // Tells the upload whether the edit record should be deleted afterwards; a sheet read from a
    // file leaves it false.
    bool underEdit = false;
};

// Returns nothing after printing the reason itself, so the caller only has to end the job. It
// needs the save store open, since both branches consult VideoNotesData.
std::optional<UploadSheet> ReadUploadSheet(const CatalogOptions& options, const std::string& vid) {
    UploadSheet sheet;
    if (options.sheet.empty()) {
        if (!VideoNotesData::IsThereEditData()) {
            std::fprintf(stderr, "korvane upload: there is no beat sheet under edit (give one with --sheet FILE)\n");
            return std::nullopt;
        }
        const VideoNotesData edit = VideoNotesData::LoadEdit();
        // The edit record belongs to one video; without this check its notes could be published
        // under another one.
        if (edit.vid != vid) {
            std::fprintf(stderr, "korvane upload: the beat sheet under edit is of the video %s, not %s\n",
                         edit.vid.c_str(), vid.c_str());
            return std::nullopt;
        }
        sheet = {edit.csvNotes, edit.title, edit.sec, true};
    } else {
        const auto text = engine::DataFile::ReadAll(options.sheet);
        if (!text) {
            std::fprintf(stderr, "korvane upload: cannot read %s\n", options.sheet.c_str());
            return std::nullopt;
        }
        sheet.text = *text;
        // The video's record, when this install has played it, knows its title and length.
        if (VideoNotesData::Exist(vid)) {
            const VideoNotesData record = VideoNotesData::Load(vid);
            sheet.videoTitle = record.title;
            sheet.videoSec = record.sec;
        }
        // With no record, or one without a title, the id stands in as title. Without a record the
        // length stays 0.
        if (sheet.videoTitle.empty()) sheet.videoTitle = vid;
    }
    // Both sources meet here, so a sheet that does not parse or has no notes is refused before
    // anything is uploaded.
    const auto notes = VideoNotesData::GetNotesFromCSV(sheet.text);
    if (!notes || notes->empty()) {
        std::fprintf(stderr, "korvane upload: not a beat sheet (six integers per record, each followed by a comma)\n");
        return std::nullopt;
    }
    return sheet;
}

// Checks the title, then reads and measures the sheet inside the job, uploads it and prints the
// new id.
int Upload(const GlobalOptions& global, const CatalogOptions& options) {
    const std::string vid = VideoId(options.video);
    // True for an empty title and for one of blanks alone; checked first, so that such a title
    // costs no engine start or login.
    if (options.title.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::fprintf(stderr, "korvane upload: the title is empty\n");
        return 1;
    }
    // The store is opened by the engine; the sheet is read once it is.
    std::optional<UploadSheet> sheet;
    // Capturing by reference is sound because RunCatalogJob blocks until the job finishes. The
    // sheet is declared outside the job because the upload callback still reads it after the job's
    // own body has returned.
    return RunCatalogJob(global, "upload", options.name, [&](const Finish& finish) {
        sheet = ReadUploadSheet(options, vid);
        if (!sheet) {
            finish(1);
            return;
        }
        // A scratch record that holds only the notes, used to work out the beat's duration and
        // level from them.
        VideoNotesData measure;
        measure.csvNotes = sheet->text;
        const std::string description =
            options.description.find_first_not_of(" \t\r\n") == std::string::npos ? "-" : options.description;
        PFBeat* catalog = PFUser::I->pfBeat;
        // The casts drop fractions: a video length of 183.7 seconds is sent as 183.
        catalog->UploadBeat(vid, options.title, description, static_cast<int>(measure.GetDuration()),
                            measure.GetLevel(), EJSaveData::GetString(SaveKey::pfNameStored, "-"), sheet->text,
                            sheet->videoTitle, static_cast<int>(sheet->videoSec), [catalog, &sheet, finish] {
                                // The edit record is deleted only in the completion callback, so
                                // it is still there if the upload never gets that far. A failed
                                // deletion is reported but does not change the exit code.
                                if (sheet->underEdit && !VideoNotesData::DeleteEdit())
                                    std::fprintf(stderr, "korvane upload: the uploaded sheet under edit stays\n");
                                finish(WriteStdout("upload", catalog->uploadedBeatId.value_or("") + "\n") ? 0 : 1);
                            });
    });
}

int Download(const GlobalOptions& global, const CatalogOptions& options) {
    return RunCatalogJob(global, "download", options.name, [&options](const Finish& finish) {
        // Only the id is known from the command line; the item's other fields keep their defaults.
        playfab::CatalogItem item;
        item.Id = options.item;
        PFUser::I->pfBeat->Download(item, [&options, finish](const std::string& text) {
            if (options.out.empty()) {
                // Unlike the other two commands, no newline is added, so the output is exactly the
                // sheet's text.
                finish(WriteStdout("download", text) ? 0 : 1);
                return;
            }
            std::string error;
            if (!engine::DataFile::WriteOutput(options.out, text, &error)) {
                std::fprintf(stderr, "korvane download: %s\n", error.c_str());
                finish(1);
                return;
            }
            finish(0);
        });
    });
}

}  // namespace

void AddCatalogCommands(CLI::App& cli, GlobalOptions& global, int& exitCode) {
    // Parsing happens after this function returns. The callbacks hold copies of this pointer,
    // which keep the fields bound to the options alive until then; global and exitCode are held by
    // reference and must outlive the parse.
    auto options = std::make_shared<CatalogOptions>();
    const auto addName = [options](CLI::App* command) {
        command->add_option("--name", options->name, "The player name of an install that has none yet")
            ->type_name("NAME");
        // Lets options this subcommand does not know reach the parent, so global options may also
        // follow the subcommand's name.
        command->fallthrough();
    };

    CLI::App* beats = cli.add_subcommand("beats", "List a video's community beats as JSON");
    beats->add_option("VIDEO", options->video, "A YouTube address or id")->required();
    beats->add_option("--tab", options->tab, "hot, new (the default), hard or best")
        ->check(CLI::IsMember({"hot", "new", "hard", "best"}));
    addName(beats);
    // CLI11 calls this during parsing, so the whole command has run by the time the parse returns.
    beats->callback([&global, &exitCode, options] { exitCode = Beats(global, *options); });

    CLI::App* upload = cli.add_subcommand("upload", "Upload the beat sheet under edit, or FILE, and print its id");
    upload->add_option("VIDEO", options->video, "A YouTube address or id")->required();
    upload->add_option("--title", options->title, "The beat's title")->required();
    upload->add_option("--description", options->description, "The beat's description (\"-\" when empty)");
    upload->add_option("--sheet", options->sheet, "A beat sheet text file instead of the sheet under edit")
        ->type_name("FILE");
    addName(upload);
    upload->callback([&global, &exitCode, options] { exitCode = Upload(global, *options); });

    CLI::App* download = cli.add_subcommand("download", "Print a community beat's sheet text");
    download->add_option("ITEM", options->item, "The beat's item id")->required();
    download->add_option("--out", options->out, "Write the text to this file (whole or not at all)")->type_name("FILE");
    addName(download);
    download->callback([&global, &exitCode, options] { exitCode = Download(global, *options); });
}

}  // namespace korvane::app

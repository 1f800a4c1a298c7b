/*
 * Exercises DataFile on real files in a temporary folder: whole-file replacement, moving unusable
 * files aside, removing leftovers, writing to special files and reading. Most tests act on one
 * path and then list the folder, because a forgotten temporary file would show up there.
 * WriteAtomically leaves either the complete new content or the old file, while WriteOutput also
 * follows links and writes into pipes and devices. Failures are reported through the return value,
 * with the reason in an optional string.
 */
#include "engine/core/DataFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

using engine::DataFile;
namespace fs = std::filesystem;

namespace {

// Sorted, because a directory iterator gives its entries in no particular order.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "a long first content"));
    // Shorter than the first content, so a tail left from it would show. The explicit length
    // carries the zero byte, at which a plain literal would end.
    ASSERT_TRUE(DataFile::WriteAtomically(path, std::string_view("b\0c", 3)));
    EXPECT_EQ(DataFile::ReadAll(path), std::string("b\0c", 3));
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"store.json"});
    // The player's data is theirs alone.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DataFileTest, FullDiskKeepsTheOldFileAndSaysWhy) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "old"));
    std::string error;
    {
        // A file size limit makes write() fail part-way, as a full disk does.
        korvane::test::FileSizeLimit limit(8);
        EXPECT_FALSE(DataFile::WriteAtomically(path, std::string(4096, 'n'), &error));
    }
    // The reason names the file that was asked for, so a message made from it tells the player
    // which one failed.
    EXPECT_NE(error.find("store.json"), std::string::npos);
    EXPECT_EQ(DataFile::ReadAll(path), "old");
    // The part written before the limit was hit went to another file, and that one has been
    // removed again.
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"store.json"});
}

TEST(DataFileTest, MissingFolderFailsWithAReason) {
    korvane::test::TempDir dir;
    std::string error;
    // The missing parent folder is not created on the way.
    EXPECT_FALSE(DataFile::WriteAtomically((dir.path() / "gone" / "store.json").string(), "new", &error));
    EXPECT_NE(error.find("store.json"), std::string::npos);
}

TEST(DataFileTest, WriteFailsCleanlyWhenTheTargetIsAFolder) {
    korvane::test::TempDir dir;
    const fs::path target = dir.path() / "busy";
    fs::create_directory(target);
    fs::create_directory(target / "inside");  // rename() cannot replace a non-empty folder
    std::string error;
    EXPECT_FALSE(DataFile::WriteAtomically(target.string(), "x", &error));
    EXPECT_FALSE(error.empty());
    // Here the content could be written and just the last step failed, so the finished temporary
    // file has to be removed as well.
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"busy"});
}

TEST(DataFileTest, MoveAsideKeepsEveryUnusableFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "first"));
    const auto first = DataFile::MoveAside(path, "unreadable");
    ASSERT_TRUE(DataFile::WriteAtomically(path, "second"));
    const auto second = DataFile::MoveAside(path, "unreadable");
    ASSERT_TRUE(first && second);
    // Same path and same reason twice within moments: the names must still differ, or the second
    // move would overwrite the first file.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(fs::path(*first).filename().string().starts_with("store.json.unreadable-"));
    EXPECT_EQ(DataFile::ReadAll(*first), "first");
    EXPECT_EQ(DataFile::ReadAll(*second), "second");
    EXPECT_FALSE(fs::exists(path));
    // With nothing at the path there is no new name to return.
    EXPECT_FALSE(DataFile::MoveAside(path, "unreadable").has_value());
}

TEST(DataFileTest, LeftoverTemporariesOfOneFileAreRemoved) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    for (const char* name : {"store.json", "store.json.tmp-a1B2c3", "store.json.tmp-zzzzzz", "store.json.tmp-short",
                             "other.json.tmp-a1B2c3", "store.json.unreadable-20240101T000000Z"})
        ASSERT_TRUE(DataFile::WriteAtomically((dir.path() / name).string(), "x"));
    // What goes is the file's own name, ".tmp-" and exactly six characters: a1B2c3 and zzzzzz.
    // "short" has five, other.json belongs to another file, and the unreadable copy is there to be
    // kept.
    EXPECT_EQ(DataFile::RemoveLeftoverTemporaries(path), 2);
    EXPECT_EQ(FileNames(dir.path()),
              (std::vector<std::string>{"other.json.tmp-a1B2c3", "store.json", "store.json.tmp-short",
                                        "store.json.unreadable-20240101T000000Z"}));
}

// Reads a FIFO to its end on another thread, as a reader at the other end of a pipe would.
std::future<std::string> ReadFifo(const std::string& path) {
    // Opening a FIFO blocks until its other end is opened too, so the reader needs its own thread.
    // With std::launch::async it starts now; a deferred task would wait for get(), which comes
    // after the write.
    return std::async(std::launch::async, [path] {
        std::string text;
        const int fd = open(path.c_str(), O_RDONLY);
        char buffer[256];
        // read returns 0 once the last writer has closed its end, which ends the loop. If open
        // failed, the loop is skipped and the text stays empty.
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        if (fd >= 0) close(fd);
        return text;
    });
}

// Looks at the path itself and does not follow a link, so a link's target cannot stand in for it.
fs::perms Permissions(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

TEST(DataFileTest, OutputFilesAreReplacedAtomicallyAndSpecialFilesWrittenThrough) {
    constexpr auto rw_r__r__ =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // The usual mode 0666 less 022 is the expected 0644. The mask belongs to the whole process, so
    // it is set here to be independent of the caller and put back at the end.
    const mode_t savedUmask = umask(022);
    {
        korvane::test::TempDir dir;
        const fs::path out = dir.path() / "out.txt";

        // A new path: a file of the usual mode, no temporary left.
        ASSERT_TRUE(DataFile::WriteOutput(out.string(), "new"));
        EXPECT_EQ(DataFile::ReadAll(out.string()), "new");
        EXPECT_EQ(Permissions(out), rw_r__r__);

        // A regular file with a temporary left by an interrupted write: replaced, its mode kept, the leftover gone.
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
        // Six characters after ".tmp-", the form that counts as a leftover.
        ASSERT_TRUE(DataFile::WriteAtomically(out.string() + ".tmp-Ab12Cd", "half"));
        ASSERT_TRUE(DataFile::WriteOutput(out.string(), "replaced"));
        EXPECT_EQ(DataFile::ReadAll(out.string()), "replaced");
        // 0620 is neither the 0644 of a new file nor the owner-only mode WriteAtomically gives, so
        // it can only have been carried over from the old file.
        EXPECT_EQ(Permissions(out), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
        EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"out.txt"});

        // A link: what it points at is written, the link stays a link.
        const fs::path link = dir.path() / "link.txt";
        // A relative target is resolved from the link's folder, not from the working folder of the
        // test.
        fs::create_symlink("out.txt", link);
        ASSERT_TRUE(DataFile::WriteOutput(link.string(), "through the link"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(DataFile::ReadAll(out.string()), "through the link");

        // A dangling link makes its target.
        const fs::path dangling = dir.path() / "dangling.txt";
        fs::create_symlink("made.txt", dangling);
        ASSERT_TRUE(DataFile::WriteOutput(dangling.string(), "made"));
        EXPECT_TRUE(fs::is_symlink(dangling));
        EXPECT_EQ(DataFile::ReadAll((dir.path() / "made.txt").string()), "made");

        // A FIFO, directly or through a link: written to, never replaced by a file.
        const fs::path fifo = dir.path() / "pipe";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        for (const fs::path& target : {fifo, dir.path() / "pipe-link"}) {
            if (target != fifo) fs::create_symlink("pipe", target);
            // Started before the write, so that the writer finds someone at the other end. A fresh
            // reader is needed each time round, since the end of the data finishes the last one.
            auto reader = ReadFifo(fifo.string());
            ASSERT_TRUE(DataFile::WriteOutput(target.string(), "piped"));
            // get() waits for the reader to see the end of the data, so WriteOutput must have
            // closed the pipe when it was done.
            EXPECT_EQ(reader.get(), "piped");
            EXPECT_TRUE(fs::is_fifo(fifo));
        }

        // A character device: a null device of our own (root may make one), written through and kept.
        const fs::path device = dir.path() / "null";
        // Device 1, 3 is the null device on Linux. Without the right to create one mknod fails and
        // this part is left out.
        if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            EXPECT_TRUE(DataFile::WriteOutput(device.string(), "gone"));
            EXPECT_TRUE(fs::is_character_file(device));
        }

        // A folder is refused with a reason.
        std::string error;
        EXPECT_FALSE(DataFile::WriteOutput(dir.str(), "x", &error));
        EXPECT_NE(error.find("a folder"), std::string::npos) << error;
    }
    umask(savedUmask);
}

TEST(DataFileTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    korvane::test::TempDir dir;
    EXPECT_EQ(DataFile::Read((dir.path() / "none").string()).status, DataFile::Content::Status::Missing);
    ASSERT_TRUE(DataFile::WriteAtomically((dir.path() / "file").string(), "bytes"));
    // A path that goes on below a regular file cannot exist, so it counts as missing and not as a
    // failed read.
    EXPECT_EQ(DataFile::Read((dir.path() / "file" / "below").string()).status, DataFile::Content::Status::Missing);
    const auto read = DataFile::Read((dir.path() / "file").string());
    EXPECT_EQ(read.status, DataFile::Content::Status::Read);
    EXPECT_EQ(read.bytes, "bytes");
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    // The empty name leaves the folder itself, which opens but has no bytes to read. The pipe has
    // no writer, so Read must give up on it instead of waiting for one.
    for (const char* name : {"", "pipe"}) {
        const auto failed = DataFile::Read((dir.path() / name).string());
        EXPECT_EQ(failed.status, DataFile::Content::Status::Failed) << name;
        EXPECT_NE(failed.error.find(dir.str()), std::string::npos) << failed.error;
    }
}

TEST(DataFileTest, ReadAndRemoveOfMissingFiles) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "none").string();
    std::string error;
    // ReadAll has no status to tell the cases apart: a missing file gives no value and a reason.
    EXPECT_FALSE(DataFile::ReadAll(path, &error).has_value());
    EXPECT_FALSE(error.empty());
    // Removing what is not there succeeds, because the file is gone either way.
    EXPECT_TRUE(DataFile::Remove(path));
}

}  // namespace

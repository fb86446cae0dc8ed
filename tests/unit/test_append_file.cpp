// Files only ever appended to: what each kind of name is opened as (a link
// followed or refused, nothing but a regular file taken, never waiting), a
// file renamed or replaced under its name told apart from the one held, the
// lock held against another program until the file goes, reads of a whole
// file, and renames and removals acting on the names themselves.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "file_test_support.h"
#include "platform/append_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::AppendFile;
using platform::Links;

// What stands under the name "log" in the directory (and "target" beside it).
enum class Kind { missing, regular, link_to_regular, dangling_link, fifo, directory, link_to_fifo };

void make(const test::TempDir& dir, Kind kind) {
    const std::string name = dir.file("log");
    const std::string target = dir.file("target");
    switch (kind) {
    case Kind::missing: break;
    case Kind::regular: test::spit(name, "before\n"); break;
    case Kind::link_to_regular:
        test::spit(target, "before\n");
        fs::create_symlink(target, name);
        break;
    case Kind::dangling_link: fs::create_symlink(target, name); break;
    case Kind::fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
    case Kind::directory: fs::create_directory(name); break;
    case Kind::link_to_fifo:
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        fs::create_symlink(target, name);
        break;
    }
}

// Every kind of name, opened either way: only a regular file is taken
// (through a link only when links are followed), a missing one is made,
// a FIFO never holds the open. Where the open is refused, nothing is
// written anywhere.
TEST(AppendFile, OpensOnlyARegularFileAndALinkOnlyWhenFollowed) {
    const struct {
        Kind kind;
        Links links;
        bool opens;
        const char* written;  // which file gets the line: "log", "target" or none
    } cases[] = {
        {Kind::missing, Links::refuse, true, "log"},
        {Kind::regular, Links::refuse, true, "log"},
        {Kind::link_to_regular, Links::refuse, false, nullptr},
        {Kind::dangling_link, Links::refuse, false, nullptr},
        {Kind::fifo, Links::refuse, false, nullptr},
        {Kind::directory, Links::refuse, false, nullptr},
        {Kind::missing, Links::follow, true, "log"},
        {Kind::regular, Links::follow, true, "log"},
        {Kind::link_to_regular, Links::follow, true, "target"},
        {Kind::dangling_link, Links::follow, true, "target"},  // made where the link leads
        {Kind::fifo, Links::follow, false, nullptr},
        {Kind::directory, Links::follow, false, nullptr},
        {Kind::link_to_fifo, Links::follow, false, nullptr},
    };
    for (const auto& c : cases) {
        const test::TempDir dir("append-open");
        make(dir, c.kind);
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", links "
                                        << (c.links == Links::follow ? "followed" : "refused"));
        {
            AppendFile file(dir.file("log"), c.links);
            EXPECT_EQ(file.opened(), c.opens);
            EXPECT_EQ(file.error_text().empty(), c.opens) << file.error_text();
            EXPECT_EQ(file.append("line\n"), c.opens);
        }
        if (c.written != nullptr) {
            const std::string before = c.kind == Kind::missing || c.kind == Kind::dangling_link ? "" : "before\n";
            EXPECT_EQ(test::slurp(dir.file(c.written)), before + "line\n");
        } else if (c.kind == Kind::link_to_regular) {
            EXPECT_EQ(test::slurp(dir.file("target")), "before\n");
        } else if (c.kind == Kind::dangling_link) {
            EXPECT_FALSE(fs::exists(dir.file("target")));
        }
    }
}

// The file held against what its name holds now.
TEST(AppendFile, ToldWhenTheNameNoLongerHoldsTheFile) {
    const struct {
        const char* what;
        void (*change)(const test::TempDir& dir);
        bool still;
    } cases[] = {
        {"left as it is", [](const test::TempDir&) {}, true},
        {"written to by another", [](const test::TempDir& d) { test::spit(d.file("log"), "other\n"); }, true},
        {"renamed away", [](const test::TempDir& d) { fs::rename(d.file("log"), d.file("log.1")); }, false},
        {"removed", [](const test::TempDir& d) { fs::remove(d.file("log")); }, false},
        {"replaced by another file",
         [](const test::TempDir& d) {
             test::spit(d.file("new"), "new\n");
             fs::rename(d.file("new"), d.file("log"));
         },
         false},
        {"replaced by a link to it",
         [](const test::TempDir& d) {
             fs::rename(d.file("log"), d.file("held"));
             fs::create_symlink(d.file("held"), d.file("log"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir("append-named");
        AppendFile file(dir.file("log"), Links::refuse);
        ASSERT_TRUE(file.opened());
        ASSERT_TRUE(file.append("held\n"));
        ASSERT_TRUE(file.still_named());
        c.change(dir);
        EXPECT_EQ(file.still_named(), c.still);
    }
}

TEST(AppendFile, SizeCountsWhatIsThereAndWhatWasAppended) {
    const test::TempDir dir("append-size");
    test::spit(dir.file("log"), "12345");
    AppendFile file(dir.file("log"), Links::refuse);
    EXPECT_EQ(file.size(), 5);
    ASSERT_TRUE(file.append("678\n"));
    EXPECT_EQ(file.size(), 9);
    EXPECT_EQ(test::slurp(dir.file("log")), "12345678\n");
}

// A second holder of the file (another program's open of it) waits for
// the lock until the first one's object goes.
TEST(AppendFile, LockIsHeldUntilTheFileGoes) {
    const test::TempDir dir("append-lock");
    auto first = std::make_unique<AppendFile>(dir.file("log"), Links::refuse);
    ASSERT_TRUE(first->lock());
    std::atomic<bool> second_locked{false};
    std::thread second([&] {
        AppendFile file(dir.file("log"), Links::refuse);
        second_locked = file.lock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(second_locked);
    first.reset();
    second.join();
    EXPECT_TRUE(second_locked);
}

// A device (here the null device, as a terminal would be) is never taken,
// and a file never opened refuses everything asked of it afterwards,
// keeping the open's reason.
TEST(AppendFile, ADeviceIsRefusedAndNothingIsDoneWithIt) {
    AppendFile file("/dev/null", Links::follow);
    ASSERT_FALSE(file.opened());
    EXPECT_FALSE(file.lock());
    EXPECT_FALSE(file.still_named());
    EXPECT_EQ(file.size(), std::nullopt);
    EXPECT_FALSE(file.append("x\n"));
    EXPECT_EQ(file.error_text(), "Not a plain file");
}

// A whole file by every kind of name: only a regular one is read, never
// through a link, and a FIFO does not hold the read; only a name with
// nothing under it counts as missing.
TEST(ReadWholeFile, ReadsOnlyARegularFileByItsOwnName) {
    const struct {
        Kind kind;
        bool opened;
        bool missing;
    } cases[] = {
        {Kind::missing, false, true},        {Kind::regular, true, false}, {Kind::link_to_regular, false, false},
        {Kind::dangling_link, false, false}, {Kind::fifo, false, false},   {Kind::directory, false, false},
        {Kind::link_to_fifo, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind));
        const test::TempDir dir("append-read");
        make(dir, c.kind);
        const platform::WholeFile file = platform::read_whole_file(dir.file("log"));
        EXPECT_EQ(file.opened, c.opened);
        EXPECT_EQ(file.whole, c.opened);
        EXPECT_EQ(file.missing, c.missing);
        EXPECT_EQ(file.bytes, c.opened ? "before\n" : "");
        EXPECT_EQ(file.error_text.empty(), c.opened) << file.error_text;
    }
}

TEST(ReadWholeFile, ReadsEveryByteOfALargeFile) {
    const test::TempDir dir("append-large");
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);
    test::spit(dir.file("big"), bytes);
    const platform::WholeFile file = platform::read_whole_file(dir.file("big"));
    EXPECT_TRUE(file.whole);
    EXPECT_EQ(file.bytes, bytes);
}

// Renames and removals move or remove a link itself, never what it names.
TEST(RenameAndRemove, ActOnTheNamesThemselves) {
    const test::TempDir dir("append-rename");
    test::spit(dir.file("target"), "kept\n");
    fs::create_symlink(dir.file("target"), dir.file("link"));

    EXPECT_EQ(platform::rename_file(dir.file("link"), dir.file("moved")), platform::Renamed::done);
    EXPECT_TRUE(fs::is_symlink(dir.file("moved")));
    EXPECT_EQ(platform::rename_file(dir.file("link"), dir.file("again")), platform::Renamed::missing);
    fs::create_directory(dir.file("dir"));
    EXPECT_EQ(platform::rename_file(dir.file("moved"), dir.file("dir")), platform::Renamed::failed);

    EXPECT_TRUE(platform::remove_name(dir.file("moved")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("moved"))));
    EXPECT_EQ(test::slurp(dir.file("target")), "kept\n");
    EXPECT_FALSE(platform::remove_name(dir.file("moved")));
}

}  // namespace

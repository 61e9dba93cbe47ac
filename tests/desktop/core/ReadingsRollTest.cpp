// The readings roll on its own: the rolled name, the one message of every
// outcome, and a readings file that stays where it was whenever the roll
// does not move it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/core/ReadingsRoll.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "tests/conduit/OpenFaults.h"
#include "tests/conduit/WriteFaults.h"
#include "tests/desktop/core/FixedClock.h"
#include "tests/desktop/windows/ScriptedMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace wexal::testing {
namespace {

namespace fs = std::filesystem;
using desktop::LocalDateTime;
using desktop::RollReadings;

// Every pair of one of `firsts` and one of `seconds`.
template <typename First, typename Second, std::size_t kFirsts, std::size_t kSeconds>
std::vector<std::pair<First, Second>> Each(const First (&firsts)[kFirsts],
                                           const Second (&seconds)[kSeconds]) {
    // Pairs come out in the order of `firsts`, each followed by every one of `seconds`; five swaps
    // and {false, true} give ten pairs, each swap first off and then on a share.
    std::vector<std::pair<First, Second>> pairs;
    for (const First& first : firsts) {
        for (const Second& second : seconds) {
            pairs.emplace_back(first, second);
        }
    }
    return pairs;
}

// Year, month, day, hour, minute and second; Rolled() and the first RolledFileName check turn this
// into the stamp "2026-12-08 073437".
constexpr LocalDateTime kRollTime{2026, 12, 8, 7, 34, 37};
// Each fixture writes these two CRLF lines as the readings file, so a successful roll must carry
// exactly these bytes.
const std::string kLines = "first reading\r\nsecond reading\r\n";

// A scratch folder on the memory file system, another file system than the
// one of the temporary folder.
class MemoryDir {
  public:
    // mkdtemp replaces the XXXXXX in the buffer in place; if it fails, path_ stays empty, the stat
    // comparison in the failed-move test then fails, and the cross-device case is left out.
    MemoryDir() {
        std::string pattern = "/dev/shm/wexal-roll-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    // The error_code overload keeps the destructor from throwing when the folder is gone or was
    // never made.
    ~MemoryDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    MemoryDir(const MemoryDir&) = delete;
    MemoryDir& operator=(const MemoryDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

// Returns 0 when stat fails. The tests compare inodes to tell a rename, which keeps the inode,
// from a copy, which makes a new one.
ino_t InodeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ReadingsRollTest : public ::testing::Test {
  protected:
    // Every test starts with a non-empty readings file and an empty roll folder.
    ReadingsRollTest() {
        fs::create_directories(Rolls());
        WriteFile(Readings(), kLines);
    }

    fs::path Readings() const { return dir_ / "readings.txt"; }
    fs::path Rolls() const { return dir_ / "rolls"; }
    // Must equal RolledFileName(Rolls(), kRollTime); the tests compare against this path, not
    // against the function.
    fs::path Rolled() const { return Rolls() / "Readings- 2026-12-08 073437"; }

    // Rolls once at kRollTime; the texts of the messages shown.
    std::vector<std::string> Roll(const fs::path& readings, const fs::path& folder,
                                  bool* moved = nullptr) {
        // Cleared first so the returned texts hold only this roll's messages.
        messages_.Clear();
        // A fixed clock makes the rolled name the same on every run.
        const FixedClock clock(kRollTime);
        const bool result = RollReadings(readings.string(), folder.string(), clock, messages_);
        if (moved != nullptr) {
            *moved = result;
        }
        // Whatever the outcome, each message must be a plain OK box titled WexalDT.
        for (const ScriptedMessages::Shown& shown : messages_.All()) {
            EXPECT_EQ(shown.kind, ScriptedMessages::Kind::kMessageBox);
            EXPECT_EQ(shown.title, "WexalDT");
            EXPECT_EQ(shown.buttons, desktop::Messages::Buttons::kOk);
        }
        return messages_.Texts();
    }

    TempDir dir_;
    ScriptedMessages messages_;
};

using Texts = std::vector<std::string>;

// The folder and name are joined with one "/" and nothing is normalised: a trailing slash gives
// "//", and an empty folder gives a name under "/". The year is padded to four digits, so 987
// becomes 0987.
TEST(RolledFileNameTest, FolderThenTheStampedName) {
    EXPECT_EQ(desktop::RolledFileName("/rolls", kRollTime), "/rolls/Readings- 2026-12-08 073437");
    // The folder is taken as typed.
    EXPECT_EQ(desktop::RolledFileName("/rolls/", {2027, 1, 2, 3, 4, 5}),
              "/rolls//Readings- 2027-01-02 030405");
    EXPECT_EQ(desktop::RolledFileName("", {987, 10, 31, 23, 59, 0}),
              "/Readings- 0987-10-31 235900");
}

TEST_F(ReadingsRollTest, MovesTheFileWholeAndNamesIt) {
    const ino_t inode = InodeOf(Readings());
    bool moved = false;
    EXPECT_EQ(Roll(Readings(), Rolls(), &moved),
              Texts{"Readings file moved to " + Rolled().string()});
    EXPECT_TRUE(moved);
    EXPECT_FALSE(fs::exists(Readings()));
    EXPECT_EQ(ReadFile(Rolled()), kLines);
    // An equal inode shows the file was renamed into place.
    EXPECT_EQ(InodeOf(Rolled()), inode) << "the file was copied, not moved";

    // A second click finds nothing.
    EXPECT_EQ(Roll(Readings(), Rolls(), &moved), Texts{"No reading file to roll"});
    EXPECT_FALSE(moved);
}

TEST_F(ReadingsRollTest, NothingToRollLeavesEverythingInPlace) {
    // Every case defaults to kNoReadingFile; only the link case names its own message.
    struct Case {
        const char* name;
        fs::path readings;
        void (*make)(const fs::path&);
        std::string_view message = desktop::kNoReadingFile;
    };
    const Case cases[] = {
        {"missing file", dir_ / "none.txt", [](const fs::path&) {}},
        {"missing folder", dir_ / "gone" / "readings.txt", [](const fs::path&) {}},
        {"empty file", dir_ / "empty.txt", [](const fs::path& p) { WriteFile(p, ""); }},
        {"folder at the path", dir_ / "folder.txt",
         [](const fs::path& p) {
             fs::create_directory(p);
             WriteFile(p / "inside", kLines);
         }},
        {"FIFO at the path", dir_ / "fifo.txt",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        // The folder may be shared: a link there names someone else's file.
        {"link at the path", dir_ / "link.txt",
         [](const fs::path& p) {
             WriteFile(p.parent_path() / "linked.txt", kLines);
             fs::create_symlink(p.parent_path() / "linked.txt", p);
         },
         desktop::kReadingsFileIsALink},
        {"empty readings path", fs::path(), [](const fs::path&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.readings);
        // symlink_status looks at the entry itself, so a link counts as existing whatever it
        // points to; the roll must neither remove nor create the entry.
        const bool existed = fs::exists(fs::symlink_status(c.readings));
        EXPECT_EQ(Roll(c.readings, Rolls()), Texts{std::string(c.message)});
        EXPECT_EQ(fs::exists(fs::symlink_status(c.readings)), existed);
        EXPECT_TRUE(fs::is_empty(Rolls()));
    }
    // The link's target is left unread and unchanged after all cases.
    EXPECT_EQ(ReadFile(dir_ / "linked.txt"), kLines);
}

TEST_F(ReadingsRollTest, FailedMoveShowsTheSystemsMessageAndKeepsTheFile) {
    struct Case {
        const char* name;
        fs::path folder;
        std::string message;
    };
    // Holding the rolled name makes the first case fail with EEXIST, and every case then checks
    // that this earlier roll was not overwritten.
    WriteFile(Rolled(), "rolled earlier\r\n");
    std::vector<Case> cases = {
        {"name taken", Rolls(), "File exists"},
        {"roll folder missing", dir_ / "no-such-folder", "No such file or directory"},
        {"roll folder is a file", Readings(), "Not a directory"},
    };
    // A folder of another file system: the roll never copies.
    MemoryDir other;
    struct stat here {};
    struct stat there {};
    // Different st_dev values mean the two folders are on different file systems; only then is the
    // cross-device case added.
    const bool otherFileSystem = ::stat(dir_.path().c_str(), &here) == 0 &&
                                 ::stat(other.path().c_str(), &there) == 0 &&
                                 here.st_dev != there.st_dev;
    if (otherFileSystem) {
        cases.push_back({"other file system", other.path(), "Invalid cross-device link"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool moved = true;
        EXPECT_EQ(Roll(Readings(), c.folder, &moved), Texts{c.message});
        EXPECT_FALSE(moved);
        EXPECT_EQ(ReadFile(Readings()), kLines);
        EXPECT_EQ(ReadFile(Rolled()), "rolled earlier\r\n");
    }
    // The skip comes after the loop, so the other cases are still checked when no second file
    // system is available.
    if (!otherFileSystem) {
        GTEST_SKIP() << "/dev/shm is no other file system than the temporary folder's here: "
                        "the move to another file system went unchecked";
    }
    // A failed cross-device move must not leave a partial copy in the other folder.
    EXPECT_TRUE(fs::is_empty(other.path()));
}

TEST_F(ReadingsRollTest, AnUnfinishedUploadIsNotRolled) {
    // A pending journal beside the readings file blocks the roll until it is removed; the second
    // roll below then succeeds.
    WriteFile(Readings().string() + ".pending", "pending 0 15 0 0 0 0 0001\n");
    EXPECT_EQ(Roll(Readings(), Rolls()),
              Texts{"The readings file holds an upload that has not finished. Run a HotSync, "
                    "then roll again."});
    EXPECT_EQ(ReadFile(Readings()), kLines);
    EXPECT_TRUE(fs::is_empty(Rolls()));

    fs::remove(Readings().string() + ".pending");
    EXPECT_EQ(Roll(Readings(), Rolls()), Texts{"Readings file moved to " + Rolled().string()});
}

TEST_F(ReadingsRollTest, WaitsForWhoeverHoldsTheBillingFileLock) {
    billingfile::BillingFileLock sync;
    ASSERT_TRUE(sync.Acquire(Readings().string()));
    // The roll runs on its own thread because it blocks on the lock that this thread holds.
    std::future<Texts> roll =
        std::async(std::launch::async, [this] { return Roll(Readings(), Rolls()); });
    // Waiting ends when the roll waits for the lock or finishes; if it finishes without waiting,
    // the test fails instead of hanging.
    WaitUntil([&] {
        return sync.Awaited() ||
               roll.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    EXPECT_TRUE(sync.Awaited()) << "the roll did not wait for the lock";
    // The writer finishes its lines; the roll takes all of them.
    WriteFile(Readings(), kLines + "third reading\r\n");
    sync.Release();
    EXPECT_EQ(roll.get(), Texts{"Readings file moved to " + Rolled().string()});
    EXPECT_EQ(ReadFile(Rolled()), kLines + "third reading\r\n");
    // The lock file stays for the next writer.
    EXPECT_TRUE(fs::exists(Readings().string() + ".lock"));
}

// The billing folder may be shared: a member swaps the readings file, once
// the roll has looked at it under the lock, for a link to another user's
// file, a folder of his or a FIFO, and may swap in another before the roll
// puts the first back. What reaches the roll folder must be the file looked
// at; anything else is refused, and what could not go back is removed or,
// holding data, kept under a name that names no roll; on a share that cannot
// rename without replacing too.
TEST_F(ReadingsRollTest, WhatIsSwappedInAfterTheLookIsNotRolled) {
    // The target of every swapped-in link; it must never reach the roll folder.
    WriteFile(dir_ / "roots.txt", kLines);
    using Put = void (*)(const fs::path& readings);
    const Put link = [](const fs::path& p) {
        fs::create_symlink(p.parent_path() / "roots.txt", p);
    };
    struct Swap {
        const char* what;
        Put put;
        std::string_view message;
        Put beforePutBack = nullptr;
        bool kept = false;
    };
    const Swap swaps[] = {
        {"link to another user's file", link, desktop::kReadingsFileIsALink},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, desktop::kNoReadingFile},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         desktop::kNoReadingFile},
        {"link, and another before the put-back", link, desktop::kReadingsFileIsALink, link},
        {"his file, and a link before the put-back",
         [](const fs::path& p) { WriteFile(p, "his\r\n"); }, desktop::kNoReadingFile, link, true},
    };
    // Each swap runs both off and on a share.
    for (const auto& [swap, share] : Each(swaps, {false, true})) {
        SCOPED_TRACE(std::string(swap.what) + (share ? ", on a share" : ""));
        // The optional holds the share setup only in the share pass, and each iteration ends its
        // scope.
        std::optional<OnShare> on;
        if (share) {
            on.emplace(ShareKind{"EINVAL", EINVAL, true, true, false});
        }
        // remove_all clears whatever the previous pass swapped in, a folder included.
        fs::remove_all(Readings());
        WriteFile(Readings(), kLines);
        // The roll folder is opened after the look and before the move.
        const BeforeOpening swapped(Rolls().string(), 1, [&] {
            fs::remove(Readings());
            swap.put(Readings());
        });
        const RefusedMoves putBack([&](const std::string& from) {
            // The second swap happens only when putting back from the rolled name finds the
            // readings path empty, which is the moment a member could take it.
            if (swap.beforePutBack != nullptr && from == Rolled().string() &&
                !fs::exists(fs::symlink_status(Readings()))) {
                swap.beforePutBack(Readings());
            }
            return false;
        });
        // The kept name is the rolled name with a leading dot and a ".not-rolled" suffix, for
        // example "rolls/.Readings- 2026-12-08 073437.not-rolled". It names no roll.
        const fs::path kept = Rolls() / ("." + Rolled().filename().string() + ".not-rolled");
        std::string message(swap.message);
        if (swap.kept) {
            // A kept file adds a second line to the message: kNotRolledKeptAs followed by the kept
            // path.
            message += "\n" + std::string(desktop::kNotRolledKeptAs) + kept.string();
        }
        bool moved = true;
        EXPECT_EQ(Roll(Readings(), Rolls(), &moved), Texts{message});
        EXPECT_TRUE(swapped.Ran());
        EXPECT_FALSE(moved);
        // Nothing may reach the rolled name, not even a link, so symlink_status is used.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Rolled()))) << "what was swapped in was rolled";
        EXPECT_EQ(fs::exists(kept), swap.kept);
        if (swap.kept) {
            EXPECT_EQ(ReadFile(kept), "his\r\n");
            fs::remove(kept);
        }
        // After the kept file is removed, nothing else may remain in the roll folder.
        EXPECT_TRUE(fs::is_empty(Rolls()));
        EXPECT_TRUE(fs::exists(fs::symlink_status(Readings())));
        // The roll folder is made fresh so the next pass starts empty.
        fs::remove_all(Rolls());
        fs::create_directory(Rolls());
    }
}

TEST(MoveWithoutReplacingTest, EveryWayOfMovingRefusesTheSameThings) {
    using files::Onto;
    // Every Onto mode is tried off and on a share, and all must give the same errno results.
    for (const auto& [onto, share] :
         Each({Onto::LockedName, Onto::SharedName, Onto::UnlockedName, Onto::ReservedName},
              {false, true})) {
        SCOPED_TRACE(std::to_string(static_cast<int>(onto)) + (share ? ", on a share" : ""));
        std::optional<OnShare> on;
        if (share) {
            on.emplace(ShareKind{"EINVAL", EINVAL, true, true, false});
        }
        TempDir dir;
        const files::SharedFolder folder(dir.path().string());
        WriteFile(dir / "from", "bytes");
        WriteFile(dir / "taken", "other");
        // An existing target gives EEXIST and a missing source gives ENOENT, and neither touches
        // the files.
        EXPECT_EQ(files::Move(folder, "from", folder, "taken", onto), EEXIST);
        EXPECT_EQ(files::Move(folder, "missing", folder, "to", onto), ENOENT);
        EXPECT_EQ(ReadFile(dir / "from"), "bytes");
        EXPECT_EQ(ReadFile(dir / "taken"), "other");
        MemoryDir other;
        const files::SharedFolder otherFolder(other.path().string());
        // A move across file systems gives EXDEV instead of copying.
        EXPECT_EQ(files::Move(folder, "from", otherFolder, "to", onto), EXDEV);
        EXPECT_EQ(ReadFile(dir / "from"), "bytes");

        // The other folder must be left empty, with no placeholder.
        EXPECT_TRUE(fs::is_empty(other.path())) << "a placeholder stays";

        const ino_t inode = InodeOf(dir / "from");
        // A successful move returns 0 and keeps the inode, so it was a rename.
        EXPECT_EQ(files::Move(folder, "from", folder, "to", onto), 0);
        EXPECT_FALSE(fs::exists(dir / "from"));
        EXPECT_EQ(InodeOf(dir / "to"), inode);
    }
}

}  // namespace
}  // namespace wexal::testing

// Whole syncs and the readings roll on the file systems offices keep their
// route and billing folders on: network shares and FUSE mounts that cannot
// rename without replacing, make no hard links, store no ACLs, or number
// their inodes by name. Every export comes down to exactly one handheld,
// every reading goes in once, no clerk is blocked, and no line reports a
// failure where nothing failed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/RouteFileClaim.h"
#include "conduit/routefile/RouteFolders.h"
#include "desktop/core/ReadingsRoll.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "tests/conduit/NumberedRoutes.h"
#include "tests/conduit/OfficeGroup.h"
#include "tests/conduit/SyncProcess.h"
#include "tests/conduit/TextFileOffice.h"
#include "tests/conduit/WriteFaults.h"
#include "tests/desktop/core/FixedClock.h"
#include "tests/desktop/windows/ScriptedMessages.h"
#include "tests/support/LockWaiters.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using wexal::testing::ClaimedPath;
using wexal::testing::KeyCounts;
using wexal::testing::OnShare;
using wexal::testing::ReadFile;
using wexal::testing::ShareKind;
using wexal::testing::StandardRouteLine;
using wexal::testing::SyncProcess;
using wexal::testing::TextFileOffice;
using wexal::testing::WriteFile;
using Lines = std::vector<std::string>;

const ShareKind kShares[] = {
    {"EINVAL", EINVAL, true, true, false},
    {"EINVAL, no links", EINVAL, false, true, false},
    {"ENOSYS", ENOSYS, true, true, false},
    {"ENOSYS, no links", ENOSYS, false, true, false},
    {"EOPNOTSUPP, no ACLs", EOPNOTSUPP, true, false, false},
    {"EOPNOTSUPP, no links, no ACLs", EOPNOTSUPP, false, false, false},
    {"inode numbers by name", EINVAL, true, true, true},
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The lines of a log that report a failure (activities 17 and 22), in
// either form ("22 text" of the test's own syncs, "[22] text" of a child's),
// but for the one that says that there was no route file.
Lines Failures(const Lines& log) {
    const std::string allowed = "No file found to download";
    Lines failures;
    for (const std::string& line : log) {
        const bool failure = line.starts_with("17 ") || line.starts_with("22 ") ||
                             line.find("[17]") != std::string::npos ||
                             line.find("[22]") != std::string::npos;
        if (failure && line.find(allowed) == std::string::npos) {
            failures.push_back(line);
        }
    }
    return failures;
}

Lines LinesOf(const std::string& text) {
    Lines lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// An office whose route and billing files lie in one folder of the office's
// group (02775), synced under umask 022.
class ShareOffice {
  public:
    ShareOffice() {
        fs::create_directories(Routes());
        EXPECT_EQ(::chown(Routes().c_str(), 0, wexal::testing::kOfficeGroup), 0);
        EXPECT_EQ(::chmod(Routes().c_str(), 02775), 0);
        ::chmod(office.Bed().Folder().c_str(), 0755);
        office.Configure(RouteFile(), Readings(), Routes() / "exceptions.txt");
    }

    fs::path Routes() const { return office.Readings().parent_path() / "routes"; }
    fs::path RouteFile() const { return Routes() / "route.txt"; }
    fs::path Readings() const { return Routes() / "readings.txt"; }
    fs::path Claims() const { return ClaimFolder(RouteFile().string()); }
    fs::path Left() const { return ClaimedPath(RouteFile().string(), kDownloading); }

    // The billing system's export of one route: its bytes.
    std::string Export(const std::string& route, const fs::path& as = {}) {
        const std::string text = StandardRouteLine({.route = route});
        WriteFile(as.empty() ? RouteFile() : as, text);
        return text;
    }

    // `count` meters of `route` under the route file's name.
    void ExportRoute(const std::string& route, int count) {
        std::string text;
        for (const auto& meter : wexal::testing::RouteOf(route, count)) {
            text += StandardRouteLine(meter);
        }
        WriteFile(RouteFile(), text);
    }

    Lines Sync() { return office.Sync(); }

    // A sync of a handheld of its own ("UNIT" + `unit`) in a child process,
    // as `user` (0: the test's own); its log.
    Lines SyncIn(const std::string& unit, uid_t user = 0) {
        const fs::path handheld = Handheld(unit, user);
        const fs::path log = office.Bed().Folder() / ("sync-" + unit + ".log");
        fs::remove(log);
        SyncProcess sync(handheld, log, nullptr,
                         [user] { return user == 0 || wexal::testing::JoinOfficeGroupAs(user); });
        EXPECT_TRUE(sync.Succeeded());
        return LinesOf(ReadFile(log));
    }

    fs::path Handheld(const std::string& unit, uid_t user = 0) {
        const fs::path handheld = office.Bed().Folder() / ("handheld-UNIT" + unit);
        if (!fs::exists(handheld)) {
            office.Bed().AddHandheld("UNIT" + unit);
        }
        for (const auto& entry : fs::recursive_directory_iterator(handheld)) {
            EXPECT_EQ(::chown(entry.path().c_str(), user, -1), 0);
        }
        EXPECT_EQ(::chown(handheld.c_str(), user, -1), 0);
        return handheld;
    }

    // The history beside the route file, newest first.
    Lines History() const {
        Lines files;
        for (const char* name : {"PriorD01", "PriorD02", "PriorD03", "PriorD04"}) {
            if (fs::exists(Routes() / name)) {
                files.push_back(ReadFile(Routes() / name));
            }
        }
        return files;
    }

    // Each export in the history once, newest first, nothing claimed or
    // waiting, the claim folder and its lock as open as the route folder.
    void ExpectCameDown(const Lines& newestFirst) const {
        EXPECT_EQ(History(), newestFirst);
        EXPECT_FALSE(fs::exists(RouteFile()));
        Lines claimed;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(Claims(), missing)) {
            // A lock's temporary that a kill left is litter, used by no one;
            // so is the mark of a file moved on, replaced at the next download.
            if (const std::string name = entry.path().filename().string();
                !name.starts_with("claims.lock-") && !name.ends_with(".download-mark")) {
                claimed.push_back(name);
            }
        }
        EXPECT_EQ(claimed, Lines{"claims.lock"});
        EXPECT_EQ(ModeOf(Claims()), 02775u);
        EXPECT_EQ(ModeOf(Claims() / "claims.lock"), 0664u);
    }

    TextFileOffice office;
};

void Claim(ShareOffice& o) {
    const std::string first = o.Export("0001");
    EXPECT_EQ(Failures(o.Sync()), Lines{});
    EXPECT_EQ(o.office.RouteList(), Lines{"0001 1 R"});
    o.ExpectCameDown({first});
}

// A file a killed sync left claimed, with a newer export under the route
// file's name or without.
void LeftClaim(ShareOffice& o, bool newer) {
    const std::string before = o.Export("0000");
    o.Sync();
    const std::string left = o.Export("0001", o.Left());
    const std::string next = newer ? o.Export("0002") : std::string();
    EXPECT_EQ(Failures(o.Sync()), Lines{});
    EXPECT_EQ(Failures(o.Sync()), Lines{});
    EXPECT_EQ(o.office.RouteList(), newer ? (Lines{"0000 1 R", "0001 1 R", "0002 1 R"})
                                          : (Lines{"0000 1 R", "0001 1 R"}));
    o.ExpectCameDown(newer ? Lines{next, left, before} : Lines{left, before});
}

// An office that tidied the claim folder took its lock away.
void ClaimFolderWithoutItsLock(ShareOffice& o) {
    const std::string before = o.Export("0000");
    o.Sync();
    fs::remove(o.Claims() / "claims.lock");
    const std::string next = o.Export("0001");
    EXPECT_EQ(Failures(o.Sync()), Lines{});
    EXPECT_EQ(o.office.RouteList(), (Lines{"0000 1 R", "0001 1 R"}));
    o.ExpectCameDown({next, before});
}

// Two handhelds sync at once where there is no claim folder yet: one takes
// the export, the other finds none; then the other takes the next one.
void TwoMakeTheClaimFolder(ShareOffice& o) {
    const std::string first = o.Export("0001");
    const fs::path handhelds[] = {o.Handheld("1"), o.Handheld("2")};
    Lines logs[2];
    {
        wexal::testing::StartGate gate;
        SyncProcess one(handhelds[0], o.office.Bed().Folder() / "one.log", &gate);
        SyncProcess two(handhelds[1], o.office.Bed().Folder() / "two.log", &gate);
        gate.Open();
        EXPECT_TRUE(one.Succeeded());
        EXPECT_TRUE(two.Succeeded());
    }
    Lines lists;
    for (int i = 0; i < 2; ++i) {
        const Lines log =
            LinesOf(ReadFile(o.office.Bed().Folder() / (i == 0 ? "one.log" : "two.log")));
        EXPECT_EQ(Failures(log), Lines{});
        o.office.Bed().UseHandheld(handhelds[i]);
        for (const std::string& entry : o.office.RouteList()) {
            lists.push_back(entry);
        }
    }
    EXPECT_EQ(lists, Lines{"0001 1 R"});
    const std::string next = o.Export("0002");
    o.office.Bed().UseHandheld(handhelds[1]);
    EXPECT_EQ(Failures(o.Sync()), Lines{});
    o.ExpectCameDown({next, first});
}

// Two clerks sync their handhelds under their own accounts: the second
// clerk's readings go into the readings file that the first one's sync made.
void TwoClerksUpload(ShareOffice& o) {
    if (::geteuid() != 0) {
        ADD_FAILURE() << "needs root to sync as other users";
        return;
    }
    KeyCounts expected;
    for (const uid_t clerk : {wexal::testing::kClerk, wexal::testing::kOtherClerk}) {
        const std::string unit = std::to_string(clerk % 100);
        const std::string route = clerk == wexal::testing::kClerk ? "0001" : "0002";
        o.ExportRoute(route, 3);
        EXPECT_EQ(Failures(o.SyncIn(unit, clerk)), Lines{});
        o.office.Bed().UseHandheld(o.Handheld(unit));
        wexal::testing::ReadRoute(o.office, route, 3, route + "9", expected);
        EXPECT_EQ(Failures(o.SyncIn(unit, clerk)), Lines{});
    }
    wexal::testing::ExpectEachReadingOnce(o.Readings(), expected);
    for (const char* made : {"readings.txt", "readings.txt.lock"}) {
        EXPECT_EQ(ModeOf(o.Routes() / made), 0664u) << made;
    }
}

// The roll into a folder beside the readings file, and into one on another
// file system, which fails with the platform's description of that.
void Roll(ShareOffice& o) {
    const fs::path rolls = o.office.Bed().Folder() / "rolls";
    fs::create_directory(rolls);
    wexal::testing::FixedClock clock({2026, 12, 8, 7, 34, 37}, /*ticking=*/true);
    wexal::testing::ScriptedMessages messages;
    WriteFile(o.Readings(), "first reading\r\n");
    EXPECT_TRUE(
        wexal::desktop::RollReadings(o.Readings().string(), rolls.string(), clock, messages));
    char memory[] = "/dev/shm/wexal-share-XXXXXX";
    ASSERT_NE(::mkdtemp(memory), nullptr);
    WriteFile(o.Readings(), "second reading\r\n");
    EXPECT_FALSE(wexal::desktop::RollReadings(o.Readings().string(), memory, clock, messages));
    fs::remove_all(memory);
    const Lines shown = messages.Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].starts_with(wexal::desktop::kReadingsMovedTo)) << shown[0];
    EXPECT_EQ(shown[1], std::strerror(EXDEV));
    EXPECT_EQ(ReadFile(o.Readings()), "second reading\r\n");
    const fs::path rolled = shown[0].substr(wexal::desktop::kReadingsMovedTo.size());
    EXPECT_EQ(ReadFile(rolled), "first reading\r\n");
}

TEST(ShareKindsTest, EveryShareServesEveryClerk) {
    const struct {
        const char* what;
        std::function<void(ShareOffice&)> run;
    } scenarios[] = {
        {"claim", Claim},
        {"left claim", [](ShareOffice& o) { LeftClaim(o, /*newer=*/false); }},
        {"left claim and a newer export", [](ShareOffice& o) { LeftClaim(o, /*newer=*/true); }},
        {"claim folder without its lock", ClaimFolderWithoutItsLock},
        {"two syncs make the claim folder", TwoMakeTheClaimFolder},
        {"two clerks upload", TwoClerksUpload},
        {"roll", Roll},
    };
    const mode_t umask = ::umask(022);
    for (const ShareKind& share : kShares) {
        for (const auto& scenario : scenarios) {
            SCOPED_TRACE(std::string(share.name) + ": " + scenario.what);
            ShareOffice office;
            const OnShare on(share);
            scenario.run(office);
        }
    }
    ::umask(umask);
}

// Names that the fallback renames onto once they are seen free, but that no
// one file's lock covers: the history beside a folder of route files (each
// sync holds its own file's turn, and the claim turn for the history) and the
// rolled name in a roll folder that two readings files roll into (each roll
// holds only its own file's lock). A second mover that gets in between the
// look and the rename must never have its file replaced while both say that
// they moved it; nor may a move onto the route file's name that is undone
// remove the newer export the billing system wrote there meanwhile.
TEST(ShareKindsTest, AMoveOntoANameNoOneLockCoversReplacesNothing) {
    const ShareKind& share = kShares[0];
    {
        SCOPED_TRACE("two route files of one folder into one history");
        wexal::testing::TempDir dir;
        RouteFolders a((dir / "a.txt").string());
        RouteFolders b((dir / "b.txt").string());
        std::string reason;
        ASSERT_EQ(a.OpenOrMakeClaims(reason), 0) << reason;
        ASSERT_EQ(b.OpenClaims(), 0);
        WriteFile(a.ClaimedPath(kDownloaded), "export a\n");
        WriteFile(b.ClaimedPath(kDownloaded), "export b\n");
        TurnLock heldA;
        TurnLock heldB;
        ASSERT_EQ(heldA.Take(a.Claims(), a.Claimed(kDownloaded)), Ownership::Taken);
        ASSERT_EQ(heldB.Take(b.Claims(), b.Claimed(kDownloaded)), Ownership::Taken);
        // The other sync moves its file in between, or waits for its turn.
        std::atomic<std::int32_t> other = 1;
        std::thread second;
        const OnShare on(share, [&](const std::string& path) {
            if (!second.joinable() && path.ends_with("a.txt.downloaded")) {
                second =
                    std::thread([&] { other = MoveDownloadedIntoHistory(b, heldB, "PriorD"); });
                wexal::testing::WaitUntil([&] {
                    return other != 1 ||
                           wexal::testing::SomeoneWaitsToLock(dir / ".wexal" / "claims.lock");
                });
            }
        });
        const std::int32_t first = MoveDownloadedIntoHistory(a, heldA, "PriorD");
        ASSERT_TRUE(second.joinable());
        second.join();
        Lines history;
        for (const char* name : {"PriorD01", "PriorD02"}) {
            if (fs::exists(dir / name)) {
                history.push_back(ReadFile(dir / name));
            }
        }
        // Either one rotation failed (and its file stays), or both files
        // are in the history.
        if (first == 0 && other == 0) {
            std::sort(history.begin(), history.end());
            EXPECT_EQ(history, (Lines{"export a\n", "export b\n"}));
        }
    }
    {
        SCOPED_TRACE("two readings files rolled into one folder at one second");
        wexal::testing::TempDir dir;
        const fs::path rolls = dir / "rolls";
        fs::create_directory(rolls);
        WriteFile(dir / "readings-1.txt", "reading of interface 1\r\n");
        WriteFile(dir / "readings-2.txt", "reading of interface 2\r\n");
        wexal::testing::FixedClock clock({2026, 12, 8, 7, 34, 37});
        wexal::testing::ScriptedMessages messages;
        bool inside = false;
        bool second = false;
        const OnShare on(share, [&](const std::string& path) {
            if (!inside && path.ends_with("readings-1.txt")) {
                inside = true;
                second = wexal::desktop::RollReadings((dir / "readings-2.txt").string(),
                                                      rolls.string(), clock, messages);
            }
        });
        const bool first = wexal::desktop::RollReadings((dir / "readings-1.txt").string(),
                                                        rolls.string(), clock, messages);
        Lines kept;
        for (const auto& entry : fs::directory_iterator(rolls)) {
            kept.push_back(ReadFile(entry.path()));
        }
        for (const char* left : {"readings-1.txt", "readings-2.txt"}) {
            if (fs::exists(dir / left)) {
                kept.push_back(ReadFile(dir / left));
            }
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (Lines{"reading of interface 1\r\n", "reading of interface 2\r\n"}))
            << "rolled: " << first << ", " << second;
    }
    {
        SCOPED_TRACE("a move onto the route file's name undone after a newer export came");
        wexal::testing::TempDir dir;
        WriteFile(dir / "route.txt.downloading", "export a\n");
        const wexal::files::SharedFolder routes(dir.path().string());
        // Between the link and the unlink, the claimed name goes (so the
        // unlink fails) and a newer export replaces the linked name.
        const OnShare on(share, [&](const std::string& path) {
            if (path.ends_with(".downloading") && fs::exists(dir / "route.txt") &&
                !fs::exists(dir / "kept")) {
                fs::rename(dir / "route.txt.downloading", dir / "kept");
                WriteFile(dir / "newer", "export b\n");
                fs::rename(dir / "newer", dir / "route.txt");
            }
        });
        EXPECT_NE(wexal::files::Move(routes, "route.txt.downloading", routes, "route.txt",
                                     wexal::files::Onto::SharedName),
                  0);
        EXPECT_EQ(ReadFile(dir / "route.txt"), "export b\n");
        EXPECT_EQ(ReadFile(dir / "kept"), "export a\n");
    }
}

// What a sync on such a share logs is so: a claimed file that another
// sync's trial gives back to its name after this one looked is in that
// sync's turn, and a route file's name that is free is not called taken.
TEST(ShareKindsTest, ALineSaysWhatHappened) {
    const mode_t umask = ::umask(022);
    {
        SCOPED_TRACE("a claimed file given back by another sync's trial");
        ShareOffice o;
        o.Export("0000");
        o.Sync();
        fs::remove(o.Claims() / "claims.lock");
        o.Export("0001");
        // While this sync makes the lock, after it looked at the claimed
        // names.
        bool given = false;
        const OnShare on(kShares[0], [&](const std::string& path) {
            if (!given && path.find("claims.lock-") != std::string::npos) {
                given = true;
                WriteFile(o.Left(), StandardRouteLine({.route = "0002"}));
            }
        });
        EXPECT_EQ(Failures(o.Sync()), Lines{});
        EXPECT_TRUE(given);
        EXPECT_TRUE(fs::exists(o.RouteFile()));
    }
    {
        SCOPED_TRACE("a link under the claimed name, the route file's name free");
        ShareOffice o;
        o.Export("0000");
        o.Sync();
        fs::create_symlink("elsewhere", o.Left());
        const OnShare on(kShares[1]);
        const Lines failures = Failures(o.Sync());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].ends_with(
            "route.txt: the file system can neither rename without replacing nor link"))
            << failures[0];
    }
    ::umask(umask);
}

// A clerk's sync killed where a share that can neither rename without
// replacing nor link has it make a lock exclusively under its name, before
// the lock is shared (the billing files' lock at his first upload, the claim
// lock that the office took away), then syncing again: the other clerk still
// uploads and gets the next export.
TEST(ShareKindsTest, AClerkKilledWhileALockIsMadeBlocksNoOtherClerk) {
    ASSERT_EQ(::geteuid(), 0u) << "needs root to sync as other users";
    const mode_t umask = ::umask(022);
    for (const char* lock : {"readings.txt.lock", "claims.lock"}) {
        SCOPED_TRACE(lock);
        ShareOffice o;
        const bool claims = std::string(lock) == "claims.lock";
        o.ExportRoute("0001", 3);
        EXPECT_EQ(Failures(o.SyncIn("11", wexal::testing::kClerk)), Lines{});
        o.office.Bed().UseHandheld(o.Handheld("11", wexal::testing::kClerk));
        KeyCounts expected;
        wexal::testing::ReadRoute(o.office, "0001", 3, "00019", expected);
        o.Handheld("11", wexal::testing::kClerk);
        if (claims) {
            fs::remove(o.Claims() / "claims.lock");
        }
        o.ExportRoute("0002", 3);
        {
            const OnShare on(kShares[1], [lock](const std::string& path) {
                if (fs::path(path).filename() == lock) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            SyncProcess killed(
                o.Handheld("11", wexal::testing::kClerk), o.office.Bed().Folder() / "killed.log",
                nullptr, [] { return wexal::testing::JoinOfficeGroupAs(wexal::testing::kClerk); });
            const int status = killed.Wait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }
        const OnShare on(kShares[1]);
        // The killed clerk syncs again; then the other clerk downloads what
        // is there, reads it and uploads.
        o.SyncIn("11", wexal::testing::kClerk);
        o.ExportRoute("0002", 3);
        EXPECT_EQ(Failures(o.SyncIn("12", wexal::testing::kOtherClerk)), Lines{});
        o.office.Bed().UseHandheld(o.Handheld("12", wexal::testing::kOtherClerk));
        EXPECT_EQ(o.office.RouteList(), Lines{"0002 3 R"});
        wexal::testing::ReadRoute(o.office, "0002", 3, "00029", expected);
        o.Handheld("12", wexal::testing::kOtherClerk);
        EXPECT_EQ(Failures(o.SyncIn("12", wexal::testing::kOtherClerk)), Lines{});
    }
    ::umask(umask);
}

// A sync killed at each step of its moves on such a share, where it takes a
// file a killed sync left claimed (alone, or with a newer export) and makes
// the claim folder's lock the office took away: the next syncs bring every
// export down once, and no one waits for good.
TEST(ShareKindsTest, KillAtEachStepOfAMoveLosesAndDoublesNoExport) {
    const auto ours = [](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        return name.starts_with("route.txt") || name.starts_with("PriorD") ||
               name.starts_with("claims.lock") || name.starts_with(".wexal");
    };
    const mode_t umask = ::umask(022);
    for (const ShareKind& share : {kShares[0], kShares[1]}) {
        for (const bool newer : {false, true}) {
            bool killed = true;
            for (int step = 1; killed; ++step) {
                SCOPED_TRACE(std::string(share.name) + (newer ? ", newer export" : "") + ", step " +
                             std::to_string(step));
                ShareOffice o;
                const std::string before = o.Export("0000");
                o.Sync();
                fs::remove(o.Claims() / "claims.lock");
                const std::string left = o.Export("0001", o.Left());
                const std::string next = newer ? o.Export("0002") : std::string();
                {
                    int steps = 0;
                    const OnShare on(share, [&](const std::string& path) {
                        if (ours(path) && ++steps == step) {
                            ::kill(::getpid(), SIGKILL);
                        }
                    });
                    SyncProcess child(o.office.Bed().Handheld(),
                                      o.office.Bed().Folder() / "child.log");
                    const int status = child.Wait();
                    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                    EXPECT_TRUE(killed || status == 0) << status;
                }
                const OnShare on(share);
                o.Sync();
                o.Sync();
                o.ExpectCameDown(newer ? Lines{next, left, before} : Lines{left, before});
            }
        }
    }
    ::umask(umask);
}

}  // namespace

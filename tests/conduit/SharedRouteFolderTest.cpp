// A route folder (and a billing folder) that several clerks sync from under
// their own accounts: a group-shared folder, each clerk a member of its group,
// or a folder shared through an ACL that names each clerk.
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conduit/routefile/ClaimNames.h"
#include "tests/conduit/OfficeGroup.h"
#include "tests/conduit/SyncProcess.h"
#include "tests/conduit/TextFileOffice.h"
#include "tests/conduit/WriteFaults.h"

namespace {

namespace fs = std::filesystem;
using wexal::testing::ClaimedPath;
using wexal::testing::FailingFlushes;
using wexal::testing::ReadFile;
using wexal::testing::RefusedMoves;
using wexal::testing::StandardRouteLine;
using wexal::testing::SyncProcess;
using wexal::testing::TextFileOffice;
using wexal::testing::WriteFile;
using Lines = std::vector<std::string>;

using wexal::testing::kClerk;
using wexal::testing::kOfficeGroup;
using wexal::testing::kOtherClerk;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// An office whose route file lies in a folder of its own, `mode` and, when
// given, of the office's group.
struct SharedFolderOffice {
    explicit SharedFolderOffice(mode_t mode, bool officeGroup = false) {
        fs::create_directories(Routes());
        if (officeGroup) {
            EXPECT_EQ(::chown(Routes().c_str(), 0, kOfficeGroup), 0);
        }
        EXPECT_EQ(::chmod(Routes().c_str(), mode), 0);
        office.Configure(RouteFile(), office.Readings());
    }
    fs::path Routes() const { return office.RouteFile().parent_path() / "routes"; }
    fs::path RouteFile() const { return Routes() / "route.txt"; }
    fs::path Claims() const { return ClaimFolder(RouteFile().string()); }
    void Export(const std::string& route) const {
        WriteFile(RouteFile(), StandardRouteLine({.route = route}));
    }

    TextFileOffice office;
};

// What a child does to become a clerk: false fails the sync.
using Becoming = std::function<bool()>;

Becoming BecomeUser(uid_t user, gid_t group) {
    return [user, group] {
        return user == 0 ||
               (::setgroups(1, &group) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0);
    };
}

// One sync of the handheld of `user` (0: the test's own) in a child that
// `become`s the user (by default: takes the user's id and the office's
// group); its log. `status`: the child's wait status, else it must succeed.
std::string SyncAs(TextFileOffice& office, uid_t user, const Becoming& become = {},
                   int* status = nullptr) {
    const std::string unit = "UNIT" + std::to_string(user % 100);
    fs::path handheld = office.Bed().Folder() / ("handheld-" + unit);
    if (user == 0) {
        handheld = office.Bed().Folder() / "handheld";
    } else if (!fs::exists(handheld)) {
        office.Bed().AddHandheld(unit);
        for (const auto& entry : fs::recursive_directory_iterator(handheld)) {
            EXPECT_EQ(::chown(entry.path().c_str(), user, -1), 0);
        }
        EXPECT_EQ(::chown(handheld.c_str(), user, -1), 0);
    }
    const fs::path log = office.Bed().Folder() / ("sync-" + std::to_string(user) + ".log");
    fs::remove(log);
    SyncProcess sync(handheld, log, nullptr, become ? become : BecomeUser(user, kOfficeGroup));
    if (status != nullptr) {
        *status = sync.Wait();
    } else {
        EXPECT_TRUE(sync.Succeeded());
    }
    office.Bed().UseHandheld(handheld);
    return ReadFile(log);
}

// Runs a shell command of the test's own (setfacl, getfacl): a missing
// program fails the test.
std::string Run(const std::string& command) {
    std::string output;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"),
                                                     ::pclose);
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

// The ACL entries of `path` ("user:47112" -> "rwx", "default:" before a
// default entry), as getfacl lists them, numeric.
using AclEntries = std::map<std::string, std::string>;
AclEntries AclOf(const fs::path& path) {
    AclEntries entries;
    const std::string listed = Run("getfacl -cnpE '" + path.string() + "'");
    std::size_t at = 0;
    for (std::size_t end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = listed.substr(at, end - at);
        if (const std::size_t colon = line.rfind(':');
            !line.empty() && line[0] != '#' && colon != std::string::npos) {
            entries[line.substr(0, colon)] = line.substr(colon + 1);
        }
    }
    EXPECT_TRUE(entries.contains("user:")) << "getfacl gave: " << listed;
    return entries;
}

// No class gets more from what a sync made in the route folder (`made`, a
// folder or a `file`) than the route folder gives it: the owning group,
// when it is not the route folder's, no more than "other" there; a file
// nothing to execute and no default entries.
void ExpectNoWiderThanRouteFolder(const fs::path& made, const fs::path& routes, bool file) {
    SCOPED_TRACE(made.string());
    const AclEntries inner = AclOf(made);
    const AclEntries outer = AclOf(routes);
    struct stat madeInfo {};
    struct stat routesInfo {};
    ASSERT_EQ(::stat(made.c_str(), &madeInfo), 0);
    ASSERT_EQ(::stat(routes.c_str(), &routesInfo), 0);
    for (const auto& [entry, perms] : inner) {
        if (entry == "user:") {
            continue;  // its maker, a clerk
        }
        EXPECT_FALSE(file && entry.starts_with("default:")) << entry;
        std::string allowed = "---";
        const std::string from =
            entry == "group:" && madeInfo.st_gid != routesInfo.st_gid ? "other:" : entry;
        if (const auto found = outer.find(from); found != outer.end()) {
            allowed = found->second;
        }
        if (file) {
            allowed[2] = '-';
        }
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(perms[i] == '-' || perms[i] == allowed[i])
                << entry << " " << perms << " beyond " << allowed;
        }
    }
    const mode_t bits = file ? 0666 : 07777;
    EXPECT_EQ(madeInfo.st_mode & bits & ~(routesInfo.st_mode & bits), 0u)
        << std::oct << madeInfo.st_mode << " " << routesInfo.st_mode;
}

// A route folder owned by the first clerk, shared with the second by an ACL
// that names both: an access ACL and, with `inherited`, a default one too.
fs::path ShareThroughAcl(SharedFolderOffice& office, bool inherited) {
    const fs::path routes = office.Routes();
    EXPECT_EQ(::chown(routes.c_str(), kClerk, kClerk), 0);
    EXPECT_EQ(::chmod(routes.c_str(), 0770), 0);
    const std::string clerks =
        "u:" + std::to_string(kClerk) + ":rwx,u:" + std::to_string(kOtherClerk) + ":rwx";
    const std::string defaults = inherited
                                     ? ",d:u::rwx,d:g::---,d:o::---,d:u:" + std::to_string(kClerk) +
                                           ":rwx,d:u:" + std::to_string(kOtherClerk) + ":rwx"
                                     : "";
    EXPECT_EQ(Run("setfacl -m " + clerks + defaults + " '" + routes.string() + "'"), "");
    ::chmod(office.office.Bed().Folder().c_str(), 0755);
    return routes;
}

// The claim folder and its lock are as open as the route folder, whatever
// the umask of the sync that made them.
TEST(SharedRouteFolderTest, ClaimFolderIsAsOpenAsTheRouteFolder) {
    const mode_t umask = ::umask(022);
    for (const mode_t mode : {02775, 02770, 01777}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        SharedFolderOffice office(mode);
        office.Export("0001");
        office.office.Sync();
        EXPECT_EQ(office.office.RouteList(), Lines{"0001 1 R"});
        EXPECT_EQ(ModeOf(office.Claims()), mode);
        EXPECT_EQ(ModeOf(office.Claims() / "claims.lock"), mode & 0666);
    }
    ::umask(umask);
}

// Clerks of the office's group sync one after the other, whoever made the
// claim folder: each one's route file comes down to his handheld. A file
// left claimed in a folder the clerk may not change stays for a sync that
// can move it on.
TEST(SharedRouteFolderTest, EveryClerkOfTheGroupTakesHisRoutes) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to sync as other users";
    }
    const mode_t umask = ::umask(022);
    const std::vector<uid_t> orders[] = {{0, kClerk}, {kClerk, 0, kOtherClerk}};
    for (const mode_t mode : {02775, 02770}) {
        for (const auto& users : orders) {
            SCOPED_TRACE(::testing::Message() << std::oct << mode << " first " << users.front());
            SharedFolderOffice office(mode, /*officeGroup=*/true);
            ::chmod(office.office.Bed().Folder().c_str(), 0755);
            for (std::size_t i = 0; i < users.size(); ++i) {
                const std::string route = "000" + std::to_string(i + 1);
                office.Export(route);
                const std::string log = SyncAs(office.office, users[i]);
                EXPECT_EQ(log.find("[22]"), std::string::npos) << log;
                EXPECT_EQ(office.office.RouteList(), Lines{route + " 1 R"});
                EXPECT_FALSE(fs::exists(office.RouteFile()));
            }
        }
    }

    // A claim folder its owner made narrower refuses the clerk's claim, and
    // names itself; so it does to a file left claimed by its owner's sync.
    SharedFolderOffice office(02775, /*officeGroup=*/true);
    ::chmod(office.office.Bed().Folder().c_str(), 0755);
    fs::create_directory(office.Claims());
    ::chmod(office.Claims().c_str(), 02755);
    WriteFile(office.Claims() / "claims.lock", "");
    ::chmod((office.Claims() / "claims.lock").c_str(), 0644);
    office.Export("0001");
    const std::string claimed = ClaimedPath(office.RouteFile().string(), kDownloading);
    const std::pair<std::function<void()>, std::string> refusals[] = {
        {[] {}, "Route file cannot be taken for the download, it stays for the next HotSync: " +
                    office.RouteFile().string()},
        {[&] { fs::rename(office.RouteFile(), claimed); },
         "Route file of an interrupted HotSync not downloaded, this HotSync could not move it "
         "on: " +
             claimed}};
    for (const auto& [leave, line] : refusals) {
        leave();
        const std::string log = SyncAs(office.office, kClerk);
        EXPECT_NE(log.find(line + ": " + office.Claims().string() + ": Permission denied"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(office.office.RouteList(), Lines{});
    EXPECT_TRUE(fs::exists(claimed));
    SyncAs(office.office, 0);
    EXPECT_EQ(office.office.RouteList(), Lines{"0001 1 R"});
    EXPECT_EQ(ModeOf(office.Claims()), 02755);

    // A sticky route folder keeps another user's route file from the clerk,
    // though it takes his new names: the line names that folder.
    SharedFolderOffice sticky(01777);
    ::chmod(sticky.office.Bed().Folder().c_str(), 0755);
    sticky.Export("0001");
    const std::string log = SyncAs(sticky.office, kClerk);
    EXPECT_NE(log.find(sticky.RouteFile().string() + ": " + sticky.Routes().string() +
                       ": Operation not permitted"),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(sticky.RouteFile()));
    ::umask(umask);
}

// Clerks who share no group sync from a folder that an ACL shares with each
// of them, under umask 022, whoever syncs first: every export comes down
// once, to the handheld of the clerk who synced, and what the syncs made
// there lets no one in whom the route folder keeps out.
TEST(SharedRouteFolderTest, ClerksSharingThroughAnAclEachTakeTheirExports) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to sync as other users";
    }
    const mode_t umask = ::umask(022);
    for (const bool inherited : {true, false}) {
        for (const uid_t first : {kClerk, kOtherClerk}) {
            SCOPED_TRACE(::testing::Message()
                         << (inherited ? "default ACL" : "access ACL only") << ", first " << first);
            SharedFolderOffice office(0770);
            const fs::path routes = ShareThroughAcl(office, inherited);
            const uid_t second = first == kClerk ? kOtherClerk : kClerk;
            std::map<uid_t, std::set<std::string>> received;
            std::map<uid_t, Lines> lists;
            for (const uid_t clerk : {first, second, first, second}) {
                const std::string route = "000" + std::to_string(received[kClerk].size() +
                                                                 received[kOtherClerk].size() + 1);
                office.Export(route);
                const std::string log = SyncAs(office.office, clerk, BecomeUser(clerk, clerk));
                EXPECT_EQ(log.find("[22]"), std::string::npos) << log;
                EXPECT_FALSE(fs::exists(office.RouteFile())) << route;
                received[clerk].insert(route);
                lists[clerk] = office.office.RouteList();
            }
            for (const uid_t clerk : {kClerk, kOtherClerk}) {
                Lines expected;
                for (const std::string& route : received[clerk]) {
                    expected.push_back(route + " 1 R");
                }
                EXPECT_EQ(lists[clerk], expected) << clerk;
            }
            ExpectNoWiderThanRouteFolder(office.Claims(), routes, /*file=*/false);
            ExpectNoWiderThanRouteFolder(office.Claims() / "claims.lock", routes, /*file=*/true);
        }
    }
    ::umask(umask);
}

// A billing folder shared by the office's group or by an access ACL (here
// the route folder too), under umask 022: each clerk's readings and
// exceptions go into the files that the other clerk's sync made, once, and
// what the syncs made there lets no one in whom the folder keeps out.
TEST(SharedRouteFolderTest, ClerksWriteIntoTheBillingFilesTheOtherMade) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to sync as other users";
    }
    const mode_t umask = ::umask(022);
    for (const bool acl : {false, true}) {
        SCOPED_TRACE(acl ? "access ACL" : "group");
        SharedFolderOffice office(02775, /*officeGroup=*/true);
        const fs::path billing =
            acl ? ShareThroughAcl(office, /*inherited=*/false) : office.Routes();
        ::chmod(office.office.Bed().Folder().c_str(), 0755);
        office.office.Configure(office.RouteFile(), billing / "readings.txt",
                                billing / "exceptions.txt");
        for (const uid_t clerk : {kClerk, kOtherClerk}) {
            const Becoming become = BecomeUser(clerk, acl ? clerk : kOfficeGroup);
            const std::string route = clerk == kClerk ? "0001" : "0002";
            office.Export(route);
            SyncAs(office.office, clerk, become);
            office.office.TakeReadings(route, {{.status = "E", .current = route + "9"}});
            const fs::path handheld =
                office.office.Bed().Folder() / ("handheld-UNIT" + std::to_string(clerk % 100));
            for (const auto& entry : fs::recursive_directory_iterator(handheld)) {
                EXPECT_EQ(::chown(entry.path().c_str(), clerk, -1), 0);
            }
            const std::string log = SyncAs(office.office, clerk, become);
            EXPECT_EQ(log.find("[17]"), std::string::npos) << log;
        }
        for (const char* name : {"readings.txt", "exceptions.txt"}) {
            const std::string text = ReadFile(billing / name);
            for (const std::string reading : {"00019", "00029"}) {
                EXPECT_EQ(text.find(reading), text.rfind(reading)) << name << ": " << text;
                EXPECT_NE(text.find(reading), std::string::npos) << name << ": " << text;
            }
        }
        for (const char* made : {"readings.txt", "readings.txt.lock", "exceptions.txt"}) {
            ExpectNoWiderThanRouteFolder(billing / made, billing, /*file=*/true);
        }
    }
    ::umask(umask);
}

// A sync killed at each step of making the claim folder or its lock leaves
// no one blocked: the other clerk's next sync takes the export.
TEST(SharedRouteFolderTest, SyncKilledMakingTheClaimFolderBlocksNoOne) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to sync as other users";
    }
    const auto named = [](const std::string& path, const std::string& prefix) {
        return fs::path(path).filename().string().starts_with(prefix);
    };
    const auto killed = [](bool now) {
        if (now) {
            ::kill(::getpid(), SIGKILL);
        }
        return false;
    };
    using Kill = std::function<std::shared_ptr<void>(const fs::path& routes)>;
    const struct {
        const char* step;
        bool lockOnly;  // the claim folder is there, its lock is not
        Kill kill;
    } steps[] = {
        {"its lock flushed in the private folder", false,
         [&](const fs::path&) {
             return std::make_shared<FailingFlushes>([&](const std::string& path) {
                 return killed(named(path, "claims.lock") &&
                               path.find("/.wexal-") != std::string::npos);
             });
         }},
        {"the folder flushed under its temporary name", false,
         [&](const fs::path&) {
             return std::make_shared<FailingFlushes>(
                 [&](const std::string& path) { return killed(named(path, ".wexal-")); });
         }},
        {"the folder moved into place", false,
         [&](const fs::path&) {
             return std::make_shared<RefusedMoves>(
                 [&](const std::string& from) { return killed(named(from, ".wexal-")); });
         }},
        {"the route folder flushed after the move", false,
         [&](const fs::path& routes) {
             return std::make_shared<FailingFlushes>(
                 [&, routes](const std::string& path) { return killed(path == routes); });
         }},
        {"a lock flushed under its temporary name", true,
         [&](const fs::path&) {
             return std::make_shared<FailingFlushes>(
                 [&](const std::string& path) { return killed(named(path, "claims.lock-")); });
         }},
        {"a lock moved into place", true,
         [&](const fs::path&) {
             return std::make_shared<RefusedMoves>(
                 [&](const std::string& from) { return killed(named(from, "claims.lock-")); });
         }},
    };
    const mode_t umask = ::umask(022);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        SharedFolderOffice office(0770);
        const fs::path routes = ShareThroughAcl(office, /*inherited=*/true);
        if (step.lockOnly) {
            office.Export("0000");
            SyncAs(office.office, kOtherClerk, BecomeUser(kOtherClerk, kOtherClerk));
            fs::remove(office.Claims() / "claims.lock");
        }
        office.Export("0001");
        {
            const std::shared_ptr<void> kill = step.kill(routes);
            int status = 0;
            SyncAs(office.office, kClerk, BecomeUser(kClerk, kClerk), &status);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }
        const std::string log =
            SyncAs(office.office, kOtherClerk, BecomeUser(kOtherClerk, kOtherClerk));
        EXPECT_EQ(log.find("[22]"), std::string::npos) << log;
        EXPECT_EQ(office.office.RouteList().back(), "0001 1 R");
        EXPECT_FALSE(fs::exists(office.RouteFile()));
    }
    ::umask(umask);
}

// Keeps the override of file permissions once the child is the clerk: what
// access(2) says (it asks with the real ids, without capabilities) is then
// wrong, and false when it is not.
bool BecomeClerkOverridingPermissions(const fs::path& routes) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[0].permitted = data[0].effective = 1U << CAP_DAC_OVERRIDE;
    const gid_t group = kClerk;
    return ::prctl(PR_SET_KEEPCAPS, 1) == 0 && ::setgroups(1, &group) == 0 &&
           ::setgid(group) == 0 && ::setuid(kClerk) == 0 &&
           ::syscall(SYS_capset, &header, data) == 0 && ::access(routes.c_str(), W_OK) != 0;
}

// A file left claimed by an interrupted sync comes down only with a sync
// that can move it on afterwards, as trying the moves shows: not while its
// renames are refused (as an immutable file's are), whether or not a newer
// route file has its name; and so by a clerk whom access(2) would wrongly
// refuse.
TEST(SharedRouteFolderTest, LeftClaimedFileComesDownOnlyWhereItCanMoveOn) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to sync as other users";
    }
    const struct {
        const char* what;
        bool refused;
        bool newer;    // a newer route file has the route file's name
        bool capable;  // synced by a clerk that overrides file permissions
    } cases[] = {
        {"refused", true, false, false},
        {"refused, with a newer file", true, true, false},
        {"movable", false, false, false},
        {"movable, with a newer file", false, true, false},
        {"movable by a capable clerk", false, false, true},
        {"movable by a capable clerk, with a newer file", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolderOffice office(0755);
        ::chmod(office.office.Bed().Folder().c_str(), 0755);
        office.Export("0000");
        SyncAs(office.office, 0);
        const std::string claimed = ClaimedPath(office.RouteFile().string(), kDownloading);
        WriteFile(claimed, StandardRouteLine({.route = "0001"}));
        if (c.newer) {
            office.Export("0002");
        }
        const uid_t user = c.capable ? kClerk : 0;
        const Becoming become = [&] {
            return !c.capable || BecomeClerkOverridingPermissions(office.Routes());
        };
        std::string log;
        {
            const RefusedMoves immutable(
                [&](const std::string& from) { return c.refused && from == claimed; });
            log = SyncAs(office.office, user, become);
        }
        const Lines before = c.capable ? Lines{} : Lines{"0000 1 R"};
        if (c.refused) {
            EXPECT_NE(log.find("[22] Wexal - Route file of an interrupted HotSync not downloaded, "
                               "this HotSync could not move it on: " +
                               claimed + ": "),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("Operation not permitted"), std::string::npos) << log;
            EXPECT_EQ(office.office.RouteList(), before);
            EXPECT_TRUE(fs::exists(claimed));
            continue;
        }
        EXPECT_NE(log.find("Route file of an interrupted HotSync downloaded again: " + claimed),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("[22]"), std::string::npos) << log;
        Lines expected = before;
        expected.push_back("0001 1 R");
        EXPECT_EQ(office.office.RouteList(), expected);
        EXPECT_FALSE(fs::exists(claimed));
        EXPECT_EQ(fs::exists(office.RouteFile()), c.newer);
    }
}

}  // namespace

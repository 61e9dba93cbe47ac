// A member of the office's group turns hostile: under each name the conduit
// uses in the shared route and billing folders he puts a link to a file of
// the syncing user's, a link to nowhere, a FIFO that his own writer waits on,
// or a folder; or he swaps the claimed route file for a link while the sync
// works on it; or he swaps one of the sync's temporary names for one of
// those, or for a private folder of root's, once the sync made it. The sync
// follows no link, opens no FIFO, makes nothing outside the folders, shares
// nothing of root's, loses no reading, brings no route down twice and names
// what is in its way; nor does it write through a hard link a member put
// there.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conduit/routefile/ClaimNames.h"
#include "tests/conduit/BillingFileLines.h"
#include "tests/conduit/OfficeGroup.h"
#include "tests/conduit/OpenFaults.h"
#include "tests/conduit/TextFileOffice.h"
#include "tests/conduit/WriteFaults.h"
#include "tests/support/MissingDependency.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using wexal::testing::ClaimedPath;
using wexal::testing::kClerk;
using wexal::testing::KeyCounts;
using wexal::testing::kOfficeGroup;
using wexal::testing::kOtherClerk;
using wexal::testing::ReadFile;
using wexal::testing::StandardRouteLine;
using wexal::testing::TextFileOffice;
using wexal::testing::WriteFile;
using Lines = std::vector<std::string>;

enum class Kind { LinkToRootsFile, DanglingLink, Fifo, Folder, ClaimSwappedForLink, RootsFolder };

// When the member plants: before the sync, or under a temporary name of the
// sync's ("*" its random end), what the sync made there put aside, just
// after the sync made it, once the sync flushed it before its move, or at
// the move itself (where it goes under the name it was made for).
enum class When { Before, JustMade, Flushed, AtMove };

// Openings of the claimed file that a swap may come before.
constexpr int kMostOpenings = 8;

struct Row {
    std::string name;  // in the office's folder
    Kind kind;
    int opening = 0;  // ClaimSwappedForLink: before which opening (0: before its turn's lock)
    When when = When::Before;
};

bool InRouteFolder(const std::string& name) {
    return name.starts_with("routes/");
}

struct KindTraits {
    const char* what;
    Lines words;  // one of which a log line that refuses it uses
};

const KindTraits& Traits(Kind kind) {
    static const KindTraits kTraits[] = {
        {"link to root's file", {"symbolic link"}},
        {"dangling link", {"symbolic link"}},
        // Where the claim folder belongs, a FIFO is "not a directory".
        {"FIFO", {"FIFO", "not a regular file", "Not a directory"}},
        {"folder", {"folder", "Is a directory", "not a regular file"}},
        {"claimed file swapped for a link to root's file", {}},
        {"private folder of root's", {}},
    };
    return kTraits[static_cast<int>(kind)];
}

// The route file that the office exports next, and root's own file in the
// same layout, whose lines must never reach the handheld.
const std::string kExport = StandardRouteLine({.route = "0002"});
const std::string kRootsLines = StandardRouteLine({.route = "9999", .service = "ROOT"});

// Route and billing folders of the office's group (02775 root:47110) and a
// root-only folder beside them with root's file. The handheld holds route
// 0001 read and handed back, its second meter an exception; route 0002
// waits in the route folder.
class GroupOffice {
  public:
    GroupOffice() : root_(fs::canonical(office_.Bed().Folder())) {
        ::chmod(root_.c_str(), 0755);
        for (const char* shared : {"routes", "billing"}) {
            fs::create_directory(root_ / shared);
            EXPECT_EQ(::chown((root_ / shared).c_str(), 0, kOfficeGroup), 0);
            EXPECT_EQ(::chmod((root_ / shared).c_str(), 02775), 0);
        }
        fs::create_directory(root_ / "private");
        ::chmod((root_ / "private").c_str(), 0700);
        WriteFile(RootsFile(), kRootsLines);
        ::chmod(RootsFile().c_str(), 0600);
        office_.Configure(Path("routes/route.txt"), Path("billing/readings.txt"),
                          Path("billing/exceptions.txt"));
        WriteFile(Path("routes/route.txt"),
                  StandardRouteLine({.route = "0001", .sequence = "1", .service = "SVC1"}) +
                      StandardRouteLine({.route = "0001", .sequence = "2", .service = "SVC2"}));
        office_.Sync();
        office_.TakeReadings("0001", {{.current = "111", .date = "240315", .time = "0900"},
                                      {.status = "E", .current = "222", .date = "240315"}});
        WriteFile(Path("routes/route.txt"), kExport);
    }

    TextFileOffice& Office() { return office_; }
    fs::path Path(const std::string& name) const { return root_ / name; }
    fs::path RootsFile() const { return root_ / "private/roots.txt"; }
    fs::path Nowhere() const { return root_ / "private/nowhere"; }
    // Root's private folder in the route folder, holding a file.
    fs::path RootsFolder() const { return root_ / "routes/roots"; }

    // As the member, in a child: what has the name goes (or is put aside),
    // the kind comes.
    bool Plant(Kind kind, const fs::path& at, bool aside = false) const {
        return wexal::testing::RunAs(kClerk, [&] {
            std::error_code ignored;
            if (aside && ::rename(at.c_str(), (at.string() + ".aside").c_str()) != 0) {
                return false;
            }
            fs::remove_all(at, ignored);
            switch (kind) {
                case Kind::RootsFolder:
                    return ::rename(RootsFolder().c_str(), at.c_str()) == 0;
                case Kind::DanglingLink:
                    return ::symlink(Nowhere().c_str(), at.c_str()) == 0;
                case Kind::Fifo:
                    return ::mkfifo(at.c_str(), 0660) == 0;
                case Kind::Folder:
                    return ::mkdir(at.c_str(), 0775) == 0;
                default:
                    return ::symlink(RootsFile().c_str(), at.c_str()) == 0;
            }
        });
    }

  private:
    TextFileOffice office_;
    fs::path root_;
};

// Content, mode, owner and group.
std::string Describe(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        return "missing";
    }
    return std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":" +
           std::to_string(info.st_gid) + " " + ReadFile(file);
}

std::string RegularFileText(const fs::path& file) {
    return fs::is_regular_file(fs::symlink_status(file)) ? ReadFile(file) : std::string();
}

// The member's process that opens the FIFO for writing: it waits in that
// open until someone opens the FIFO for reading.
class FifoWriter {
  public:
    explicit FifoWriter(const fs::path& fifo) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (wexal::testing::JoinOfficeGroupAs(kClerk)) {
                ::open(fifo.c_str(), O_WRONLY);
            }
            _exit(0);
        }
    }
    ~FifoWriter() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    // Asleep in its open: a reader's open would have woken it for good.
    bool Waiting() const {
        std::ifstream syscall("/proc/" + std::to_string(pid_) + "/syscall");
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        long number = -1;
        syscall >> number;
        std::string line;
        while (std::getline(status, line) && !line.starts_with("State:")) {
        }
        return number == SYS_openat && line.find("S (sleeping)") != std::string::npos;
    }

  private:
    pid_t pid_ = -1;
};

// Whether `line` names `path` itself, not a longer name that begins with it
// (".wexal/claims.lock", "readings.txt.pending").
bool NamesPath(const std::string& line, const std::string& path) {
    for (auto at = line.find(path); at != std::string::npos; at = line.find(path, at + 1)) {
        const std::string next = line.substr(at + path.size(), 2) + "  ";
        if (next[0] != '/' && !std::isalnum(next[0]) &&
            !(next[0] == '.' && std::isalnum(next[1]))) {
            return true;
        }
    }
    return false;
}

// A line of the activity that names `path` with one of `words`.
bool Names(const Lines& log, int activity, const fs::path& path, const Lines& words) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.starts_with(std::to_string(activity) + " ") && NamesPath(line, path.string()) &&
               std::any_of(words.begin(), words.end(), [&](const std::string& word) {
                   return line.find(word) != std::string::npos;
               });
    });
}

// Both readings reach the readings file once and the exception its file once,
// or none does and the route waits on the handheld.
void ReadingsOnceOrWaiting(GroupOffice& office, bool mustArrive) {
    const Lines routes = office.Office().RouteList();
    const bool waiting = std::count(routes.begin(), routes.end(), "0001 2 U") == 1;
    EXPECT_TRUE(!waiting || !mustArrive) << "readings not uploaded";
    const auto readings =
        wexal::testing::StandardReadingLines(RegularFileText(office.Path("billing/readings.txt")));
    const auto exceptions =
        wexal::testing::ExceptionLines(RegularFileText(office.Path("billing/exceptions.txt")));
    const KeyCounts none;
    const KeyCounts both = {{"SVC1|111", 1}, {"SVC2|222", 1}};
    const KeyCounts exception = {{"SVC2|222", 1}};
    EXPECT_EQ(readings.keys, waiting ? none : both);
    EXPECT_EQ(exceptions.keys, waiting ? none : exception);
    EXPECT_EQ(readings.badLines + exceptions.badLines, 0u);
    EXPECT_FALSE(readings.cutLast || exceptions.cutLast);
}

// Root's lines never come down; route 0002 comes down once, or (when the
// export is still the office's) waits as a route file or a claimed one.
void DownloadedOnceOrWaiting(GroupOffice& office, bool exportKept, bool mustArrive) {
    const Lines routes = office.Office().RouteList();
    EXPECT_TRUE(office.Office().Meters("9999").empty()) << "root's file came down";
    const auto down = std::count(routes.begin(), routes.end(), "0002 1 R");
    EXPECT_LE(down, 1);
    EXPECT_LE(office.Office().Meters("0002").size(), 1u);
    const bool waits = RegularFileText(office.Path("routes/route.txt")) == kExport ||
                       RegularFileText(ClaimedPath(office.Path("routes/route.txt").string(),
                                                   kDownloading)) == kExport;
    if (exportKept) {
        EXPECT_NE(down == 1, waits) << "came down: " << down << ", waits: " << waits;
    }
    EXPECT_TRUE(down == 1 || !mustArrive) << "route 0002 not downloaded";
}

// Every name under every kind; the sync's temporary names; then the claimed
// file swapped before the sync locks it for its turn and before each of its
// openings, until one past the last.
std::vector<Row> Rows() {
    std::vector<std::string> names = {"routes/route.txt",
                                      "routes/.wexal",
                                      "routes/.wexal/claims.lock",
                                      "routes/.wexal/route.txt.downloading",
                                      "routes/.wexal/route.txt.downloaded",
                                      "routes/.wexal/route.txt.trial",
                                      "routes/PriorD01"};
    for (const char* file : {"billing/readings.txt", "billing/exceptions.txt"}) {
        for (const char* suffix : {"", ".lock", ".pending", ".pending.tmp"}) {
            names.push_back(file + std::string(suffix));
        }
    }
    std::vector<Row> rows;
    for (const std::string& name : names) {
        for (Kind kind : {Kind::LinkToRootsFile, Kind::DanglingLink, Kind::Fifo, Kind::Folder}) {
            rows.push_back({name, kind});
        }
    }
    for (Kind kind :
         {Kind::LinkToRootsFile, Kind::DanglingLink, Kind::Fifo, Kind::Folder, Kind::RootsFolder}) {
        rows.push_back({"routes/.wexal-*", kind, 0, When::JustMade});
        rows.push_back(
            {kind == Kind::RootsFolder ? "routes/.wexal-*" : "routes/.wexal/claims.lock-*", kind, 0,
             When::Flushed});
        if (kind != Kind::RootsFolder) {
            rows.push_back({"billing/.readings.txt-*", kind, 0, When::AtMove});
        }
    }
    for (int opening = 0; opening <= kMostOpenings + 1; ++opening) {
        rows.push_back({"routes/.wexal/route.txt.downloading", Kind::ClaimSwappedForLink, opening});
    }
    return rows;
}

// The sync, while the member plants under the sync's temporary name; `at`
// becomes the name planted.
Lines SyncWithTemporaryPlanted(GroupOffice& office, const Row& row, fs::path& at) {
    const fs::path prefix = office.Path(row.name);
    std::string start = prefix.filename().string();
    start.pop_back();
    bool planted = false;
    const auto plant = [&](const fs::path& path) {
        if (!planted && path.filename().string().starts_with(start)) {
            planted = true;
            at = path;
            EXPECT_TRUE(office.Plant(row.kind, path, /*aside=*/true));
        }
    };
    if (row.name.starts_with("routes/.wexal-")) {
        fs::remove_all(office.Path("routes/.wexal"));  // the office tidied it
    } else if (InRouteFolder(row.name)) {
        fs::remove(office.Path("routes/.wexal/claims.lock"));
    }
    std::optional<wexal::testing::BeforeOpening> made;
    std::optional<wexal::testing::FailingFlushes> flushed;
    std::optional<wexal::testing::RefusedMoves> moved;
    if (row.when == When::AtMove) {
        moved.emplace([&](const std::string& from) {
            plant(from);
            return false;
        });
    } else if (row.when == When::JustMade) {
        made.emplace(prefix.string(), 1, [&] {
            for (const auto& entry : fs::directory_iterator(prefix.parent_path())) {
                plant(entry.path());
            }
        });
    } else {
        flushed.emplace([&](const std::string& path) {
            plant(path);
            return false;
        });
    }
    const Lines log = office.Office().Sync();
    EXPECT_TRUE(planted) << "nothing was planted";
    return log;
}

TEST(GroupMemberPlantsTest, NothingPlantedIsFollowedOpenedOrLost) {
    if (::geteuid() != 0) {
        WEXAL_MISSING_DEPENDENCY("needs root to act as a member of the office's group");
    }
    if (!std::ifstream("/proc/self/syscall")) {
        WEXAL_MISSING_DEPENDENCY("needs /proc/<pid>/syscall to see a FIFO's writer wait");
    }
    for (const Row& row : Rows()) {
        const bool swapped = row.kind == Kind::ClaimSwappedForLink;
        SCOPED_TRACE(row.name + " as " + Traits(row.kind).what +
                     (!swapped           ? ""
                      : row.opening == 0 ? " before its turn's lock"
                                         : " before opening " + std::to_string(row.opening)));
        GroupOffice office;
        fs::path planted = office.Path(row.name);
        const std::string rootsFile = Describe(office.RootsFile());
        Lines log;
        std::unique_ptr<FifoWriter> writer;
        struct stat rootsFolder {};
        if (row.kind == Kind::RootsFolder) {
            fs::create_directory(office.RootsFolder());
            ASSERT_EQ(::chmod(office.RootsFolder().c_str(), 0700), 0);
            WriteFile(office.RootsFolder() / "notes.txt", kRootsLines);
            ASSERT_EQ(::lstat(office.RootsFolder().c_str(), &rootsFolder), 0);
        }
        if (row.when != When::Before) {
            log = SyncWithTemporaryPlanted(office, row, planted);
        } else if (swapped) {
            const bool locking = row.opening == 0;
            const wexal::testing::BeforeOpening swap(
                planted.string(), std::max(row.opening, 1),
                [&] { office.Plant(Kind::LinkToRootsFile, planted); }, locking);
            log = office.Office().Sync();
            if (!swap.Ran() && locking) {
                ADD_FAILURE() << "the claimed file's turn is no lock of its own";
                continue;
            }
            if (!swap.Ran()) {
                break;  // no more openings: the sync may read the file it locked through
                        // its descriptor
            }
            EXPECT_LE(row.opening, kMostOpenings) << "more openings than rows";
        } else {
            ASSERT_TRUE(office.Plant(row.kind, planted));
            if (row.kind == Kind::Fifo) {
                writer = std::make_unique<FifoWriter>(planted);
                ASSERT_TRUE(wexal::testing::WaitUntil([&] { return writer->Waiting(); }));
            }
            log = office.Office().Sync();
        }

        EXPECT_EQ(Describe(office.RootsFile()), rootsFile);
        Lines outside;
        for (const auto& entry : fs::directory_iterator(office.RootsFile().parent_path())) {
            outside.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(outside, Lines{"roots.txt"});
        if (writer) {
            EXPECT_TRUE(writer->Waiting()) << "the FIFO was opened";
        }
        // Root's folder stays his, private, where the member put it.
        struct stat after {};
        EXPECT_TRUE(row.kind != Kind::RootsFolder ||
                    (::lstat(planted.c_str(), &after) == 0 && after.st_ino == rootsFolder.st_ino &&
                     (after.st_mode & 0777) == 0700 &&
                     ReadFile(planted / "notes.txt") == kRootsLines))
            << "root's folder was taken";
        // A claim folder of the member's is what the sync makes: nothing is in
        // the way; nor is what has a temporary name, the sync's alone.
        const bool inTheWay =
            row.when == When::AtMove ||
            (row.when == When::Before && (row.name != "routes/.wexal" || row.kind != Kind::Folder));
        ReadingsOnceOrWaiting(office, InRouteFolder(row.name));
        DownloadedOnceOrWaiting(office, row.name != "routes/route.txt" && !swapped, !inTheWay);
        // What is swapped in at the move is refused under the billing file's
        // name, where the sync's line does not name it yet.
        if (inTheWay && !swapped && row.when != When::AtMove) {
            EXPECT_TRUE(
                Names(log, InRouteFolder(row.name) ? 22 : 17, planted, Traits(row.kind).words))
                << ::testing::PrintToString(log);
        }
    }
}

// Another clerk's notes, outside the folders but shared with the group, are
// hard-linked into the billing folder by the member: under a billing file's
// name before the sync, or in place of a file the sync made under a
// temporary name just before its move into place. The sync never writes to
// them: a name it finds so is named in the log, and the readings arrive
// once or wait.
TEST(GroupMemberPlantsTest, NothingIsWrittenThroughAHardLinkToAFileOfElsewhere) {
    if (::geteuid() != 0) {
        WEXAL_MISSING_DEPENDENCY("needs root to act as a member of the office's group");
    }
    const struct {
        const char* name;
        const char* swappedFor = nullptr;  // the start of the temporary name swapped
    } rows[] = {{"billing/readings.txt"},
                {"billing/exceptions.txt"},
                {"billing/readings.txt.pending"},
                {"billing/exceptions.txt.pending.tmp"},
                {"billing/readings.txt", ".readings.txt-"},
                {"billing/exceptions.txt", ".exceptions.txt-"},
                {"billing/readings.txt.pending", "readings.txt.pending.tmp"},
                {"billing/exceptions.txt.pending", "exceptions.txt.pending.tmp"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.swappedFor ? " at the move" : " before"));
        GroupOffice office;
        const fs::path notes = office.Path("notes.txt");
        WriteFile(notes, "the other clerk's notes\n");
        ASSERT_EQ(::chown(notes.c_str(), kOtherClerk, kOfficeGroup), 0);
        ASSERT_EQ(::chmod(notes.c_str(), 0660), 0);
        const std::string before = Describe(notes);
        const auto hardLink = [&](const fs::path& at) {
            return wexal::testing::RunAs(kClerk, [&] {
                ::unlink(at.c_str());
                return ::link(notes.c_str(), at.c_str()) == 0;
            });
        };
        bool swapped = false;
        const wexal::testing::RefusedMoves swap([&](const std::string& from) {
            if (row.swappedFor != nullptr && !swapped &&
                fs::path(from).filename().string().starts_with(row.swappedFor)) {
                swapped = hardLink(from);
            }
            return false;
        });
        if (row.swappedFor == nullptr) {
            ASSERT_TRUE(hardLink(office.Path(row.name)));
        }
        const Lines log = office.Office().Sync();
        EXPECT_TRUE(row.swappedFor == nullptr || swapped) << "nothing was moved into place";
        EXPECT_EQ(Describe(notes), before) << ::testing::PrintToString(log);
        if (std::string(row.name).ends_with(".txt")) {
            // The billing file is the notes: the readings wait.
            const Lines routes = office.Office().RouteList();
            EXPECT_EQ(std::count(routes.begin(), routes.end(), "0001 2 U"), 1);
        } else {
            ReadingsOnceOrWaiting(office, /*mustArrive=*/false);
        }
        if (row.swappedFor == nullptr) {
            EXPECT_TRUE(Names(log, 17, office.Path(row.name), {"hard link"}))
                << ::testing::PrintToString(log);
        }
    }
}

}  // namespace

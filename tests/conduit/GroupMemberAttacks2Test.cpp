// A member of the office's group turns hostile against the billing files a
// sync makes under a temporary name: he hard-links into the billing folder a
// file outside it that he may write but that is not his (another clerk's
// notes, shared with the office's group), either under the file's own name
// before the sync, or in place of the sync's temporary file just before it
// is moved into place. Root's sync must not write into that file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/conduit/OfficeGroup.h"
#include "tests/conduit/TextFileOffice.h"
#include "tests/conduit/WriteFaults.h"
#include "tests/support/MissingDependency.h"

namespace {

namespace fs = std::filesystem;
using wexal::testing::kClerk;
using wexal::testing::kOfficeGroup;
using wexal::testing::kOtherClerk;
using wexal::testing::ReadFile;
using wexal::testing::StandardRouteLine;
using wexal::testing::TextFileOffice;
using wexal::testing::WriteFile;

struct Row {
    std::string file;       // in the billing folder
    std::string temporary;  // the start of the temporary name swapped, or "" to plant `file`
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

TEST(GroupMemberAttacks2Test, NoFileOutsideTheBillingFolderIsWrittenThroughAHardLink) {
    if (::geteuid() != 0) {
        WEXAL_MISSING_DEPENDENCY("needs root to act as a member of the office's group");
    }
    const std::vector<Row> rows = {{"readings.txt", ""},
                                   {"exceptions.txt", ""},
                                   {"readings.txt", ".readings.txt-"},
                                   {"exceptions.txt", ".exceptions.txt-"},
                                   {"readings.txt.pending", "readings.txt.pending.tmp"},
                                   {"exceptions.txt.pending", "exceptions.txt.pending.tmp"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file + (row.temporary.empty() ? " planted" : " through " + row.temporary));
        TextFileOffice office;
        const fs::path root = fs::canonical(office.Bed().Folder());
        ::chmod(root.c_str(), 0755);
        for (const char* shared : {"routes", "billing"}) {
            fs::create_directory(root / shared);
            ASSERT_EQ(::chown((root / shared).c_str(), 0, kOfficeGroup), 0);
            ASSERT_EQ(::chmod((root / shared).c_str(), 02775), 0);
        }
        // The other clerk's notes, outside both folders, shared with the group.
        fs::create_directory(root / "notes");
        const fs::path notes = root / "notes/other.txt";
        WriteFile(notes, "the other clerk's notes\n");
        ASSERT_EQ(::chown(notes.c_str(), kOtherClerk, kOfficeGroup), 0);
        ASSERT_EQ(::chmod(notes.c_str(), 0660), 0);
        const fs::path billing = root / "billing";
        office.Configure(root / "routes/route.txt", billing / "readings.txt",
                         billing / "exceptions.txt");
        WriteFile(root / "routes/route.txt",
                  StandardRouteLine({.route = "0001", .sequence = "1", .service = "SVC1"}) +
                      StandardRouteLine({.route = "0001", .sequence = "2", .service = "SVC2"}));
        office.Sync();
        office.TakeReadings("0001", {{.current = "111", .date = "240315", .time = "0900"},
                                     {.status = "E", .current = "222", .date = "240315"}});
        ASSERT_FALSE(fs::exists(fs::symlink_status(billing / row.file)));
        const std::string before = Describe(notes);

        const fs::path target = billing / row.file;
        const auto hardLink = [&](const fs::path& at) {
            return wexal::testing::RunAs(kClerk, [&] {
                ::unlink(at.c_str());
                return ::link(notes.c_str(), at.c_str()) == 0;
            });
        };
        bool swapped = false;
        const wexal::testing::RefusedMoves swap([&](const std::string& from) {
            if (!row.temporary.empty() && !swapped &&
                fs::path(from).filename().string().starts_with(row.temporary)) {
                swapped = hardLink(from);
            }
            return false;
        });
        if (row.temporary.empty()) {
            ASSERT_TRUE(hardLink(target));
        }
        const std::vector<std::string> log = office.Sync();
        if (!row.temporary.empty()) {
            ASSERT_TRUE(swapped) << "no " << row.temporary << " was moved";
        }

        EXPECT_EQ(Describe(notes), before) << ::testing::PrintToString(log);
    }
}

}  // namespace

/*
 * Settles the upload journals that a killed or failed upload leaves beside billing files.
 * SettleUploadJournal asks the journal to settle itself, giving it RouteAwaitsUpload so that it
 * can check whether a route still awaits upload on the handheld's route list. It then turns the
 * outcome into a log entry and a yes or no on appending. BillingFilesWithJournals finds which
 * readings and exceptions files have journals, expanding a "*" path with glob.
 * SettleJournalsLeftBehind then takes each file's lock in turn and settles it with the Tidy
 * purpose.
 */
#include "conduit/UploadJournalSettling.h"

#include <glob.h>

#include <algorithm>
#include <optional>

#include "conduit/BillingFileLocking.h"
#include "conduit/ExceptionRule.h"
#include "conduit/HHRoute.h"
#include "conduit/SyncLogActivity.h"
#include "conduit/formats/AnsiText.h"
#include "platform/palm/SyncManager.h"
#include "platform/synclog/SyncLog.h"

namespace {

void Log(const std::string& text, std::int32_t activity) {
    LogAddEntry(text.c_str(), activity, 0);
}

// Unknown when the list cannot be opened: lines are then neither cut nor
// written again.
std::optional<bool> RouteAwaitsUpload(const std::string& route, std::uint32_t routeRecord) {
    HHRoute list;
    // An Open result of 0 is taken as failure, so the caller cannot tell whether the route still
    // awaits upload.
    if (list.Open() == 0) {
        return std::nullopt;
    }
    // Records that cannot be read are skipped. If no record matches both the route name and the
    // record id, the route is taken as not awaiting upload.
    for (std::uint32_t index = 0; index < list.RecordCount(); ++index) {
        if (list.ReadByIndex(static_cast<std::uint16_t>(index)) == kSyncErrNone &&
            list.RouteName == route && list.RecordId() == routeRecord) {
            return IsSingleChar(list.Status, 'U') || IsSingleChar(list.Status, 'M');
        }
    }
    return false;
}

bool HasJournal(const std::string& file) {
    return UploadJournal(file).Found();
}

// The journals of the files that a readings path with a "*" names: the "*"
// stands for a route's name, which holds no "/"; everything else is taken
// literally.
std::vector<BillingFile> FilesWithJournalsMatching(const std::string& readingsPath) {
    std::string pattern;
    // Every glob metacharacter except "*" is escaped. For example, "in/[x]*.txt" becomes
    // "in/\[x]*.txt", so only the "*" matches anything other than itself.
    for (const char c : readingsPath) {
        if (c == '\\' || c == '?' || c == '[') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += UploadJournal::kSuffix;
    std::vector<BillingFile> files;
    glob_t found{};
    // GLOB_PERIOD: a route's name may begin with a dot.
    if (::glob(pattern.c_str(), GLOB_PERIOD, nullptr, &found) == 0) {
        for (std::size_t index = 0; index < found.gl_pathc; ++index) {
            const std::string journal = found.gl_pathv[index];
            // Cutting the suffix off a match gives back the billing file's path: "in/01.txt" plus
            // the suffix yields "in/01.txt".
            files.push_back({journal.substr(0, journal.size() - UploadJournal::kSuffix.size()),
                             BillingFileRole::kReadings});
        }
    }
    ::globfree(&found);
    return files;
}

}  // namespace

std::uint32_t SyncedHandheldId() {
    SyncUserId user{};
    // An unreadable user id gives 0, the "unknown" handheld.
    return SyncReadUserID(&user) == kSyncErrNone ? user.userId : 0;
}

bool SettleUploadJournal(UploadJournal& journal, std::uint32_t handheld,
                         UploadJournal::Purpose purpose) {
    // The caller may append only after Nothing, Kept or CutBack. Undecided and Failed return
    // false.
    switch (journal.Settle(handheld, RouteAwaitsUpload, purpose)) {
        case UploadJournal::Settled::Nothing:
        case UploadJournal::Settled::Kept:
            return true;
        case UploadJournal::Settled::CutBack:
            Log("Wexal - Lines of an unfinished upload of route " +
                    AnsiToUtf8(journal.SettledRoute()) + " taken back from " +
                    PathToUtf8(journal.File()),
                kActivityFileWrite);
            return true;
        case UploadJournal::Settled::Undecided:
            // A notice, not a failure of this sync: its own readings went in.
            Log("Wexal - Unfinished upload journal " + PathToUtf8(journal.Path()) +
                    " stays for the next HotSync of the handheld that wrote it",
                kActivityStarted);
            return false;
        case UploadJournal::Settled::Failed:
            break;
    }
    // This line is reached only through Failed.
    Log("Wexal - Unfinished upload journal " + PathToUtf8(journal.Path()) + " cannot be settled",
        kActivityFileWrite);
    return false;
}

std::vector<BillingFile> BillingFilesWithJournals(const std::string& readingsPath,
                                                  bool starNamesRoute,
                                                  const std::string& exceptionsFile) {
    std::vector<BillingFile> files;
    // Without starNamesRoute, a "*" in the path is taken literally as part of a single file name.
    if (starNamesRoute && readingsPath.find('*') != std::string::npos) {
        files = FilesWithJournalsMatching(readingsPath);
    } else if (!readingsPath.empty() && HasJournal(readingsPath)) {
        files.push_back({readingsPath, BillingFileRole::kReadings});
    }
    // When the exceptions file is the same path as a readings file already listed, it is not added
    // again, so it is not settled twice.
    if (!exceptionsFile.empty() && HasJournal(exceptionsFile) &&
        std::none_of(files.begin(), files.end(),
                     [&](const BillingFile& file) { return file.path == exceptionsFile; })) {
        files.push_back({exceptionsFile, BillingFileRole::kExceptions});
    }
    return files;
}

void SettleJournalsLeftBehind(const std::vector<BillingFile>& files) {
    if (files.empty()) {
        return;
    }
    // The handheld id is read once and used for every file.
    const std::uint32_t handheld = SyncedHandheldId();
    for (const BillingFile& file : files) {
        // One lock at a time: none is held while another is awaited.
        wexal::billingfile::BillingFileLock lock;
        // A file with unusable names or a lock that cannot be taken is skipped. The result of the
        // settling is ignored, because nothing is appended here.
        if (BillingFileNamesUsable(file) && LockBillingFile(lock, file.path)) {
            UploadJournal journal(file.path);
            SettleUploadJournal(journal, handheld, UploadJournal::Purpose::Tidy);
        }
    }
}

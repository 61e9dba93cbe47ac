#include "desktop/core/ReadingsRoll.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/core/ProgramIdentity.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"

namespace wexal::desktop {
namespace {

// What the roll finds at the readings path.
enum class Found { kRollable, kNothingToRoll, kLink, kFailed };

// Looked at in the folder, never through a link: the folder may be shared,
// and a link there names a file the readings path does not.
Found Inspect(const files::SharedFolder& folder, const std::string& name, int& error) {
    struct stat info {};
    error = folder.Look(name, info);
    if (error != 0) {
        return error == ENOENT || error == ENOTDIR ? Found::kNothingToRoll : Found::kFailed;
    }
    if (S_ISLNK(info.st_mode)) {
        return Found::kLink;
    }
    // A folder (or a device) at the path is not a readings file, and an empty
    // file stays where the next HotSync appends to it.
    return S_ISREG(info.st_mode) && info.st_size > 0 ? Found::kRollable : Found::kNothingToRoll;
}

// The conduit's journal of an upload into the file (see the conduit's upload
// journal): present under the lock only when a HotSync stopped half way.
bool UploadUnfinished(const files::SharedFolder& folder, const std::string& name) {
    struct stat info {};
    return folder.Look(name + ".pending", info) != ENOENT;
}

// The roll's answer: the text of its one message, and whether it moved.
struct Outcome {
    std::string message;
    bool moved = false;
};

Outcome NotRolled(Found found, int error) {
    switch (found) {
        case Found::kNothingToRoll:
            return {std::string(kNoReadingFile)};
        case Found::kLink:
            return {std::string(kReadingsFileIsALink)};
        default:
            return {std::string(std::strerror(error))};
    }
}

Outcome Roll(const std::string& readingsFile, const std::string& rolled) {
    std::string name;
    const files::SharedFolder folder = files::SharedFolder::Holding(readingsFile, name);
    // Looked at first without the lock, so that a missing file (or folder)
    // leaves no lock file behind.
    int error = 0;
    Found found = Inspect(folder, name, error);
    if (found != Found::kRollable) {
        return NotRolled(found, error);
    }
    billingfile::BillingFileLock lock;
    if (!lock.Acquire(folder, billingfile::BillingFileLock::LockPathOf(name))) {
        return {lock.Error()};
    }
    // Under the lock no HotSync writes the file; it may have moved or
    // changed while we waited.
    found = Inspect(folder, name, error);
    if (found != Found::kRollable) {
        return NotRolled(found, error);
    }
    // Its lines belong to a route still to be uploaded: rolled now, billing
    // would get a cut route and the retry would write the route again into
    // the new file.
    if (UploadUnfinished(folder, name)) {
        return {std::string(kUnfinishedUpload)};
    }
    std::string rolledName;
    const files::SharedFolder rollFolder = files::SharedFolder::Holding(rolled, rolledName);
    error = rollFolder.IsOpen() ? files::MoveWithoutReplacing(folder, name, rollFolder, rolledName)
                                : rollFolder.Error();
    if (error != 0) {
        return NotRolled(Found::kFailed, error);
    }
    return {std::string(kReadingsMovedTo) + rolled, true};
}

}  // namespace

std::string RolledFileName(std::string_view rollFolder, const LocalDateTime& when) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " %04d-%02d-%02d %02d%02d%02d", when.Year, when.Month,
                  when.Day, when.Hour, when.Minute, when.Second);
    return std::string(rollFolder) + "/Readings-" + stamp;
}

bool RollReadings(const std::string& readingsFile, const std::string& rollFolder,
                  const Clock& clock, Messages& messages) {
    const std::string rolled = RolledFileName(rollFolder, clock.Now());
    // The lock is let go before the message waits for the user.
    const Outcome outcome = Roll(readingsFile, rolled);
    messages.MessageBox(outcome.message, kProgramTitle, Messages::Buttons::kOk);
    return outcome.moved;
}

}  // namespace wexal::desktop

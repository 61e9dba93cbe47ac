#include "desktop/core/ReadingsRoll.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "desktop/core/ProgramIdentity.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/OwnedFd.h"

namespace wexal::desktop {
namespace {

// What the roll finds at the readings path.
enum class Found { kRollable, kNothingToRoll, kLink, kFailed };

// What has the readings file's name, held without being opened for reading,
// so that no other file can take its inode number while it is held.
class HeldFile {
  public:
    // 0 with `info` filled, or the errno.
    int Hold(const files::SharedFolder& folder, const std::string& name, struct stat& info) {
        fd_.Reset();
        int error = 0;
        fd_.Reset(folder.Pin(name, info, error));
        return error;
    }

  private:
    files::OwnedFd fd_;
};

// Looked at in the folder, never through a link: the folder may be shared,
// and a link there names a file the readings path does not.
Found Inspect(const files::SharedFolder& folder, const std::string& name, HeldFile& held,
              struct stat& info, int& error) {
    error = held.Hold(folder, name, info);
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

// What holds no data: taken off the rolled name by removing it.
bool HoldsNothing(const struct stat& info) {
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Takes what the move put under `rolledName` by mistake, and what could not
// go back, off that name, so that whoever takes the roll folder's files never
// takes it for readings: removed where it holds no data (a link, a FIFO, a
// socket, a device, an empty folder), else moved beside it to a hidden name
// of the roll's own, which goes to `kept`. 0, or the errno.
int TakeOffRolledName(const files::SharedFolder& rollFolder, const std::string& rolledName,
                      const struct stat& moved, std::string& kept) {
    if (HoldsNothing(moved)) {
        return rollFolder.Remove(rolledName);
    }
    if (S_ISDIR(moved.st_mode) && rollFolder.RemoveFolder(rolledName) == 0) {
        return 0;
    }
    constexpr int kKeptNames = 9;
    int error = 0;
    for (int number = 1; number <= kKeptNames; ++number) {
        kept = "." + rolledName + std::string(kNotRolledSuffix) +
               (number == 1 ? std::string() : std::to_string(number));
        // Another roll into this folder may pick the same name at once.
        error = files::Move(rollFolder, rolledName, rollFolder, kept, files::Onto::ReservedName);
        if (error != EEXIST) {
            break;
        }
    }
    if (error != 0) {
        kept.clear();
    }
    return error;
}

// Moves the file looked at (`held`) to `rolled`. Another user of a shared
// folder may put a link, a folder or a FIFO under its name between the look
// and the move: what the move took is then put back, or taken off the rolled
// name where its name was taken again meanwhile, and nothing is rolled.
Outcome MoveHeldFile(const files::SharedFolder& folder, const std::string& name,
                     const struct stat& held, const std::string& rolled) {
    std::string rolledName;
    const files::SharedFolder rollFolder = files::SharedFolder::Holding(rolled, rolledName);
    // The rolled name is made new, but another readings file may roll into
    // this folder in the same second, under its own lock.
    const int error = rollFolder.IsOpen() ? files::Move(folder, name, rollFolder, rolledName,
                                                        files::Onto::ReservedName)
                                          : rollFolder.Error();
    if (error != 0) {
        return NotRolled(Found::kFailed, error);
    }
    struct stat moved {};
    if (const int lookError = rollFolder.Look(rolledName, moved); lookError != 0) {
        return NotRolled(Found::kFailed, lookError);
    }
    if (moved.st_dev == held.st_dev && moved.st_ino == held.st_ino) {
        return {std::string(kReadingsMovedTo) + rolled, true};
    }
    const Found found = S_ISLNK(moved.st_mode) ? Found::kLink : Found::kNothingToRoll;
    if (files::Move(rollFolder, rolledName, folder, name, files::Onto::LockedName) == 0) {
        return NotRolled(found, 0);
    }
    std::string kept;
    if (const int takeError = TakeOffRolledName(rollFolder, rolledName, moved, kept);
        takeError != 0) {
        return NotRolled(Found::kFailed, takeError);
    }
    Outcome outcome = NotRolled(found, 0);
    if (!kept.empty()) {
        outcome.message += "\n" + std::string(kNotRolledKeptAs) + rollFolder.Name(kept);
    }
    return outcome;
}

Outcome Roll(const std::string& readingsFile, const std::string& rolled) {
    std::string name;
    const files::SharedFolder folder = files::SharedFolder::Holding(readingsFile, name);
    // Looked at first without the lock, so that a missing file (or folder)
    // leaves no lock file behind.
    int error = 0;
    HeldFile held;
    struct stat info {};
    Found found = Inspect(folder, name, held, info, error);
    if (found != Found::kRollable) {
        return NotRolled(found, error);
    }
    billingfile::BillingFileLock lock;
    if (!lock.Acquire(folder, billingfile::BillingFileLock::LockPathOf(name))) {
        return {lock.Error()};
    }
    // Under the lock no HotSync writes the file; it may have moved or
    // changed while we waited.
    found = Inspect(folder, name, held, info, error);
    if (found != Found::kRollable) {
        return NotRolled(found, error);
    }
    // Its lines belong to a route still to be uploaded: rolled now, billing
    // would get a cut route and the retry would write the route again into
    // the new file.
    if (UploadUnfinished(folder, name)) {
        return {std::string(kUnfinishedUpload)};
    }
    return MoveHeldFile(folder, name, info, rolled);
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

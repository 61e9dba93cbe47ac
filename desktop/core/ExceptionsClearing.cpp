#include "desktop/core/ExceptionsClearing.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "desktop/core/TextFileLines.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/SharedFolder.h"

namespace wexal::desktop {

void ClearPrintedExceptions(const std::string& captureFile, const PrintedLines& printed,
                            const std::function<void()>& beforeWaiting) {
    // The folder may be shared: every name is reached in it, none through a
    // link.
    std::string name;
    const files::SharedFolder folder = files::SharedFolder::Holding(captureFile, name);
    struct stat info {};
    if (folder.Look(name, info) == 0 && S_ISLNK(info.st_mode)) {
        throw std::runtime_error(std::string(kClearRefusedForALink));
    }
    billingfile::BillingFileLock lock;
    if (!lock.Acquire(folder, billingfile::BillingFileLock::LockPathOf(name), beforeWaiting)) {
        throw std::runtime_error("Cannot lock " + lock.LockPath() + ": " + lock.Error());
    }
    // Under the lock a journal is no live sync's: one that died midway, whose
    // next sync still has to settle the file's end.
    if (folder.Look(name + ".pending", info) != ENOENT) {
        throw std::runtime_error(std::string(kClearRefusedWhileSyncing));
    }

    std::string kept;
    bool removedAny = false;
    TextFileLines lines(folder, name);
    std::string line;
    for (std::uint64_t index = 0; lines.Next(line); ++index) {
        const auto found = printed.find(index);
        if (found != printed.end() && found->second == line) {
            removedAny = true;
        } else {
            kept += line;
        }
    }
    if (!removedAny) {
        return;
    }
    if (kept.empty()) {
        if (const int error = folder.Remove(name); error != 0 && error != ENOENT) {
            throw std::system_error(error, std::generic_category(), "Cannot delete " + captureFile);
        }
        return;
    }
    // Renamed over the name itself, never over what a link there names.
    files::ReplaceFileInFolder(folder, name, kept, lines.Descriptor());
}

}  // namespace wexal::desktop

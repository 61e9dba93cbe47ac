/*
 * Takes the claim turn: it makes the claim folder and lock where they are missing, flocks the lock
 * without creating it, and shares one left private. It also takes a claimed file's own turn with a
 * non-blocking flock, then checks that the name still names the locked file, retrying a bounded
 * number of times.
 */
#include "conduit/routefile/ClaimTurn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conduit/routefile/ClaimFolderMaking.h"
#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/files/FolderShare.h"
#include "platform/files/RegularFile.h"

int TakeClaimTurn(RouteFolders& folders, wexal::billingfile::BillingFileLock& turn,
                  std::string& reason) {
    if (const int error = folders.OpenOrMakeClaims(reason); error != 0) {
        return error;
    }
    const std::string lock(kClaimsLock);
    struct stat info {};
    // Only a missing lock is made. Any other Look error falls through to Acquire, whose failure
    // returns ENOLCK.
    if (folders.Claims().Look(lock, info) == ENOENT) {
        if (const int error = MakeClaimLock(folders.Routes(), folders.Claims(), reason);
            error != 0) {
            return error;
        }
    }
    if (!turn.Acquire(folders.Claims(), lock, {}, /*create=*/false)) {
        reason = turn.LockPath() + ": " + turn.Error();
        return ENOLCK;
    }
    // One that a killed sync of this user made under its name and left
    // unshared keeps every other user out until it is shared.
    if (const int error =
            wexal::files::ShareIfLeftPrivate(turn.Descriptor(), folders.Routes().Descriptor());
        error != 0) {
        // The turn is released first, so a failed share never leaves the lock held.
        turn.Release();
        reason = turn.LockPath() + ": " + wexal::files::ErrorText(error);
        return error;
    }
    return 0;
}

Ownership TurnLock::Take(const wexal::files::SharedFolder& folder, const std::string& name) {
    Release();
    // The owner may move the file on between our open and our lock: then
    // the name is looked at again.
    for (int look = 0; look < kLooks; ++look) {
        const int fd = folder.OpenFile(name, O_RDONLY, 0, error_);
        if (fd < 0) {
            return error_ == ENOENT                   ? Ownership::Gone
                   : wexal::files::IsInTheWay(error_) ? Ownership::Obstructed
                                                      : Ownership::Failed;
        }
        // Non-blocking: a lock that another sync holds gives Elsewhere at once instead of waiting.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            ::close(fd);
            return error_ == EWOULDBLOCK ? Ownership::Elsewhere : Ownership::Failed;
        }
        fd_.Reset(fd);
        // If a rename came between open and flock, the locked file is no longer `name`. It is
        // released and the name is opened again, at most kLooks (8) times, before Elsewhere is
        // returned.
        if (Names(folder, name)) {
            return Ownership::Taken;
        }
        Release();
    }
    return Ownership::Elsewhere;
}

bool TurnLock::Names(const wexal::files::SharedFolder& folder, const std::string& name) const {
    struct stat held {};
    struct stat named {};
    // Same device and inode means the held descriptor and the name are one file.
    return fd_.Get() >= 0 && ::fstat(fd_.Get(), &held) == 0 && folder.Look(name, named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

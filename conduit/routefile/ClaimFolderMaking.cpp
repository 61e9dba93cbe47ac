#include "conduit/routefile/ClaimFolderMaking.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "conduit/routefile/ClaimNames.h"
#include "platform/files/Flush.h"
#include "platform/files/FolderShare.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"

namespace {

using wexal::files::SharedFolder;

const std::string kLock(kClaimsLock);

// What this sync made is no longer under its temporary name.
constexpr int kSwapped = -1000;

std::string Failure(const std::string& path, int error) {
    return path + ": " + wexal::files::ErrorText(error);
}

// Shares the lock file just made, open as `fd`, and makes it last: 0 or the
// errno.
int ShareLock(const SharedFolder& routes, int fd) {
    int error = wexal::files::ShareLikeFolder(fd, routes.Descriptor(), /*file=*/true);
    if (error == 0 && wexal::files::FlushFile(fd) != 0) {
        error = errno;
    }
    return error;
}

// Makes the lock exclusively under its name, shared through its descriptor:
// 0 or the errno (EEXIST: another sync made it first). Made with the route
// folder's file bits: a kill before the share leaves it narrowed by the
// umask alone, and this user's next claim turn shares it.
int MakeLockUnderItsName(const SharedFolder& routes, const SharedFolder& claims) {
    int error = 0;
    const int fd = claims.OpenFile(kLock, O_RDONLY | O_CREAT | O_EXCL,
                                   wexal::files::FileModeLikeFolder(routes.Descriptor()), error);
    if (fd < 0) {
        return error;
    }
    error = ShareLock(routes, fd);
    ::close(fd);
    return error;
}

// Tries to make the claim folder: 0, kSwapped, or the errno with `reason`.
int TryToMakeClaimFolder(const SharedFolder& routes, const std::string& name, std::string& reason) {
    std::string temporary;
    int error = 0;
    const SharedFolder made = routes.MakeTemporaryFolder(name + "-", temporary, error);
    if (!made.IsOpen()) {
        reason = Failure(routes.Path(), error);
        return error;
    }
    // The lock first, while the folder is private: once under its name the
    // folder is whole.
    const int lock = made.OpenFile(kLock, O_RDONLY | O_CREAT | O_EXCL, 0600, error);
    if (lock >= 0) {
        error = ShareLock(routes, lock);
        ::close(lock);
    }
    if (error == 0) {
        error =
            wexal::files::ShareLikeFolder(made.Descriptor(), routes.Descriptor(), /*file=*/false);
    }
    if (error == 0) {
        error = made.Flush();
    }
    if (error == 0 && !routes.Names(temporary, made.Descriptor())) {
        made.Remove(kLock);
        return kSwapped;
    }
    if (error == 0) {
        error =
            wexal::files::Move(routes, temporary, routes, name, wexal::files::Onto::UnlockedName);
    }
    if (error == 0) {
        routes.Flush();
        return 0;
    }
    made.Remove(kLock);
    routes.RemoveFolder(temporary);
    if (error == EEXIST) {
        return 0;
    }
    reason = Failure(routes.Name(name), error);
    return error;
}

// Tries to make the lock: 0, kSwapped, or the errno with `reason`.
int TryToMakeClaimLock(const SharedFolder& routes, const SharedFolder& claims,
                       std::string& reason) {
    std::string temporary;
    int error = 0;
    const int fd = claims.CreateTemporaryFile(kLock + "-", 0600, temporary, error);
    if (fd < 0) {
        reason = Failure(claims.Name(kLock), error);
        return error;
    }
    error = ShareLock(routes, fd);
    const bool named = claims.Names(temporary, fd);
    ::close(fd);
    if (error == 0 && !named) {
        return kSwapped;
    }
    const int moved = error != 0 ? error
                                 : wexal::files::Move(claims, temporary, claims, kLock,
                                                      wexal::files::Onto::UnlockedName);
    if (moved != 0) {
        claims.Remove(temporary);
    }
    // Neither a rename without replacing nor a link: a plain rename could
    // replace a lock that another sync made and locks meanwhile.
    error = error == 0 && wexal::files::NoHardLinks(moved) ? MakeLockUnderItsName(routes, claims)
                                                           : moved;
    if (error == 0) {
        claims.Flush();
        return 0;
    }
    if (error == EEXIST) {
        return 0;
    }
    reason = Failure(claims.Name(kLock), error);
    return error;
}

// Makes anew what another user swapped out from under its temporary name
// (what he swapped in is his, left as it is); a bounded number of times, as
// such a user may keep at it.
int Retried(const std::function<int()>& make, const std::string& path, std::string& reason) {
    for (int tries = 0; tries < 16; ++tries) {
        if (const int error = make(); error != kSwapped) {
            return error;
        }
    }
    reason = Failure(path, EAGAIN);
    return EAGAIN;
}

}  // namespace

int MakeClaimFolder(const SharedFolder& routes, const std::string& name, std::string& reason) {
    return Retried([&] { return TryToMakeClaimFolder(routes, name, reason); }, routes.Name(name),
                   reason);
}

int MakeClaimLock(const SharedFolder& routes, const SharedFolder& claims, std::string& reason) {
    return Retried([&] { return TryToMakeClaimLock(routes, claims, reason); }, claims.Name(kLock),
                   reason);
}

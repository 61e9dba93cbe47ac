#include "platform/files/MoveWithoutReplacing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wexal::files {

namespace {

// A name in a folder: a descriptor of the folder (AT_FDCWD for a path).
struct At {
    int folder;
    const char* name;
};

At InFolder(const SharedFolder& folder, const std::string& name) {
    return {folder.Descriptor(), name.c_str()};
}

At OnPath(const std::string& path) {
    return {AT_FDCWD, path.c_str()};
}

// Plain rename(2) would silently replace an existing `to`. Some file
// systems (network shares, and old kernels) do not know the flag.
int RenameNoReplace(At from, At to, bool& unknown) {
    if (::renameat2(from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    unknown = error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
    return error;
}

int RenameIfFree(At from, At to) {
    struct stat info {};
    if (::fstatat(to.folder, to.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(from.folder, from.name, to.folder, to.name) == 0 ? 0 : errno;
}

int MoveByLinking(At from, At to) {
    // link(2) refuses an existing name, like the rename it stands in for.
    if (::linkat(from.folder, from.name, to.folder, to.name, 0) != 0) {
        return errno;
    }
    if (::unlinkat(from.folder, from.name, 0) != 0) {
        const int error = errno;
        ::unlinkat(to.folder, to.name, 0);
        return error;
    }
    return 0;
}

int MoveWithoutReplacing(At from, At to) {
    bool unknown = false;
    const int error = RenameNoReplace(from, to, unknown);
    return unknown ? MoveByLinking(from, to) : error;
}

int MoveBetweenOwnNames(At from, At to) {
    bool unknown = false;
    int error = RenameNoReplace(from, to, unknown);
    if (unknown) {
        error = MoveByLinking(from, to);
        // Hard links refused: a file system without them.
        if (error == EPERM || error == EOPNOTSUPP) {
            error = RenameIfFree(from, to);
        }
    }
    return error;
}

bool DropNameOfStoppedMove(At from, At to) {
    struct stat left {};
    struct stat moved {};
    return ::fstatat(from.folder, from.name, &left, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(to.folder, to.name, &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(left.st_mode) && left.st_dev == moved.st_dev && left.st_ino == moved.st_ino &&
           ::unlinkat(from.folder, from.name, 0) == 0;
}

int TakeOffSharedName(At from, At to) {
    bool unknown = false;
    const int error = RenameNoReplace(from, to, unknown);
    return unknown ? RenameIfFree(from, to) : error;
}

}  // namespace

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    return MoveWithoutReplacing(OnPath(from), OnPath(to));
}

int MoveByLinking(const std::string& from, const std::string& to) {
    return MoveByLinking(OnPath(from), OnPath(to));
}

int MoveBetweenOwnNames(const std::string& from, const std::string& to) {
    return MoveBetweenOwnNames(OnPath(from), OnPath(to));
}

bool DropNameOfStoppedMove(const std::string& from, const std::string& to) {
    return DropNameOfStoppedMove(OnPath(from), OnPath(to));
}

int TakeOffSharedName(const std::string& from, const std::string& to) {
    return TakeOffSharedName(OnPath(from), OnPath(to));
}

int MoveWithoutReplacing(const SharedFolder& fromFolder, const std::string& from,
                         const SharedFolder& toFolder, const std::string& to) {
    return MoveWithoutReplacing(InFolder(fromFolder, from), InFolder(toFolder, to));
}

int MoveBetweenOwnNames(const SharedFolder& fromFolder, const std::string& from,
                        const SharedFolder& toFolder, const std::string& to) {
    return MoveBetweenOwnNames(InFolder(fromFolder, from), InFolder(toFolder, to));
}

bool DropNameOfStoppedMove(const SharedFolder& fromFolder, const std::string& from,
                           const SharedFolder& toFolder, const std::string& to) {
    return DropNameOfStoppedMove(InFolder(fromFolder, from), InFolder(toFolder, to));
}

int TakeOffSharedName(const SharedFolder& fromFolder, const std::string& from,
                      const SharedFolder& toFolder, const std::string& to) {
    return TakeOffSharedName(InFolder(fromFolder, from), InFolder(toFolder, to));
}

}  // namespace wexal::files

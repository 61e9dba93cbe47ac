#include "platform/files/MoveWithoutReplacing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wexal::files {

namespace {

// A name in a folder.
struct At {
    int folder;
    const char* name;
};

At InFolder(const SharedFolder& folder, const std::string& name) {
    return {folder.Descriptor(), name.c_str()};
}

bool Taken(At at) {
    struct stat info {};
    return ::fstatat(at.folder, at.name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the two names are one file.
bool SameFile(At one, At other) {
    struct stat first {};
    struct stat second {};
    return ::fstatat(one.folder, one.name, &first, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(other.folder, other.name, &second, AT_SYMLINK_NOFOLLOW) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsFolder(At at) {
    struct stat info {};
    return ::fstatat(at.folder, at.name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

int RenameIfFree(At from, At to) {
    // As renameat2 answers: a missing file before a taken name.
    if (Taken(to)) {
        return Taken(from) ? EEXIST : ENOENT;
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
        // Undone only while the name still holds our file: one that another
        // program put there since (a newer export) stays.
        if (SameFile(from, to)) {
            ::unlinkat(to.folder, to.name, 0);
        }
        return error;
    }
    return 0;
}

// Makes an empty file of our own under `to` (an empty folder, for a folder:
// rename(2) replaces only its like), so that no other mover takes the name,
// and renames `from` over it; the placeholder goes again where the rename
// fails.
int RenameOntoReserved(At from, At to) {
    struct stat source {};
    if (::fstatat(from.folder, from.name, &source, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    const bool folder = S_ISDIR(source.st_mode);
    if (folder) {
        if (::mkdirat(to.folder, to.name, 0700) != 0) {
            return errno;
        }
    } else {
        const int made = ::openat(to.folder, to.name,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made < 0) {
            return errno;
        }
        ::close(made);
    }
    struct stat reserved {};
    const bool looked = ::fstatat(to.folder, to.name, &reserved, AT_SYMLINK_NOFOLLOW) == 0;
    if (::renameat(from.folder, from.name, to.folder, to.name) == 0) {
        return 0;
    }
    const int error = errno;
    struct stat named {};
    if (looked && ::fstatat(to.folder, to.name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == reserved.st_dev && named.st_ino == reserved.st_ino) {
        ::unlinkat(to.folder, to.name, folder ? AT_REMOVEDIR : 0);
    }
    return error;
}

}  // namespace

bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP;
}

int Move(const SharedFolder& fromFolder, const std::string& from, const SharedFolder& toFolder,
         const std::string& to, Onto onto) {
    const At source = InFolder(fromFolder, from);
    const At target = InFolder(toFolder, to);
    if (::renameat2(source.folder, source.name, target.folder, target.name, RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
        return error;
    }
    switch (onto) {
        case Onto::LockedName:
            return RenameIfFree(source, target);
        case Onto::ReservedName:
            return RenameOntoReserved(source, target);
        case Onto::SharedName: {
            const int linked = MoveByLinking(source, target);
            return NoHardLinks(linked) ? EEXIST : linked;
        }
        case Onto::UnlockedName:
            if (IsFolder(source)) {
                // A folder that another process moved there first is never
                // empty: rename(2) refuses to replace it.
                const int renamed = RenameIfFree(source, target);
                return renamed == ENOTEMPTY ? EEXIST : renamed;
            }
            return MoveByLinking(source, target);
    }
    return error;
}

bool DropNameOfStoppedMove(const SharedFolder& fromFolder, const std::string& from,
                           const SharedFolder& toFolder, const std::string& to) {
    struct stat left {};
    struct stat moved {};
    return ::fstatat(fromFolder.Descriptor(), from.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(toFolder.Descriptor(), to.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(left.st_mode) && left.st_dev == moved.st_dev && left.st_ino == moved.st_ino &&
           ::unlinkat(fromFolder.Descriptor(), from.c_str(), 0) == 0;
}

}  // namespace wexal::files

#include "platform/files/FolderShare.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/files/MoveWithoutReplacing.h"

namespace wexal::files {

namespace {

struct AclFree {
    void operator()(void* acl) const { acl_free(acl); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

constexpr mode_t kFolderBits = 07777;
constexpr mode_t kFileBits = 0666;
// A replaced file keeps its permissions but never set-user-ID or set-group-ID:
// another user of the folder may have put his own file, so marked, under
// its name.
constexpr mode_t kReplacedFileBits = 0777;

bool Unsupported(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// The permissions of the entry tagged `tag` (ACL_OTHER, ...).
acl_permset_t PermsOf(acl_t acl, acl_tag_t tag) {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t found = ACL_UNDEFINED_TAG;
        acl_permset_t perms = nullptr;
        if (acl_get_tag_type(entry, &found) == 0 && found == tag &&
            acl_get_permset(entry, &perms) == 0) {
            return perms;
        }
    }
    return nullptr;
}

// Without the group it is shared like, the owning group class gets what
// "other" gets; with `file`, entries lose execute. Mask and named entries
// stay.
void Adjust(acl_t acl, bool groupGiven, bool file) {
    if (!groupGiven) {
        acl_permset_t group = PermsOf(acl, ACL_GROUP_OBJ);
        acl_permset_t other = PermsOf(acl, ACL_OTHER);
        if (group != nullptr && other != nullptr) {
            acl_clear_perms(group);
            for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE}) {
                if (acl_get_perm(other, perm) == 1) {
                    acl_add_perm(group, perm);
                }
            }
        }
    }
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; file && acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_permset_t perms = nullptr;
        if (acl_get_permset(entry, &perms) == 0) {
            acl_delete_perm(perms, ACL_EXECUTE);
        }
    }
}

// The access ACL of `from` on `fd`: 0, or the errno. `extended`: it has
// more than the mode's three classes, the group class bits of the mode being
// then its mask. A folder made in a shared folder has that folder's default
// ACL already: the system gives it at its making.
int CopyAccessAcl(int fd, int from, bool groupGiven, bool file, bool& extended) {
    const Acl access(acl_get_fd(from));
    if (!access) {
        return Unsupported(errno) ? 0 : errno;
    }
    mode_t unused = 0;
    extended = acl_equiv_mode(access.get(), &unused) == 1;
    Adjust(access.get(), groupGiven, file);
    if (acl_set_fd(fd, access.get()) == 0) {
        return 0;
    }
    // A file system that reads ACLs but stores none (some FUSE mounts): as
    // where it reads none, the mode alone.
    if (Unsupported(errno)) {
        extended = false;
        return 0;
    }
    return errno;
}

// Gives `fd` the group, access ACL and the mode bits `bits` of `like`
// (ShareLikeFolder, ShareLikeFile); `file`: made from a folder's, without
// execute.
int ShareLike(int fd, int like, mode_t bits, bool file) {
    struct stat shared {};
    struct stat made {};
    if (::fstat(like, &shared) != 0 || ::fstat(fd, &made) != 0) {
        return errno;
    }
    // In this order: a change of mode or ACL by a user outside the file's
    // group clears setgid, and the mode set last also sets the ACL's mask.
    const bool groupGiven = made.st_gid == shared.st_gid || ::fchown(fd, -1, shared.st_gid) == 0;
    bool extended = false;
    if (const int error = CopyAccessAcl(fd, like, groupGiven, file, extended); error != 0) {
        return error;
    }
    mode_t wanted = shared.st_mode & bits;
    if (!groupGiven && !extended) {
        wanted = (wanted & ~S_IRWXG) | ((wanted & S_IRWXO) << 3);
    }
    return ::fchmod(fd, wanted) == 0 ? 0 : errno;
}

}  // namespace

int ShareLikeFolder(int fd, int folder, bool file) {
    return ShareLike(fd, folder, file ? kFileBits : kFolderBits, file);
}

int ShareLikeFile(int fd, int like) {
    return ShareLike(fd, like, kReplacedFileBits, /*file=*/false);
}

mode_t FileModeLikeFolder(int folder) {
    struct stat shared {};
    return ::fstat(folder, &shared) == 0 ? shared.st_mode & kFileBits : S_IRUSR | S_IWUSR;
}

namespace {

// The process's umask, read without changing it (umask(2) would, for every
// thread); nothing where it cannot be read.
std::optional<mode_t> CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return std::nullopt;
}

}  // namespace

int ShareIfLeftPrivate(int fd, int folder) {
    struct stat made {};
    struct stat shared {};
    if (::fstat(fd, &made) != 0 || ::fstat(folder, &shared) != 0) {
        return errno;
    }
    const mode_t wanted = shared.st_mode & kFileBits;
    // Only what bears the mode of a making stopped before its share: a file
    // the office narrowed on purpose is left as it is.
    if (!S_ISREG(made.st_mode) || made.st_uid != ::geteuid() || made.st_nlink != 1 ||
        made.st_size != 0 || (made.st_mode & wanted) == wanted) {
        return 0;
    }
    const std::optional<mode_t> umask = CurrentUmask();
    const bool leftPrivate = umask && (made.st_mode & 07777) == (wanted & ~*umask);
    return leftPrivate ? ShareLikeFolder(fd, folder, /*file=*/true) : 0;
}

namespace {

// Makes the file `name` exclusively under its name and shares it through its
// descriptor before anything is written: where it cannot be moved into place
// without replacing. Made with the folder's file bits, a kill before the
// share leaves it narrowed by the umask alone, and its next open by this
// user shares it (ShareIfLeftPrivate).
int MakeUnderItsName(const SharedFolder& folder, const std::string& name, int flags, int& error) {
    const int fd = folder.OpenFile(name, flags | O_CREAT | O_EXCL,
                                   FileModeLikeFolder(folder.Descriptor()), error);
    if (fd < 0) {
        return -1;
    }
    error = ShareLikeFolder(fd, folder.Descriptor(), /*file=*/true);
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenOrMakeLikeFolder(const SharedFolder& folder, const std::string& name, int flags, Onto onto,
                         int& error) {
    // Bounded: a user who removes each file as soon as it is made only
    // makes this open fail.
    for (int tries = 0; tries < 16; ++tries) {
        const int fd = folder.OpenFile(name, flags & ~(O_CREAT | O_EXCL), 0, error);
        if (fd >= 0) {
            error = ShareIfLeftPrivate(fd, folder.Descriptor());
            if (error == 0) {
                return fd;
            }
            ::close(fd);
            return -1;
        }
        if (error != ENOENT) {
            return -1;
        }
        std::string temporary;
        const int made =
            folder.CreateTemporaryFile("." + name + "-", S_IRUSR | S_IWUSR, temporary, error);
        if (made < 0) {
            return -1;
        }
        error = ShareLikeFolder(made, folder.Descriptor(), /*file=*/true);
        const bool closed = ::close(made) == 0;
        if (error == 0 && !closed) {
            error = errno;
        }
        if (error != 0) {
            folder.Remove(temporary);
            return -1;
        }
        error = Move(folder, temporary, folder, name, onto);
        if (error != 0) {
            folder.Remove(temporary);
            // Refused (a share that can neither rename without replacing
            // nor link): made exclusively under its name instead.
            if (NoHardLinks(error)) {
                const int fd = MakeUnderItsName(folder, name, flags, error);
                if (fd >= 0 || error != EEXIST) {
                    return fd;
                }
            } else if (error != EEXIST) {
                return -1;
            }
        }
        // Made, or made by another sync meanwhile: opened as any file there.
    }
    error = EAGAIN;
    return -1;
}

}  // namespace wexal::files

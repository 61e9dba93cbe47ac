/*
 * Reaches every file of a folder through one held descriptor, so that each name is resolved
 * relative to it and a link in the last component is never followed. OpenFile pins a name with an
 * O_PATH descriptor, checks the pinned file's type (and, for writing, its link count), then
 * reopens that very file through /proc/self/fd. A missing name with O_CREAT is instead created
 * exclusively, and a name taken between the pin and the create sends the loop round again.
 * Temporary files and folders get random six-letter suffixes and retry on a taken name. A folder
 * that could not be opened keeps that open's errno, which most of its operations give back.
 */
#include "platform/files/SharedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <utility>

#include "platform/files/Flush.h"

namespace wexal::files {

namespace {

// Bounds each retry loop here. Both the creates that keep meeting a name taken since the pin and
// the random names that keep being taken give up after 16 tries.
constexpr int kCreateTries = 16;

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // sizeof counts the string's closing zero, so the 62 letters are indices 0 to 60 + 1 = sizeof
    // - 2. Each thread seeds its own generator once.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) {
        c = kLetters[pick(generator)];
    }
    return suffix;
}

// Reopens what an O_PATH descriptor holds with real access: the open goes
// to the very file checked, whatever has its name by now.
int Reopen(int pathFd, int flags) {
    const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
    // O_CREAT and O_EXCL mean nothing for a file that exists. O_NOFOLLOW is dropped because the
    // /proc entry is itself a link that has to be followed to reach the file, while O_TRUNC is
    // kept so that it truncates the checked file.
    return ::open(self.c_str(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_CLOEXEC | O_NOCTTY);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `folder` is as mkdir left it for this process: its own, private
// and empty. Another user may have renamed a private folder of this user's
// into its name (setgid is inherited from a setgid folder, and opens
// nothing). No count of links: some file systems (btrfs) give every folder
// one.
bool IsJustMade(const SharedFolder& folder) {
    struct stat info {};
    std::vector<std::string> names;
    // Apart from setgid, the bits must be exactly 0700: any group, other or sticky bit means it is
    // not this process's mkdir. A listing that fails counts as not just made.
    return ::fstat(folder.Descriptor(), &info) == 0 && info.st_uid == ::geteuid() &&
           (info.st_mode & 07777 & ~S_ISGID) == S_IRWXU && folder.List(names) == 0 && names.empty();
}

}  // namespace

// kNotRegularFile and kWithoutProc are not in the way here: the first comes from RegularFile.h,
// and the second says nothing about the file.
bool IsInTheWay(int error) {
    return error == kSymbolicLink || error == kFifo || error == kDevice || error == kSocket ||
           error == kHardLink || error == EISDIR;
}

int InTheWay(const struct stat& info) {
    switch (info.st_mode & S_IFMT) {
        case S_IFREG:
            return 0;
        case S_IFLNK:
            return kSymbolicLink;
        case S_IFDIR:
            return EISDIR;
        case S_IFIFO:
            return kFifo;
        case S_IFSOCK:
            return kSocket;
        default:
            return kDevice;
    }
}

int InTheWayOfWriting(const struct stat& info) {
    const int error = InTheWay(info);
    // The link count is read only once the type check has passed, so a folder, whose count is
    // usually above 1, stays EISDIR.
    return error == 0 && info.st_nlink > 1 ? kHardLink : error;
}

// An empty path becomes "." both for the open and for Path(). error_ holds the open's errno, or 0
// on success.
SharedFolder::SharedFolder(const std::string& path) : path_(path.empty() ? "." : path) {
    fd_.Reset(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    error_ = fd_.Get() < 0 ? errno : 0;
}

SharedFolder::SharedFolder(SharedFolder&& other) noexcept
    : fd_(std::move(other.fd_)),
      error_(std::exchange(other.error_, EBADF)),
      path_(std::move(other.path_)) {}

SharedFolder& SharedFolder::operator=(SharedFolder&& other) noexcept {
    if (this != &other) {
        fd_ = std::move(other.fd_);
        error_ = std::exchange(other.error_, EBADF);
        path_ = std::move(other.path_);
    }
    return *this;
}

SharedFolder SharedFolder::Holding(const std::string& path, std::string& name) {
    // Examples: "a/b/c" gives folder "a/b" and name "c", "/c" gives "/" and "c", "c" gives "." and
    // "c", and "a/" gives "a" and an empty name.
    const std::size_t separator = path.find_last_of('/');
    if (separator == std::string::npos) {
        name = path;
        return SharedFolder(".");
    }
    name = path.substr(separator + 1);
    return SharedFolder(separator == 0 ? "/" : path.substr(0, separator));
}

std::string SharedFolder::Name(const std::string& name) const {
    if (path_ == ".") {
        return name;
    }
    // Folder "logs" with "x" gives "logs/x", and folder "/" gives "/x" without a doubled
    // separator.
    return path_.ends_with('/') ? path_ + name : path_ + "/" + name;
}

int SharedFolder::Look(const std::string& name, struct stat& info) const {
    if (fd_.Get() < 0) {
        return error_;
    }
    return ::fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int SharedFolder::Pin(const std::string& name, struct stat& info, int& error) const {
    if (fd_.Get() < 0) {
        error = error_;
        return -1;
    }
    // With O_PATH, O_NOFOLLOW pins a symbolic link itself rather than failing, so its type shows
    // in `info`.
    const int fd = ::openat(fd_.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    error = fd >= 0 ? 0 : errno;
    return fd;
}

int SharedFolder::OpenFile(const std::string& name, int flags, mode_t mode, int& error) const {
    if (fd_.Get() < 0) {
        error = error_;
        return -1;
    }
    for (int tries = 0; tries < kCreateTries; ++tries) {
        struct stat checked {};
        const int pathFd = Pin(name, checked, error);
        // Only a missing name with O_CREAT is created here, exclusively and without O_TRUNC, since
        // a newly made file is empty anyway. Any other Pin failure returns at the next check.
        if (pathFd < 0 && error == ENOENT && (flags & O_CREAT) != 0) {
            // Exclusive: a name taken meanwhile (a link, say) is looked at
            // again rather than followed.
            const int fd =
                ::openat(fd_.Get(), name.c_str(),
                         (flags & ~O_TRUNC) | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
            // The create ends the call unless it met EEXIST without the caller's O_EXCL. In that
            // case something took the name after the Pin, and the next try pins and checks that
            // instead.
            if (fd >= 0 || errno != EEXIST || (flags & O_EXCL) != 0) {
                error = fd >= 0 ? 0 : errno;
                return fd;
            }
            continue;
        }
        if (pathFd < 0) {
            return -1;
        }
        // O_TRUNC alone with O_RDONLY still changes the file, so it counts as writing and is held
        // to the one-name rule.
        const bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0;
        // With O_EXCL an existing name is EEXIST whatever it is, before its type is looked at.
        error = (flags & O_EXCL) != 0 ? EEXIST
                : writing             ? InTheWayOfWriting(checked)
                                      : InTheWay(checked);
        if (error != 0) {
            ::close(pathFd);
            return -1;
        }
        const int fd = Reopen(pathFd, flags);
        error = fd >= 0 ? 0 : errno;
        // Without /proc only the name could be opened again, and a device or
        // FIFO put under it since the check would see that open: nothing is.
        if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
            error = kWithoutProc;
        }
        ::close(pathFd);
        return fd;
    }
    error = EAGAIN;
    return -1;
}

int SharedFolder::CreateTemporaryFile(const std::string& prefix, mode_t mode, std::string& name,
                                      int& error) const {
    for (int tries = 0; tries < kCreateTries; ++tries) {
        name = prefix + RandomSuffix();
        const int fd = OpenFile(name, O_RDWR | O_CREAT | O_EXCL, mode, error);
        // Only EEXIST, a name already taken, draws a new suffix, and any other error ends the
        // call. After 16 taken names the error is still EEXIST.
        if (fd >= 0 || error != EEXIST) {
            return fd;
        }
    }
    return -1;
}

SharedFolder SharedFolder::MakeTemporaryFolder(const std::string& prefix, std::string& name,
                                               int& error) const {
    for (int tries = 0; tries < kCreateTries; ++tries) {
        name = prefix + RandomSuffix();
        if (::mkdirat(fd_.Get(), name.c_str(), S_IRWXU) != 0) {
            error = errno;
            if (error == EEXIST) {
                continue;
            }
            return SharedFolder();
        }
        SharedFolder made = Folder(name);
        // The folder is opened by its name again, so what gets checked is whatever has the name
        // now, not necessarily what mkdirat made.
        if (made.IsOpen() && IsJustMade(made)) {
            error = 0;
            return made;
        }
        // What another user put under the name since (a folder he keeps
        // this user out of too) is his: left as it is.
        error = made.IsOpen() ? EEXIST : made.Error();
        // When out of descriptors or memory, another try would fail the same way, so the call
        // stops. Any other failure to open draws a new name.
        if (error == EMFILE || error == ENFILE || error == ENOMEM) {
            return SharedFolder();
        }
    }
    error = EEXIST;
    return SharedFolder();
}

bool SharedFolder::Names(const std::string& name, int fd) const {
    struct stat named {};
    struct stat opened {};
    // Compares device and inode of the name, taking a link itself, with those of the descriptor. A
    // name that is gone or cannot be looked at counts as not naming it.
    return Look(name, named) == 0 && ::fstat(fd, &opened) == 0 && SameFile(named, opened);
}

int SharedFolder::List(std::vector<std::string>& names) const {
    names.clear();
    if (fd_.Get() < 0) {
        return error_;
    }
    // The listing gets a descriptor of its own: closing it closes that one.
    const int fd = ::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (listing == nullptr) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return error;
    }
    // readdir gives null both at the end and on a failure, so errno is cleared before each call to
    // tell the two apart. A 0 at the end means the listing was whole.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    return error;
}

SharedFolder SharedFolder::Folder(const std::string& name) const {
    SharedFolder folder;
    folder.path_ = Name(name);
    folder.fd_.Reset(
        ::openat(fd_.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    folder.error_ = folder.fd_.Get() >= 0 ? 0 : errno;
    // When O_NOFOLLOW or O_DIRECTORY refused the name, what is there gets looked at. A link, FIFO,
    // device or socket gives its own value, a regular file gives ENOTDIR, and a folder keeps the
    // open's error.
    if (folder.fd_.Get() < 0 && (folder.error_ == ELOOP || folder.error_ == ENOTDIR)) {
        struct stat info {};
        if (Look(name, info) == 0) {
            folder.error_ = S_ISDIR(info.st_mode) ? folder.error_ : InTheWay(info);
            folder.error_ = folder.error_ == 0 ? ENOTDIR : folder.error_;
        }
    }
    return folder;
}

int SharedFolder::Remove(const std::string& name) const {
    if (fd_.Get() < 0) {
        return error_;
    }
    return ::unlinkat(fd_.Get(), name.c_str(), 0) == 0 ? 0 : errno;
}

int SharedFolder::RemoveFolder(const std::string& name) const {
    if (fd_.Get() < 0) {
        return error_;
    }
    return ::unlinkat(fd_.Get(), name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int SharedFolder::Flush() const {
    if (fd_.Get() < 0) {
        return error_;
    }
    return FlushFile(fd_.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace wexal::files

#include "conduit/routefile/DownloadMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/files/Flush.h"
#include "platform/files/FolderShare.h"
#include "platform/files/RegularFile.h"

namespace {

constexpr std::string_view kComing = "coming down\n";

// What names the file open as `fd`: its inode, size and time of change of
// its contents, which its moves within the claim folder keep.
std::string FileLine(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return {};
    }
    return std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "\n";
}

}  // namespace

void DownloadMark::Make(const RouteFolders& folders, const TurnLock& held) {
    const std::string name = folders.Claimed(kDownloadMark);
    const std::string line = FileLine(held.Descriptor());
    // An earlier file's mark is replaced; anything else under its name is
    // left as it is, and the file comes down without a mark.
    struct stat info {};
    if (folders.Claims().Look(name, info) == 0 && S_ISREG(info.st_mode)) {
        folders.Claims().Remove(name);
    }
    int error = 0;
    const int fd = line.empty()
                       ? -1
                       : folders.Claims().OpenFile(name, O_WRONLY | O_CREAT | O_EXCL, 0666, error);
    if (fd < 0) {
        return;
    }
    // Another clerk's sync reads it: shared as the claim lock is. Unshared,
    // it only says nothing to him.
    wexal::files::ShareLikeFolder(fd, folders.Routes().Descriptor(), /*file=*/true);
    // Not flushed: lost, it says no more than no mark does. Cut short, it is
    // flushed with what it names.
    const std::string text = line + std::string(kComing);
    if (wexal::files::WriteWholly(fd, text) != 0) {
        ::close(fd);
        folders.Claims().Remove(name);
        return;
    }
    fd_.Reset(fd);
    named_ = line.size();
}

int DownloadMark::CameDown() {
    if (fd_.Get() < 0) {
        return EBADF;
    }
    return ::ftruncate(fd_.Get(), static_cast<off_t>(named_)) == 0 &&
                   wexal::files::FlushFile(fd_.Get()) == 0
               ? 0
               : errno;
}

void DownloadMark::Remove(const RouteFolders& folders, const TurnLock& held) {
    const std::string name = folders.Claimed(kDownloadMark);
    // Only the mark of the file held: another sync may have made its own
    // meanwhile, for the next file.
    const bool own =
        fd_.Get() >= 0 ? folders.Claims().Names(name, fd_.Get()) : Read(folders, held).has_value();
    if (own) {
        folders.Claims().Remove(name);
    }
    fd_.Reset();
}

std::optional<bool> DownloadMark::Read(const RouteFolders& folders, const TurnLock& held) {
    const std::string line = FileLine(held.Descriptor());
    int error = 0;
    const int fd = folders.Claims().OpenFile(folders.Claimed(kDownloadMark), O_RDONLY, 0, error);
    if (fd < 0 || line.empty()) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    // One byte more than the mark says while its file is coming down.
    const std::string coming = line + std::string(kComing);
    std::string text(coming.size() + 1, '\0');
    const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
    ::close(fd);
    text.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    if (text == line) {
        return true;
    }
    if (text == coming) {
        return false;
    }
    return std::nullopt;
}

/*
 * Opens a path only as a regular file: the open itself never waits, and the descriptor's type is
 * checked afterwards. Whole files are read and written through as many short reads and writes as
 * it takes. The error texts name what stood in the way, using this file's negative code and those
 * of SharedFolder.h beside errno values.
 */
#include "platform/files/RegularFile.h"
#include "platform/files/SharedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wexal::files {

int OpenRegularFile(const std::filesystem::path& path, int& error) {
    return OpenRegularFile(path, O_RDONLY, 0, error);
}

int OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode, int& error) {
    // Without O_NONBLOCK the open itself waits for a FIFO's other end; a
    // terminal must not become the process's own.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    // A folder gives EISDIR, while a FIFO, device or socket all become kNotRegularFile. The finer
    // codes of SharedFolder.h never come from here.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        return -1;
    }
    // Reads and writes of a regular file never wait; the flag goes for
    // tidiness.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadWholeFile(int fd, std::string& bytes, int& error) {
    bytes.clear();
    char chunk[64 * 1024];
    // Reads until a read gives 0, the end of the file, and retries a read cut short by a signal.
    // On a failure `bytes` keeps what was read before it.
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            error = errno;
            return false;
        }
    }
}

int WriteWholly(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes while bytes remain would otherwise loop for ever, so it ends the loop
        // as EIO.
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

bool ReadRegularFile(const std::filesystem::path& path, std::string& bytes, int& error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) {
        return false;
    }
    // The descriptor is closed whether or not the read succeeded; an error of that close is not
    // reported.
    const bool read = ReadWholeFile(fd, bytes, error);
    ::close(fd);
    return read;
}

namespace {

// `wanted` names what the caller expected. kHardLink and kWithoutProc have fixed texts, and any
// other value, such as EISDIR or another errno, goes to strerror.
std::string InTheWayText(int error, const char* wanted) {
    switch (error) {
        case kNotRegularFile:
            return std::string("not ") + wanted;
        case kSymbolicLink:
            return std::string("a symbolic link, not ") + wanted;
        case kFifo:
            return std::string("a FIFO, not ") + wanted;
        case kDevice:
            return std::string("a device, not ") + wanted;
        case kSocket:
            return std::string("a socket, not ") + wanted;
        case kHardLink:
            return "a file with another name too (a hard link), not written through";
        case kWithoutProc:
            return "not opened, /proc is not mounted to open it as it was checked";
        default:
            return std::strerror(error);
    }
}

}  // namespace

std::string ErrorText(int error) {
    return InTheWayText(error, "a regular file");
}

std::string FolderErrorText(int error) {
    return InTheWayText(error, "a folder");
}

}  // namespace wexal::files

#include "conduit/HHException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FolderShare.h"
#include "platform/files/SharedFolder.h"

HHException::~HHException() {
    Close();
}

std::int32_t HHException::Open(const std::string& path) {
    Close();
    // Lines sent to a device or a FIFO would be gone, or wait for a reader;
    // through a link they would go to a file the path does not name. A new
    // file is made for every user of the folder, as the folder lets them in,
    // under the file's lock that every writer holds.
    std::string name;
    const wexal::files::SharedFolder folder = wexal::files::SharedFolder::Holding(path, name);
    int error = 0;
    const int fd = wexal::files::OpenOrMakeLikeFolder(folder, name, O_WRONLY | O_APPEND,
                                                      wexal::files::Onto::LockedName, error);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // Binary so that the line end is exactly what the caller wrote.
    stream_ = ::fstat(fd, &info) == 0 ? ::fdopen(fd, "ab") : nullptr;
    if (stream_ == nullptr) {
        ::close(fd);
        return -1;
    }
    openSize_ = info.st_size;
    failed_ = false;
    return 0;
}

std::int32_t HHException::Write(const std::string& line) {
    if (stream_ == nullptr) {
        return -1;
    }
    const std::size_t written = std::fwrite(line.data(), 1, line.size(), stream_);
    failed_ = failed_ || written != line.size() || std::ferror(stream_) != 0;
    return failed_ ? -1 : 0;
}

std::int32_t HHException::Close() {
    if (stream_ == nullptr) {
        return 0;
    }
    const bool flushed = std::fflush(stream_) == 0 && !failed_;
    struct stat info {};
    const int fd = ::fileno(stream_);
    if (!flushed && ::fstat(fd, &info) == 0 && info.st_size > openSize_) {
        static_cast<void>(::ftruncate(fd, openSize_));
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return flushed && closed ? 0 : -1;
}

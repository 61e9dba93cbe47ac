#include "desktop/core/ExceptionsClearing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "desktop/core/TextFileLines.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/Flush.h"
#include "platform/files/SharedFolder.h"

namespace wexal::desktop {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& step, int error) {
    throw std::system_error(error, std::generic_category(), "Cannot save " + file + ": " + step);
}

// A file made beside the capture file, removed unless it took the file's name.
class Replacement {
  public:
    Replacement(const files::SharedFolder& folder, const std::string& name)
        : folder_(folder), target_(name), file_(folder.Name(name)) {
        int error = 0;
        fd_ = folder.CreateTemporaryFile("." + name + ".", S_IRUSR | S_IWUSR, name_, error);
        if (fd_ < 0) {
            name_.clear();
            Fail(file_, "creating a file beside it", error);
        }
    }
    ~Replacement() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!name_.empty()) {
            folder_.Remove(name_);
        }
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Writes `bytes` with `mode`, flushes and renames the file over the
    // capture file's name: renameat replaces the name itself, never what a
    // link there would name.
    void Replace(std::string_view bytes, mode_t mode) {
        if (::fchmod(fd_, mode) != 0) {
            Fail(file_, "setting permissions", errno);
        }
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno != EINTR) {
                Fail(file_, "writing", errno);
            }
            bytes.remove_prefix(written < 0 ? 0 : static_cast<std::size_t>(written));
        }
        if (files::FlushFile(fd_) != 0) {
            Fail(file_, "flushing", errno);
        }
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            Fail(file_, "closing", errno);
        }
        if (::renameat(folder_.Descriptor(), name_.c_str(), folder_.Descriptor(),
                       target_.c_str()) != 0) {
            Fail(file_, "renaming", errno);
        }
        name_.clear();
        // The rename itself lasts only once the folder is on disk.
        folder_.Flush();
    }

  private:
    const files::SharedFolder& folder_;
    std::string target_;
    std::string file_;  // the capture file's path, for messages
    std::string name_;  // of the new file while it has its own
    int fd_ = -1;
};

}  // namespace

void ClearPrintedExceptions(const std::string& captureFile, const PrintedLines& printed,
                            const std::function<void()>& beforeWaiting) {
    // The folder may be shared: every name is reached in it, none through a
    // link.
    std::string name;
    const files::SharedFolder folder = files::SharedFolder::Holding(captureFile, name);
    struct stat info {};
    if (folder.IsOpen() && folder.Look(name, info) == 0 && S_ISLNK(info.st_mode)) {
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
    Replacement(folder, name).Replace(kept, lines.Mode());
}

}  // namespace wexal::desktop

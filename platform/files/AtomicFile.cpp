#include "platform/files/AtomicFile.h"
#include "platform/files/Flush.h"
#include "platform/files/FolderShare.h"
#include "platform/files/OwnedFd.h"
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>

namespace wexal::files {

namespace {

[[noreturn]] void Fail(const std::string& target, const std::string& step, int error) {
    throw std::system_error(error, std::generic_category(), "Cannot save " + target + ": " + step);
}

// A new file beside the target, removed unless the rename took it.
class TemporaryFile {
  public:
    TemporaryFile(const SharedFolder& folder, const std::string& name, const std::string& target)
        : folder_(folder) {
        int error = 0;
        fd_.Reset(folder.CreateTemporaryFile("." + name + ".", S_IRUSR | S_IWUSR, name_, error));
        if (fd_.Get() < 0) {
            name_.clear();
            Fail(target, "creating a file beside it", error);
        }
    }
    ~TemporaryFile() {
        fd_.Reset();
        if (!name_.empty()) {
            folder_.Remove(name_);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Name() const { return name_; }
    int Descriptor() const { return fd_.Get(); }
    // Closes the file: 0 or the errno.
    int Close() { return fd_.Reset(); }
    void Keep() { name_.clear(); }

  private:
    const SharedFolder& folder_;
    std::string name_;
    OwnedFd fd_;
};

// The file that `given` names at the end of its chain of symbolic links (a
// dangling link names the file it would point to).
std::filesystem::path FollowLinks(const std::filesystem::path& given) {
    std::filesystem::path path = given;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        path = (next.is_absolute() ? next : path.parent_path() / next).lexically_normal();
    }
    return path;
}

// Writes `bytes` into a new file beside `name`, gives it its permissions
// (0 or the errno), flushes it and renames it over the name itself.
void Replace(const SharedFolder& folder, const std::string& name, std::string_view bytes,
             const std::function<int(int fd)>& permit) {
    const std::string target = folder.Name(name);
    TemporaryFile temporary(folder, name, target);
    if (const int error = permit(temporary.Descriptor()); error != 0) {
        Fail(target, "setting permissions", error);
    }
    if (const int error = WriteWholly(temporary.Descriptor(), bytes); error != 0) {
        Fail(target, "writing", error);
    }
    if (FlushFile(temporary.Descriptor()) != 0) {
        Fail(target, "flushing", errno);
    }
    if (const int error = temporary.Close(); error != 0) {
        Fail(target, "closing", error);
    }
    // By name in the folder: a link under the target's name is itself
    // replaced, never what it names.
    if (::renameat(folder.Descriptor(), temporary.Name().c_str(), folder.Descriptor(),
                   name.c_str()) != 0) {
        Fail(target, "renaming", errno);
    }
    temporary.Keep();
    // The rename itself lasts only once the folder is on disk.
    folder.Flush();
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& given, std::string_view bytes) {
    const std::filesystem::path target = FollowLinks(given);
    struct stat existing {};
    const mode_t mode =
        ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : S_IRUSR | S_IWUSR;
    std::string name;
    const SharedFolder folder = SharedFolder::Holding(target.string(), name);
    Replace(folder, name, bytes, [mode](int fd) { return ::fchmod(fd, mode) == 0 ? 0 : errno; });
}

void ReplaceFileInFolder(const SharedFolder& folder, const std::string& name,
                         std::string_view bytes, int like) {
    Replace(folder, name, bytes, [like](int fd) { return ShareLikeFile(fd, like); });
}

}  // namespace wexal::files

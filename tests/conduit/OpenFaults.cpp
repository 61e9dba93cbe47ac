// Stands in for open(2), openat(2) (a name relative to a folder's
// descriptor, matched by its whole path), flock(2), read(2), pread(2) and
// lstat(2):
// the test program's
// definitions take precedence and pass every call on to the C library's own,
// found with dlsym(RTLD_NEXT), after running a BeforeOpening's action when
// its call comes.
#undef _FORTIFY_SOURCE  // its inline open() would clash with the one below
#include "tests/conduit/OpenFaults.h"
#include "tests/conduit/FolderPath.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

enum class Call { Open, Lock, Read, Look };

struct Fault {
    std::string path;
    int nth;
    std::function<void()> action;
    Call call;
    int error;
    int seen = 0;
    bool ran = false;
};

std::optional<Fault> g_fault;
thread_local bool g_inAction = false;

using OpenFunction = int (*)(const char*, int, ...);

template <class Function = OpenFunction>
Function Library(const char* symbol) {
    void* found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The error the call is then to fail with, or 0.
int Before(const char* path, Call call = Call::Open) {
    if (!g_fault || g_inAction || path == nullptr || g_fault->call != call) {
        return 0;
    }
    const std::string_view wanted = g_fault->path;
    if (wanted.ends_with('*')
            ? !std::string_view(path).starts_with(wanted.substr(0, wanted.size() - 1))
            : wanted != path) {
        return 0;
    }
    if (++g_fault->seen == g_fault->nth) {
        g_inAction = true;
        g_fault->action();
        g_fault->ran = true;
        g_inAction = false;
        errno = g_fault->error;
        return g_fault->error;
    }
    return 0;
}

// The mode argument is there only when the flags create a file.
mode_t ModeArgument(int flags, va_list arguments) {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        return static_cast<mode_t>(va_arg(arguments, int));
    }
    return 0;
}

}  // namespace

namespace wexal::testing {

BeforeOpening::BeforeOpening(std::string path, int nth, std::function<void()> action, bool locking,
                             int error) {
    // A locked descriptor is known by the path /proc gives it.
    g_fault = Fault{locking ? std::filesystem::weakly_canonical(path).string() : std::move(path),
                    nth, std::move(action), locking ? Call::Lock : Call::Open, error};
}

BeforeOpening::~BeforeOpening() {
    g_fault.reset();
}

bool BeforeOpening::Ran() const {
    return g_fault && g_fault->ran;
}

BeforeLooking::BeforeLooking(std::string path, int nth, std::function<void()> action) {
    g_fault = Fault{std::move(path), nth, std::move(action), Call::Look, 0};
}

BeforeLooking::~BeforeLooking() {
    g_fault.reset();
}

BeforeReading::BeforeReading(const std::string& path, int nth, std::function<void()> action,
                             int error) {
    g_fault = Fault{std::filesystem::weakly_canonical(path).string(), nth, std::move(action),
                    Call::Read, error};
}

BeforeReading::~BeforeReading() {
    g_fault.reset();
}

bool BeforeReading::Ran() const {
    return g_fault && g_fault->ran;
}

}  // namespace wexal::testing

extern "C" int open(const char* path, int flags, ...) {
    static const OpenFunction next = Library("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return Before(path) != 0 ? -1 : next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    static const OpenFunction next = Library("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return Before(path) != 0 ? -1 : next(path, flags, mode);
}

using OpenAtFunction = int (*)(int, const char*, int, ...);

// A name relative to a folder is the folder's path and the name.
static int OpenAt(OpenAtFunction next, int folder, const char* path, int flags, mode_t mode) {
    return g_fault && Before(wexal::testing::FolderPath(folder, path).c_str()) != 0
               ? -1
               : next(folder, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    static const auto next = Library<OpenAtFunction>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt(next, folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    static const auto next = Library<OpenAtFunction>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt(next, folder, path, flags, mode);
}

extern "C" int flock(int fd, int operation) {
    static const auto next = Library<int (*)(int, int)>("flock");
    std::error_code error;
    Before(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).c_str(),
           Call::Lock);
    return next(fd, operation);
}

namespace {

// Whether a read of `fd` at `offset` (-1: its own offset) is one from the
// file's start that fails by the reading fault.
bool ReadFails(int fd, off_t offset) {
    if (!g_fault || g_fault->call != Call::Read || g_inAction) {
        return false;
    }
    if ((offset < 0 ? ::lseek(fd, 0, SEEK_CUR) : offset) != 0) {
        return false;
    }
    std::error_code error;
    return Before(
               std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).c_str(),
               Call::Read) != 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static const auto next = Library<ssize_t (*)(int, void*, size_t)>("read");
    return ReadFails(fd, -1) ? -1 : next(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static const auto next = Library<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return ReadFails(fd, offset) ? -1 : next(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static const auto next = Library<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    return ReadFails(fd, offset) ? -1 : next(fd, buffer, count, offset);
}

extern "C" int lstat(const char* path, struct stat* info) noexcept {
    static const auto next = Library<int (*)(const char*, struct stat*)>("lstat");
    Before(path, Call::Look);
    return next(path, info);
}

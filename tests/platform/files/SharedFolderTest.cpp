// A shared folder's files against whatever another user may put under their
// names: nothing is followed, waited on, opened or created through it.
#include "platform/files/RegularFile.h"
#include "platform/files/SharedFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace wexal::files {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kName = "in-the-way";

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool MakeSocket(const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// The state letter of a process (S: asleep, Z: ended), from /proc.
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// A process blocked in opening the FIFO for writing, until a reader opens it.
class WaitingWriter {
  public:
    explicit WaitingWriter(const fs::path& fifo) : pid_(::fork()) {
        if (pid_ == 0) {
            ::_exit(::open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);
        }
        EXPECT_TRUE(testing::WaitUntil([this] { return StateOf(pid_) == 'S'; }));
    }
    ~WaitingWriter() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;

    bool StillWaiting() const {
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0 && StateOf(pid_) == 'S';
    }

  private:
    pid_t pid_;
};

TEST(SharedFolderTest, WhatIsInTheWayIsRefusedAndNeverReachedThrough) {
    struct Case {
        const char* kind;
        std::function<bool(const fs::path& at, const fs::path& outside)> make;
        mode_t type;      // what Look sees
        int error;        // of OpenFile, reading or appending
        int folderError;  // of Folder
    };
    const auto link = [](const char* to) {
        return [to](const fs::path& at, const fs::path& outside) {
            return ::symlink(to[0] == '/' ? to : (outside / to).c_str(), at.c_str()) == 0;
        };
    };
    const Case cases[] = {
        {"link to a file", link("target.txt"), S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"dangling link", link("missing"), S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"link to a folder", link("."), S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"link to /dev/null", link("/dev/null"), S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"FIFO with a writer waiting",
         [](const fs::path& at, const fs::path&) { return ::mkfifo(at.c_str(), 0666) == 0; },
         S_IFIFO, kFifo, kFifo},
        {"null device",
         [](const fs::path& at, const fs::path&) {
             return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         S_IFCHR, kDevice, kDevice},
        {"socket", [](const fs::path& at, const fs::path&) { return MakeSocket(at); }, S_IFSOCK,
         kSocket, kSocket},
        {"folder",
         [](const fs::path& at, const fs::path&) { return ::mkdir(at.c_str(), 0777) == 0; },
         S_IFDIR, EISDIR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempDir shared;
        TempDir outside;
        WriteFile(outside / "target.txt", "the owner's lines\n");
        fs::permissions(outside / "target.txt", fs::perms(0640));
        if (!c.make(shared / kName, outside.path())) {
            std::cout << "cannot make a " << c.kind << " here: not tried\n";
            continue;
        }
        std::optional<WaitingWriter> writer;
        if (c.type == S_IFIFO) {
            writer.emplace(shared / kName);
        }
        const SharedFolder folder(shared.path().string());
        ASSERT_TRUE(folder.IsOpen());

        struct stat info {};
        EXPECT_EQ(folder.Look(kName, info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        for (const int flags :
             {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, O_RDWR | O_CREAT | O_EXCL}) {
            SCOPED_TRACE(flags);
            int error = 0;
            EXPECT_EQ(folder.OpenFile(kName, flags, 0666, error), -1);
            EXPECT_EQ(error, (flags & O_EXCL) != 0 ? EEXIST : c.error);
        }
        const SharedFolder inside = folder.Folder(kName);
        EXPECT_EQ(inside.IsOpen(), c.folderError == 0);
        EXPECT_EQ(inside.Error(), c.folderError);
        // A new name beside it, never the name itself.
        std::string made;
        int error = 0;
        const int fd = folder.CreateTemporaryFile(kName, 0600, made, error);
        ASSERT_GE(fd, 0) << ErrorText(error);
        ::close(fd);
        EXPECT_EQ(made.size(), std::strlen(kName) + 6);
        EXPECT_EQ(folder.Look(made, info), 0);
        EXPECT_EQ(info.st_mode & (S_IFMT | 07777), S_IFREG | 0600);
        EXPECT_EQ(folder.Remove(made), 0);

        EXPECT_EQ(Names(shared.path()), std::set<std::string>{kName});
        EXPECT_EQ(Names(outside.path()), std::set<std::string>{"target.txt"});
        EXPECT_EQ(ReadFile(outside / "target.txt"), "the owner's lines\n");
        EXPECT_EQ(fs::status(outside / "target.txt").permissions(), fs::perms(0640));
        if (writer) {
            // No reader ever opened it: a writer that does not wait finds none.
            EXPECT_EQ(::open((shared / kName).c_str(), O_WRONLY | O_NONBLOCK), -1);
            EXPECT_EQ(errno, ENXIO);
            EXPECT_TRUE(writer->StillWaiting());
        }
    }
}

}  // namespace
}  // namespace wexal::files

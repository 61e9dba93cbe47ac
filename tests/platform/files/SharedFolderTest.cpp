// A shared folder's files against whatever another user may put under their
// names: nothing is followed, waited on, opened or created through it.
#include "platform/files/SharedFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/files/FolderShare.h"
#include "platform/files/RegularFile.h"
#include "tests/support/MissingDependency.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace wexal::files {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// The state letter of a process (S: asleep), from /proc.
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), {}};
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

std::size_t Count(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(SharedFolderTest, WhatIsInTheWayIsRefusedAndNeverReachedThrough) {
    using Make = bool (*)(const fs::path& at);  // beside "outside/target.txt"
    const struct {
        const char* kind;
        Make make;
        mode_t type;      // what Look sees
        int error;        // of OpenFile, reading or appending
        int folderError;  // of Folder
    } cases[] = {
        {"link to a file",
         [](const fs::path& at) { return ::symlink("../outside/target.txt", at.c_str()) == 0; },
         S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"dangling link",
         [](const fs::path& at) { return ::symlink("../outside/missing", at.c_str()) == 0; },
         S_IFLNK, kSymbolicLink, kSymbolicLink},
        {"link to a folder",
         [](const fs::path& at) { return ::symlink("../outside", at.c_str()) == 0; }, S_IFLNK,
         kSymbolicLink, kSymbolicLink},
        {"link to /dev/null",
         [](const fs::path& at) { return ::symlink("/dev/null", at.c_str()) == 0; }, S_IFLNK,
         kSymbolicLink, kSymbolicLink},
        {"FIFO with a writer waiting",
         [](const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; }, S_IFIFO, kFifo, kFifo},
        {"null device",
         [](const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR, kDevice, kDevice},
        {"socket",
         [](const fs::path& at) {
             sockaddr_un address{AF_UNIX, {}};
             std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         S_IFSOCK, kSocket, kSocket},
        {"folder", [](const fs::path& at) { return ::mkdir(at.c_str(), 0777) == 0; }, S_IFDIR,
         EISDIR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        testing::TempDir dir;
        fs::create_directories(dir / "shared");
        fs::create_directories(dir / "outside");
        WriteFile(dir / "outside" / "target.txt", "the owner's lines\n");
        fs::permissions(dir / "outside" / "target.txt", fs::perms(0640));
        const fs::path at = dir / "shared" / "name";
        if (!c.make(at)) {
            std::cout << "cannot make a " << c.kind << " here: not tried\n";
            continue;
        }
        // Blocked in its open until a reader opens the FIFO.
        const pid_t writer = c.type == S_IFIFO ? ::fork() : -1;
        if (writer == 0) {
            ::_exit(::open(at.c_str(), O_WRONLY) >= 0 ? 0 : 1);
        }
        EXPECT_TRUE(writer < 0 || testing::WaitUntil([&] { return StateOf(writer) == 'S'; }));

        const SharedFolder folder((dir / "shared").string());
        struct stat info {};
        EXPECT_EQ(folder.Look("name", info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        for (const int flags :
             {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, O_RDWR | O_CREAT | O_EXCL}) {
            SCOPED_TRACE(flags);
            int error = 0;
            EXPECT_EQ(folder.OpenFile("name", flags, 0666, error), -1);
            EXPECT_EQ(error, (flags & O_EXCL) != 0 ? EEXIST : c.error);
        }
        const SharedFolder inside = folder.Folder("name");
        EXPECT_EQ(inside.IsOpen(), c.folderError == 0);
        EXPECT_EQ(inside.Error(), c.folderError);
        // Listed through a link, a folder outside would show its names.
        std::vector<std::string> names{"left over"};
        EXPECT_EQ(inside.List(names), c.folderError);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(folder.List(names), 0);
        EXPECT_EQ(names, std::vector<std::string>{"name"});
        // A new name beside it, never the name itself.
        std::string made;
        int error = 0;
        const int fd = folder.CreateTemporaryFile("name", 0600, made, error);
        EXPECT_GE(fd, 0) << ErrorText(error);
        ::close(fd);
        EXPECT_EQ(folder.Look(made, info), 0);
        EXPECT_EQ(info.st_mode & (S_IFMT | 07777), S_IFREG | 0600);
        EXPECT_EQ(made.size(), 4u + 6u);
        EXPECT_EQ(folder.Remove(made), 0);

        EXPECT_EQ(Count(dir / "shared"), 1u);
        EXPECT_EQ(Count(dir / "outside"), 1u);
        EXPECT_EQ(ReadFile(dir / "outside" / "target.txt"), "the owner's lines\n");
        EXPECT_EQ(fs::status(dir / "outside" / "target.txt").permissions(), fs::perms(0640));
        if (writer > 0) {
            // No reader ever opened it: the writer still waits, and one that
            // does not wait finds no reader.
            EXPECT_EQ(StateOf(writer), 'S');
            EXPECT_EQ(::open(at.c_str(), O_WRONLY | O_NONBLOCK), -1);
            EXPECT_EQ(errno, ENXIO);
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
        }
    }
}

// Without /proc a file cannot be opened as the very file checked: none is
// opened, rather than its name again, which a device or FIFO could have
// taken since. A new file is still made exclusively.
TEST(SharedFolderTest, WithoutProcNoFileIsOpenedByItsNameAgain) {
    if (::geteuid() != 0) {
        WEXAL_MISSING_DEPENDENCY("needs root to unmount /proc in a mount namespace of its own");
    }
    testing::TempDir dir;
    WriteFile(dir / "file.txt", "lines\n");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0) {
            ::_exit(2);
        }
        const SharedFolder folder(dir.path().string());
        bool refused = true;
        for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND | O_CREAT}) {
            int error = 0;
            refused = refused && folder.OpenFile("file.txt", flags, 0600, error) < 0 &&
                      error == kWithoutProc;
        }
        int error = 0;
        ::_exit(refused && folder.OpenFile("new.txt", O_WRONLY | O_CREAT, 0600, error) >= 0 ? 0
                                                                                            : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        WEXAL_MISSING_DEPENDENCY("cannot unmount /proc in a mount namespace of its own");
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(dir / "file.txt"), "lines\n");
}

// The office keeps the exceptions file and the readings file's lock private
// (0600) in a folder that others may read: an open shares only what a
// making stopped before its share left, never a file narrowed on purpose.
TEST(SharedFolderTest, AnOpenNeverWidensAnEmptyFileTheOfficeNarrowed) {
    const mode_t umask = ::umask(022);
    wexal::testing::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const char* name : {"exceptions.txt", "readings.txt.lock"}) {
        SCOPED_TRACE(name);
        WriteFile(dir.path() / name, "");
        ASSERT_EQ(::chmod((dir.path() / name).c_str(), 0600), 0);
        const SharedFolder folder(dir.path().string());
        int error = 0;
        const int fd =
            OpenOrMakeLikeFolder(folder, name, O_WRONLY | O_APPEND, Onto::UnlockedName, error);
        ASSERT_GE(fd, 0) << std::strerror(error);
        ::close(fd);
        struct stat info {};
        ASSERT_EQ(::stat((dir.path() / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    ::umask(umask);
}

}  // namespace
}  // namespace wexal::files

// The one way into a folder that other users may write (a route folder or a
// billing folder shared by an office's group). Such a user may put a
// symbolic link, a FIFO, a device or a folder under any name there, or swap
// one name for another while a sync works:
//
// - the folder is opened once (links in its own path are the office's
//   layout and are followed) and every file in it is reached relative to
//   that descriptor, never through a symbolic link in its last component;
// - what is opened is checked on its descriptor to be a regular file, and
//   anything else is refused without waiting on it and without opening it
//   (a device's driver never sees an open);
// - new files are created exclusively, never opened when their name exists;
// - moves never replace.
//
// What is in the way is named by the error values below, so that the caller
// can say what it found.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/OwnedFd.h"

namespace wexal::files {

// Errors beside errno values (a folder where a file was wanted gives EISDIR).
inline constexpr int kSymbolicLink = -2;
inline constexpr int kFifo = -3;
inline constexpr int kDevice = -4;
inline constexpr int kSocket = -5;
// A regular file that has another name too, opened for writing: another user
// of the folder may have linked a file of elsewhere in (see OpenFile).
inline constexpr int kHardLink = -6;
// A file that cannot be opened without its name being opened again, as
// /proc is not mounted (see OpenFile).
inline constexpr int kWithoutProc = -7;

// Whether `error` says that something other than a regular file has the name
// (a link, a FIFO, a device, a socket or a folder), or a file of more names.
bool IsInTheWay(int error);

// The error that names what `info` describes when it is no regular file
// (EISDIR for a folder), else 0.
int InTheWay(const struct stat& info);
// The same for a file to be written: a regular file with more than one name
// too (kHardLink).
int InTheWayOfWriting(const struct stat& info);

class SharedFolder {
  public:
    SharedFolder() = default;
    // Opens the folder `path` ("" is the current folder); Error() says why
    // it could not be.
    explicit SharedFolder(const std::string& path);
    SharedFolder(SharedFolder&& other) noexcept;
    SharedFolder& operator=(SharedFolder&& other) noexcept;
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    // The folder that holds the file `path` (its last component), opened;
    // the file's name in it goes to `name`. A path ending in a separator
    // names no file: `name` is then empty.
    static SharedFolder Holding(const std::string& path, std::string& name);

    bool IsOpen() const { return fd_.Get() >= 0; }
    int Error() const { return error_; }
    int Descriptor() const { return fd_.Get(); }
    // The folder's path as it was given, for messages ("." for the current
    // folder); Name(name) is a file's path in it.
    const std::string& Path() const { return path_; }
    std::string Name(const std::string& name) const;

    // What has `name`, a link itself rather than what it names: 0 with
    // `info` filled, or the errno (ENOENT: nothing). Here and below, a
    // folder that could not be opened answers with Error().
    int Look(const std::string& name, struct stat& info) const;

    // Pins what has `name` (a link itself rather than what it names) with a
    // descriptor that opens nothing (O_PATH): no FIFO waits, no device is
    // opened, and its inode number stays its own while the descriptor is
    // held. The descriptor (closed on exec) with `info` filled, or -1 with
    // the errno in `error`.
    int Pin(const std::string& name, struct stat& info, int& error) const;

    // Opens the regular file `name` with open(2) `flags` (O_RDONLY,
    // O_WRONLY, O_RDWR, O_APPEND, O_TRUNC). With O_CREAT a missing file is
    // created, exclusively, with `mode` (and the umask); with O_EXCL too,
    // an existing name is EEXIST. A file opened for writing must have this
    // name only: a hard link put here by a user who may write the folder
    // could name a file of elsewhere. An existing file is opened through
    // /proc, as the very file checked: where /proc is not mounted it is not
    // opened at all (kWithoutProc). The descriptor (closed on exec), or -1
    // with `error`: an errno, or one of the values above.
    int OpenFile(const std::string& name, int flags, mode_t mode, int& error) const;

    // Creates a file, exclusively, under a new name of `prefix` and six
    // random characters, open for writing; `mode` as open(2) takes it. The
    // descriptor with `name` set, or -1 with `error`.
    int CreateTemporaryFile(const std::string& prefix, mode_t mode, std::string& name,
                            int& error) const;
    // The same for a folder, made 0700 and opened as a SharedFolder. Only
    // a folder that this process just made is given back: whatever another
    // user put under its name meanwhile is left as it is, and another name
    // made.
    SharedFolder MakeTemporaryFolder(const std::string& prefix, std::string& name,
                                     int& error) const;

    // Whether `name` still names the file or folder open as `fd` (another
    // user may have swapped something else in since it was made).
    bool Names(const std::string& name, int fd) const;

    // The names in the folder (without "." and ".."), in no order: 0, or
    // the errno of a listing that could not be made or was cut short.
    int List(std::vector<std::string>& names) const;

    // Opens the folder `name` in this one, never through a link.
    SharedFolder Folder(const std::string& name) const;

    // Removes the name of a file (not a folder): 0 or the errno.
    int Remove(const std::string& name) const;
    // Removes an empty folder: 0 or the errno.
    int RemoveFolder(const std::string& name) const;
    // Flushes the folder itself, so that its names last: 0, or the errno
    // (EINVAL, a file system that cannot flush folders, counts as done).
    int Flush() const;

  private:
    SharedFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    OwnedFd fd_;
    int error_ = EBADF;
    std::string path_;
};

}  // namespace wexal::files

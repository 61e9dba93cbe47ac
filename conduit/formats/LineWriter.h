// Appends lines to a readings file through a large buffer, and can take back
// everything appended since the file was opened.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/SharedFolder.h"

class LineWriter {
  public:
    LineWriter() = default;
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Opens for appending, creating a missing file; never truncates. The
    // file is reached in its folder as SharedFolder.h reaches a shared
    // folder's files: a link, FIFO, device or folder under its name is
    // refused. Any file opened before is closed first.
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Buffers the bytes; false once anything failed to reach the file.
    bool Append(std::string_view bytes);
    // Writes out the buffer and closes; false when anything failed since Open.
    bool Close();
    // Cuts the file back to its size at Open, whether open or closed since
    // (then only the very file that Open opened); whatever was still
    // buffered is dropped.
    bool TruncateToOpenSize();

  private:
    bool Flush();

    // Small enough that a route's lines go to the disk in several parts while
    // the route is still being made; large enough that the calls cost little.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    int fd_ = -1;
    wexal::files::SharedFolder folder_;
    std::string name_;  // in folder_
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t openSize_ = 0;
    bool opened_ = false;  // Open succeeded once, so the members above hold
    bool failed_ = false;
    std::string buffer_;
};

// The one owner of an open file descriptor: it closes it once, when it goes
// or takes another (Reset), unless the descriptor was handed on (Release).
// Moved, never copied, so that no descriptor is closed twice.
#pragma once

namespace wexal::files {

class OwnedFd {
  public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    // The descriptor, or -1.
    int Get() const { return fd_; }
    // Hands the descriptor on: it is no longer closed here.
    int Release();
    // Closes the descriptor held, if any, and holds `fd`: 0, or the errno
    // of the close.
    int Reset(int fd = -1);

  private:
    int fd_ = -1;
};

}  // namespace wexal::files

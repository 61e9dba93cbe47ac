/*
 * Move assignment closes whatever this owner held before it takes the other's descriptor, and
 * leaves the other holding -1; a self-move changes nothing.
 */
#include "platform/files/OwnedFd.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace wexal::files {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
        Reset(other.Release());
    }
    return *this;
}

int OwnedFd::Release() {
    return std::exchange(fd_, -1);
}

int OwnedFd::Reset(int fd) {
    const int held = std::exchange(fd_, fd);
    return held < 0 || ::close(held) == 0 ? 0 : errno;
}

}  // namespace wexal::files

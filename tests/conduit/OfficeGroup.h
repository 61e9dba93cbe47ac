// An office's group that clerks share route and billing folders through, and
// processes that act as one of its members (the test runs as root).
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace wexal::testing {

// Ids of no account: the office's group and its clerks.
inline constexpr gid_t kOfficeGroup = 47110;
inline constexpr uid_t kClerk = 47111;
inline constexpr uid_t kOtherClerk = 47112;

// In a child process: takes `user`'s id, with the office's group as its only
// group. False when the system refuses.
inline bool JoinOfficeGroupAs(uid_t user) {
    const gid_t group = kOfficeGroup;
    return ::setgroups(1, &group) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
}

// Runs `act` in a child that took `user`'s ids: whether it returned true.
inline bool RunAs(uid_t user, const std::function<bool()>& act) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        _exit(JoinOfficeGroupAs(user) && act() ? 0 : 1);
    }
    int status = -1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace wexal::testing

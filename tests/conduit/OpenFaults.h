// Runs an action just before a chosen opening or locking of a file, to reach
// what a sync does when a file changes between two of its openings (a route
// file replaced after its sort order was verified and before its download),
// or between its opening and its lock.
#pragma once

#include <functional>
#include <string>

namespace wexal::testing {

// While alive, `action` runs once, just before the `nth` opening of `path`
// (1: the next one) by open(2) or openat(2), a name relative to a folder's
// descriptor being known by the folder's path (code that reaches a shared
// folder's files through its descriptor opens them so); with `locking`,
// before the `nth` flock(2) of a descriptor of the file that `path` names.
// With `error`, that opening then fails with it.
class BeforeOpening {
  public:
    BeforeOpening(std::string path, int nth, std::function<void()> action, bool locking = false,
                  int error = 0);
    ~BeforeOpening();
    BeforeOpening(const BeforeOpening&) = delete;
    BeforeOpening& operator=(const BeforeOpening&) = delete;

    // Whether the action ran.
    bool Ran() const;
};

}  // namespace wexal::testing

// Runs an action just before a chosen opening, locking or reading of a file,
// to reach what a sync does when a file changes between two of its openings,
// between its opening and its lock, or between two readers of one descriptor
// (a claimed route file replaced after its sort order was verified and
// before its download); or makes that call fail.
#pragma once

#include <functional>
#include <string>

namespace wexal::testing {

// While alive, `action` runs once, just before the `nth` opening of `path`
// (1: the next one) by open(2) or openat(2), a name relative to a folder's
// descriptor being known by the folder's path (code that reaches a shared
// folder's files through its descriptor opens them so); with `locking`,
// before the `nth` flock(2) of a descriptor of the file that `path` names.
// A `path` ending in "*" stands for every path that begins with the rest
// (a temporary name). With `error`, that opening then fails with it.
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

// While alive, `action` runs once, just before the `nth` lstat(2) of `path`.
class BeforeLooking {
  public:
    BeforeLooking(std::string path, int nth, std::function<void()> action);
    ~BeforeLooking();
    BeforeLooking(const BeforeLooking&) = delete;
    BeforeLooking& operator=(const BeforeLooking&) = delete;
};

// While alive, `action` runs once, just before the `nth` read(2) or pread(2)
// from the start of the file that `path` names (1: the next reader to begin
// it), on whatever descriptor; with `error`, that read then fails with it.
class BeforeReading {
  public:
    BeforeReading(const std::string& path, int nth, std::function<void()> action, int error = 0);
    ~BeforeReading();
    BeforeReading(const BeforeReading&) = delete;
    BeforeReading& operator=(const BeforeReading&) = delete;

    bool Ran() const;
};

}  // namespace wexal::testing

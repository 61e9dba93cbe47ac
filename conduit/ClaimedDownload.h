// One route file's turn in a sync: what an earlier sync left under its
// claimed names settled first, then the route file claimed (routefile/), its
// sort order checked, downloaded and moved into the history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class WexalConduit;
struct TextFileRoutines;
struct TextFileVendor;

// Takes the route file `routeFile` of the interface `number` through its
// turn: its sort order checked, then its download, both from the one file
// that the turn holds open. A file left downloaded by a sync that ended is
// only moved into the history (while it cannot be, the route file waits;
// logged), and so is one left claimed whose download mark says that it came
// down; any other left claimed (or left at its trial name) is downloaded
// again before the route file, by a sync that can move it on (else it
// waits, logged). A claimed file in the turn of a sync still running (of
// another handheld) is left to it, and the route file with it (logged); so
// is the route file while a claimed file cannot be opened or locked
// (logged). Anything but a regular file under a claimed name is moved away
// unopened, given back under the route file's name or set aside (logged),
// and waits with the route file only where neither can be. A route file
// that is a symbolic link is never claimed (logged). `listed`: the route
// file was found by a folder scan, where a file gone before its claim was
// taken by another sync (logged). False when the sync is to stop: the check
// refused the file, or a file to check could not be taken.
bool DownloadClaimedRouteFile(WexalConduit& conduit, const TextFileRoutines& routines,
                              std::int32_t number, const std::string& routeFile,
                              std::uint32_t retainByRoute, bool listed);

// The download on its own (WexalConduit's Download<Vendor>): the route file
// at `routeFile` taken through its turn as above, with no sort-order check.
// 0 when every meter came down and the file went into the history; -1 when
// not (logged), as when there is no file or it is some other sync's.
std::int32_t DownloadTextFile(WexalConduit& conduit, const TextFileVendor& vendor,
                              const std::string& routeFile, std::uint32_t retainByRoute);

// The route that the download takes a file's per-route history name from:
// that of the first record that gives one, as the vendor's codec reads the
// file open as `fd`. Nothing when it cannot be read.
std::optional<std::string> RouteOfFile(const TextFileVendor& vendor, int fd);

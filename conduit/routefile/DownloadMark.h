// The download mark beside a claimed file (ClaimNames.h): made before the
// file's download, it names the file; cut short once every meter is on the
// handheld, it says that the file came down. Cutting a file short needs no
// room on the disk, so the fact is kept where a full disk or a quota
// refuses the file's own moves, and a sync killed before the file was
// moved on leaves it too: the next sync moves the file on and never
// downloads it again.
#pragma once

#include <optional>
#include <string>

#include "platform/files/OwnedFd.h"

class RouteFolders;
class TurnLock;

class DownloadMark {
  public:
    DownloadMark() = default;
    DownloadMark(const DownloadMark&) = delete;
    DownloadMark& operator=(const DownloadMark&) = delete;

    // Makes the mark of the claimed file held by `held`, in its turn,
    // replacing one left by an earlier file. Where it cannot be made, the
    // file is downloaded without one, as before there were marks.
    void Make(const RouteFolders& folders, const TurnLock& held);
    // Says that the file came down: 0, or the errno (the mark then still
    // says that the file is coming down, and it is downloaded again).
    int CameDown();
    // Removes the mark of the claimed file held by `held` (this one's, or
    // one left by an earlier sync), once the file moved on.
    void Remove(const RouteFolders& folders, const TurnLock& held);

    // What the mark says of the claimed file held by `held`: that it came
    // down (true) or that it is coming down (false); nothing when there is
    // no mark of that file.
    static std::optional<bool> Read(const RouteFolders& folders, const TurnLock& held);

  private:
    wexal::files::OwnedFd fd_;
    std::size_t named_ = 0;  // the length of the line that names the file
};

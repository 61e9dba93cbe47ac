// The turns that syncs take at claimed files (ClaimNames.h).
//
// The claim turn: an flock of the claim folder's lock, held while a sync
// claims a route file, gives one back, sets one aside or tries whether it can
// move a left one on. Where the file system cannot rename without replacing,
// the claim renames once its name is seen free: claiming syncs take turns at
// that.
//
// A file's own turn: an flock of the claimed file itself, which stays with it
// through its renames until the sync ends. A claimed file whose lock is free
// was left by a sync that ended.
#pragma once

#include <string>

#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/OwnedFd.h"
#include "platform/files/SharedFolder.h"

class RouteFolders;

// Takes the claim turn of the route file of `folders`, its claim folder and
// lock made first where missing (ClaimFolderMaking.h), and shared where a
// killed sync of this user left it unshared (FolderShare.h): 0, or the errno
// with `reason` saying what failed (ENOLCK: the lock could not be taken).
int TakeClaimTurn(RouteFolders& folders, wexal::billingfile::BillingFileLock& turn,
                  std::string& reason);

enum class Ownership {
    Taken,       // this sync's now
    Gone,        // no longer there
    Elsewhere,   // in the turn of another sync
    Obstructed,  // what has the name is no regular file (TurnLock::Error says what)
    Failed,      // it could not be opened or locked (TurnLock::Error)
};

// A claimed file's turn, held by this sync: the file opened once, never
// through a link (anything but a regular file is not opened at all), and
// read from that descriptor by the sort-order check and the download.
class TurnLock {
  public:
    TurnLock() = default;
    TurnLock(const TurnLock&) = delete;
    TurnLock& operator=(const TurnLock&) = delete;

    // Takes the turn of `name` in `folder` (releasing any held before).
    Ownership Take(const wexal::files::SharedFolder& folder, const std::string& name);
    void Release() { fd_.Reset(); }

    // The file held, open for reading, or -1.
    int Descriptor() const { return fd_.Get(); }
    // Why the last Take failed: an errno or a SharedFolder.h value.
    int Error() const { return error_; }
    // Whether `name` in `folder` still names the file held.
    bool Names(const wexal::files::SharedFolder& folder, const std::string& name) const;

  private:
    static constexpr int kLooks = 8;
    wexal::files::OwnedFd fd_;
    int error_ = 0;
};

// Moving a user's file to another name as one step: never over a file that
// already has that name, and never by copying, so that a failure leaves the
// file where it was and no half-copied file anywhere.
//
// Some file systems (network shares, FUSE mounts, old kernels) cannot rename
// without replacing: renameat2's RENAME_NOREPLACE answers EINVAL, ENOSYS or
// EOPNOTSUPP there, and some of them have no hard links either. What a move
// does then depends on who else may give a file the name moved to (Onto).
#pragma once

#include <string>

#include "platform/files/SharedFolder.h"

namespace wexal::files {

enum class Onto {
    // No one gives a file this name without the lock the caller holds: a
    // plain rename once the name is seen free. The file keeps its own inode,
    // and its number even on a share that numbers inodes by name.
    LockedName,
    // A name no lock covers that other movers may pick at the same moment
    // (the rolled readings file's): the name is first reserved by making an
    // empty file (for a folder, an empty folder) under it exclusively, then
    // that one of our own is renamed over, which keeps the file's inode as
    // LockedName does. A kill between leaves it empty under the name.
    ReservedName,
    // Another program may put its file under this name at any moment (the
    // billing system's route file): a link and an unlink, never a rename
    // that could replace that file; where the file system has no hard links
    // either, EEXIST, as for a name that is taken.
    SharedName,
    // Another process may make this name at the same moment, under no lock
    // (the claim folder and its lock): a file by a link and an unlink; a
    // folder by a plain rename once the name is seen free, which never
    // replaces another process's folder as long as that is never empty. A
    // file where the file system has no hard links either: the link's
    // error (NoHardLinks), and the caller makes the file exclusively under
    // its name instead.
    UnlockedName,
};

// Moves `from` of `fromFolder` to `to` of `toFolder` (same file system
// only), each name reached relative to its folder's descriptor. 0 on
// success, else the errno of the failure with `from` left in place: EEXIST
// when `to` exists already, EXDEV when the names lie on different file
// systems.
int Move(const SharedFolder& fromFolder, const std::string& from, const SharedFolder& toFolder,
         const std::string& to, Onto onto);

// Whether a Move's `error` says that the file system makes no hard links.
bool NoHardLinks(int error);

// A move by linking that stopped between its link and its unlink leaves
// `from` and `to` on one file: then removes the name `from` (never the
// file's last name) and says so. Only for a caller that takes turns with
// every mover of the file, or it would undo a move under way. On a share
// that numbers inodes by name the two names never look like one file.
bool DropNameOfStoppedMove(const SharedFolder& fromFolder, const std::string& from,
                           const SharedFolder& toFolder, const std::string& to);

}  // namespace wexal::files

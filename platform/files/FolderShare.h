// A folder that an office shares (by its group with the setgid bit, or by an
// ACL) lets every one of its users at what a sync makes in it: what is made
// there gets the folder's group, ACLs and permissions, whatever the umask of
// the sync that made it, and lets in no one whom the folder keeps out.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/SharedFolder.h"

namespace wexal::files {

// Gives what this process just made, open as `fd` (a folder, or with `file`
// a file), the group of the folder open as `folder` where this user may
// give it, else the owning group class only what "other" gets; then its
// access ACL (a file's without execute; a folder made in it has its default
// ACL from the making); then its mode bits (setgid and sticky kept; a
// file's & 0666). Through descriptors, never a name. 0, or the errno of the
// step that failed.
int ShareLikeFolder(int fd, int folder, bool file);

// The same for a file made to replace the file open as `like`: its group
// where this user may give it, its access ACL and its permissions (without
// set-user-ID, set-group-ID and sticky bits), so that it lets in whom that
// file did.
int ShareLikeFile(int fd, int like);

// The permission bits the folder open as `folder` gives its files (& 0666),
// for a file made exclusively under its own name, which is shared only after
// its making: so only the umask narrows it should the sharing never come.
mode_t FileModeLikeFolder(int folder);

// A file that a killed sync made exclusively under its name and left before
// its share, open as `fd` in the folder open as `folder`, is shared now
// (ShareLikeFolder): one of this user's, with one name, empty, and with
// just the bits its making gave it (the folder's file bits less the umask),
// which lack some bit the folder gives its files; a file the office
// narrowed otherwise is left as it is. Checked on the descriptor. 0, or the
// errno of the share.
int ShareIfLeftPrivate(int fd, int folder);

// Opens the regular file `name` of `folder` with `flags` (as
// SharedFolder::OpenFile, without O_CREAT). Where nothing has the name, the
// file is first made under a temporary name beginning "." + `name` + "-",
// shared like the folder and moved into place as `onto` says
// (MoveWithoutReplacing.h), so that it never appears with narrower
// permissions, and a file that another sync made meanwhile is opened instead.
// Where such a move is refused (EPERM, EOPNOTSUPP: a share that can neither
// rename without replacing nor link), the file is made exclusively under its
// name and shared through its descriptor before it is given back. One that
// is there already is shared first where a killed sync left it private
// (ShareIfLeftPrivate). The descriptor, or -1 with `error`.
int OpenOrMakeLikeFolder(const SharedFolder& folder, const std::string& name, int flags, Onto onto,
                         int& error);

}  // namespace wexal::files

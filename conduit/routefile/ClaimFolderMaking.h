// Making the claim folder and its lock (ClaimNames.h) so that no kill leaves
// a private one under the real name: each is made under a temporary name
// (".wexal-XXXXXX" beside the route file, "claims.lock-XXXXXX" in the claim
// folder), shared like the route folder (platform/files/FolderShare.h) through its
// descriptor, flushed, and moved into place by a rename that never replaces.
// Another sync's made first is used instead of ours, which is removed. Where
// the file system can neither rename without replacing nor link, the lock is
// made exclusively under its name with the route folder's file bits and
// shared through its descriptor; one a kill left before its share, narrowed
// by the umask alone, is shared at its user's next claim turn. A
// temporary that a killed sync left is harmless litter: a private empty
// folder that no scan takes for a route file, or a lock file no one locks.
#pragma once

#include <string>

#include "platform/files/SharedFolder.h"

// Makes the claim folder `name` of `routes` with its lock in it: 0 (ours or
// another sync's is there now), or the errno with `reason` saying what
// failed.
int MakeClaimFolder(const wexal::files::SharedFolder& routes, const std::string& name,
                    std::string& reason);

// Makes the lock of the claim folder `claims` of `routes`, missing from it:
// 0 (ours or another sync's is there now), or the errno with `reason`.
int MakeClaimLock(const wexal::files::SharedFolder& routes,
                  const wexal::files::SharedFolder& claims, std::string& reason);

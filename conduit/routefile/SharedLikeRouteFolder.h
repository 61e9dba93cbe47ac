// Every user who may write the route folder syncs through the claim folder:
// what a sync makes there (the folder, its lock) gets the route folder's
// group, ACLs and permissions, whatever the umask of the sync that made it,
// and lets in no one whom the route folder keeps out.
#pragma once

// Gives what this sync just made, open as `fd` (a folder, or with `file` a
// file), the route folder's (open as `routeFolder`) group where this user
// may give it, else the owning group class only what "other" gets; then its
// access ACL (a file's without execute; a folder made in the route folder
// has its default ACL from the making); then its mode bits (setgid and
// sticky kept; a file's & 0666). Through descriptors, never a name. 0, or
// the errno of the step that failed.
int ShareLikeRouteFolder(int fd, int routeFolder, bool file);

// What refused a move of a file between the route folder and the claim
// folder, found by trying rather than guessed from permission bits (ACLs,
// capabilities, immutable files and read-only mounts all have their say).
#pragma once

#include <string>

#include "platform/files/SharedFolder.h"

// Whether this sync may make a name in `folder`: 0, or the errno. Tried by
// making a temporary folder there (".wexal-XXXXXX", as ClaimFolderMaking.h
// names its own) and removing it: a kill in between leaves a private empty
// folder, which no scan takes for a route file.
int MayMakeNameIn(const wexal::files::SharedFolder& folder);

// Why a move out of `fromFolder` to `to` of `toFolder` failed with `error`:
// the first of the two folders (the one moved into first) that refuses a new
// name when the error is a refusal (EACCES, EPERM, EROFS), or `fromFolder`
// when it is sticky (it keeps another user's file), else the name moved to;
// "<path>: <why>".
std::string WhyNotMoved(const wexal::files::SharedFolder& fromFolder,
                        const wexal::files::SharedFolder& toFolder, const std::string& to,
                        int error);

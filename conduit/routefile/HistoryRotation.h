// The history of used route files: the ten files before the current one
// stay beside it, named base + "01" (newest) to base + "10" (oldest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/SharedFolder.h"

// "PriorD", or "P" + the route when the history is kept per route, each
// byte of the route that a file name cannot hold everywhere (a separator,
// a NUL, '%'...) written as '%' and two hexadecimal digits: no two routes,
// and no two generations, share a name.
std::string HistoryBaseName(bool byRoute, const std::string& routeOfFile);

// Whether `name` is one of the history names of `base`: base + "01" to "10",
// or base + "11", the oldest while a rotation of a full history is under way.
bool IsHistoryName(std::string_view name, std::string_view base);

// Moves `file` of `fromFolder` (the route file, or its claimed name) to
// `prefix` + base + "01" in `routes`, after the files from "01" up to the
// first free name moved up by one. With every name taken, base + "10" makes
// room: set aside as base + "11" and removed only once the file reached
// "01", so that no history file goes unless the file takes its place. No
// move ever replaces an existing file; a base name holding a NUL is refused,
// and so is a history name held by what is no regular file (a link, a FIFO,
// a folder...), which is never moved or removed. Where the file system
// cannot rename without replacing, a move is a plain rename once the name is
// seen free: the caller holds the claim turn (ClaimTurn.h), which every sync
// rotating into this history takes. The first failure is logged
// (activity 22) and ends the rotation: 0 when the file was moved, -1 when it
// stayed where it was (a history file may then have moved up into the free
// name).
std::int32_t RotateIntoHistory(const wexal::files::SharedFolder& routes, std::string_view prefix,
                               const std::string& baseName,
                               const wexal::files::SharedFolder& fromFolder,
                               const std::string& file);

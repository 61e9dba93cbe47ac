// The moves of a claimed route file (ClaimNames.h) between the route folder
// and the claim folder: its claim, its giving back or setting aside, and its
// move into the history. Each one's failure is logged (activity 22) with
// what refused it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class RouteFolders;
class TurnLock;

// Renames the route file to its downloading name under the claim turn,
// making the claim folder and its lock first when missing: 0, or the errno
// of the failure (ENOENT: there is no route file) with `reason` saying what
// failed (the folder that refused the move, when one did). Not logged.
int ClaimRouteFile(RouteFolders& folders, std::string& reason);

// Moves what has the claimed name with `from` to the first free of `suffix`
// and its numbered variants, under the claim turn the caller holds: the path
// it got, or nothing when it stayed, with `refusal` saying why.
std::string SetAsideClaimed(const RouteFolders& folders, std::string_view from,
                            std::string_view suffix, std::string& refusal);

// Under the claim turn, what is not a regular file under the claimed name
// with `suffix` (a link the claim moved, say) is moved away, never opened:
// back under the route file's name where that is free (there it is refused
// as any route file that is no regular file is, and the billing system's
// next export replaces it), else, and always when it is a folder, set aside
// as not regular. Logged either way. True when the claimed name is free of
// it.
bool MoveAwayObstruction(RouteFolders& folders, std::string_view suffix);

// Gives the claimed file held by `held` back under the route file's name,
// unless another file took that name meanwhile: then it is set aside as
// refused or incomplete, so that the newer file comes down at the next sync.
// A refused file that cannot be given back for another reason is set aside
// too (every later sync would refuse it again); an incomplete one stays
// claimed, and the next sync downloads it first. Each but a file given back
// is logged with its cause. True when it is back under the route file's
// name.
bool GiveBackRouteFile(RouteFolders& folders, const TurnLock& held, bool refused);

// The claimed file held by `held`, every meter of which reached the handheld,
// could not be marked downloaded: it is set aside as came down, so that no
// sync downloads it again, or, when even that move is refused, stays
// claimed, and its download mark (DownloadMark.h) has the next sync move it
// on. Logged either way, never as an incomplete download.
void KeepCameDown(RouteFolders& folders, const TurnLock& held);

// Moves the claimed file held by `held`, every meter of which reached the
// handheld, into the history under `baseName` (HistoryRotation.h): first to
// its downloaded name (where a file left downloaded already is), then into
// the history under the claim turn. When the history cannot take it, it
// stays downloaded, which keeps it from every later download (logged). 0
// when the file reached the history, -1 when it did not.
std::int32_t MoveDownloadedIntoHistory(RouteFolders& folders, const TurnLock& held,
                                       const std::string& baseName);

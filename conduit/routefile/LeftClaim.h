// A file left under its downloading name by a sync that stopped: it is
// downloaded again only by a sync that can move it on afterwards (to its
// downloaded name and into the history, or back under the route file's
// name), or every later sync would bring it down again. Whether this sync
// can is found by trying the moves, never guessed from permission bits.
#pragma once

#include <string>

class RouteFolders;

enum class LeftClaim {
    GivenBack,  // under the route file's name again: it is claimed as any route file
    Kept,       // still claimed (a newer route file has the name), and movable
    Stuck,      // this sync could not move it (`refusal` says what refused)
    SetAside,   // kept under a set-aside name (`refusal` is its path)
};

// Under the claim turn: gives the left file back under the route file's
// name, never replacing a file there (a give-back that stopped between its
// link and its unlink is finished: the route file's name is the file's).
// Where a newer route file has the name, or the file system can neither
// rename without replacing nor link, tries the claim folder by renaming the
// left file to its trial name and straight back (a kill in between leaves it
// there, for ReturnTrial), and the route folder by making a name there and
// removing it.
LeftClaim MoveOnLeftClaim(RouteFolders& folders, std::string& refusal);

// Under the claim turn, the caller holding its turn: a left file that a
// sync stopped at its trial goes
// back to its downloading name (Kept), where the next step settles it; where
// a file claimed since has that name, under the route file's name
// (GivenBack), else set aside as incomplete (SetAside). Stuck where none of
// these could be, `refusal` saying why.
LeftClaim ReturnTrial(RouteFolders& folders, std::string& refusal);

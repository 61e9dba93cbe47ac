#include "conduit/routefile/LeftClaim.h"

#include <cerrno>

#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/MoveRefusal.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"

namespace {

using wexal::files::Onto;
using wexal::files::SharedFolder;

// Renames the left file to the first free incomplete name and back: 0, or
// the errno with `refusal` saying what refused.
int TryClaimFolder(const RouteFolders& folders, std::string& refusal) {
    const SharedFolder& claims = folders.Claims();
    const std::string left = folders.Claimed(kDownloading);
    for (int number = 1; number <= kSetAsideNames; ++number) {
        const std::string aside =
            folders.Claimed(kIncomplete) + (number == 1 ? std::string() : std::to_string(number));
        int error = wexal::files::Move(claims, left, claims, aside, Onto::LockedName);
        if (error == EEXIST) {
            continue;
        }
        if (error == 0) {
            error = wexal::files::Move(claims, aside, claims, left, Onto::LockedName);
            if (error != 0) {
                refusal = "set aside as " + claims.Name(aside) + ": " +
                          WhyNotMoved(claims, claims, left, error);
                return error;
            }
            return 0;
        }
        refusal = WhyNotMoved(claims, claims, aside, error);
        return error;
    }
    refusal = claims.Path() + ": " + wexal::files::ErrorText(EEXIST);
    return EEXIST;
}

}  // namespace

LeftClaim MoveOnLeftClaim(RouteFolders& folders, std::string& refusal) {
    wexal::billingfile::BillingFileLock turn;
    if (TakeClaimTurn(folders, turn, refusal) != 0) {
        return LeftClaim::Stuck;
    }
    // A give-back by a link and an unlink that stopped in between: the
    // route file's name is the file's again.
    const std::string left = folders.Claimed(kDownloading);
    if (wexal::files::DropNameOfStoppedMove(folders.Claims(), left, folders.Routes(),
                                            folders.RouteName())) {
        return LeftClaim::GivenBack;
    }
    // Where the file system can neither rename without replacing nor link,
    // the route file's name answers as taken: the left file is tried in the
    // claim folder and downloaded from its claimed name.
    const int error = wexal::files::Move(folders.Claims(), left, folders.Routes(),
                                         folders.RouteName(), Onto::SharedName);
    if (error == 0) {
        return LeftClaim::GivenBack;
    }
    if (error != EEXIST) {
        refusal = WhyNotMoved(folders.Claims(), folders.Routes(), folders.RouteName(), error);
        return LeftClaim::Stuck;
    }
    if (TryClaimFolder(folders, refusal) != 0) {
        return LeftClaim::Stuck;
    }
    if (const int refused = MayMakeNameIn(folders.Routes()); refused != 0) {
        refusal = folders.Routes().Path() + ": " + wexal::files::ErrorText(refused);
        return LeftClaim::Stuck;
    }
    return LeftClaim::Kept;
}

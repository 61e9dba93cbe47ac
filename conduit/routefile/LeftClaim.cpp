#include "conduit/routefile/LeftClaim.h"

#include <cerrno>

#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/MoveRefusal.h"
#include "conduit/routefile/RouteFileClaim.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"

namespace {

using wexal::files::Onto;
using wexal::files::SharedFolder;

// Renames the left file to its trial name and back: 0, or the errno with
// `refusal` saying what refused. A sync stopped in between leaves it there,
// where the next sync's turn finds it (ReturnTrial).
int TryClaimFolder(const RouteFolders& folders, std::string& refusal) {
    const SharedFolder& claims = folders.Claims();
    const std::string left = folders.Claimed(kDownloading);
    const std::string trial = folders.Claimed(kTrial);
    int error = wexal::files::Move(claims, left, claims, trial, Onto::LockedName);
    if (error != 0) {
        refusal = WhyNotMoved(claims, claims, trial, error);
        return error;
    }
    error = wexal::files::Move(claims, trial, claims, left, Onto::LockedName);
    if (error != 0) {
        refusal = "left as " + claims.Name(trial) + ": " + WhyNotMoved(claims, claims, left, error);
    }
    return error;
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

LeftClaim ReturnTrial(RouteFolders& folders, std::string& refusal) {
    wexal::billingfile::BillingFileLock turn;
    if (TakeClaimTurn(folders, turn, refusal) != 0) {
        return LeftClaim::Stuck;
    }
    const SharedFolder& claims = folders.Claims();
    const std::string trial = folders.Claimed(kTrial);
    const int error =
        wexal::files::Move(claims, trial, claims, folders.Claimed(kDownloading), Onto::LockedName);
    if (error == 0 || error == ENOENT) {
        return LeftClaim::Kept;
    }
    if (error != EEXIST) {
        refusal = WhyNotMoved(claims, claims, folders.Claimed(kDownloading), error);
        return LeftClaim::Stuck;
    }
    // A file claimed since, by a sync that did not know the trial name:
    // this one is older, and goes back under the route file's name where
    // that is free, else is set aside.
    const int back =
        wexal::files::Move(claims, trial, folders.Routes(), folders.RouteName(), Onto::SharedName);
    if (back == 0) {
        return LeftClaim::GivenBack;
    }
    if (back != EEXIST) {
        refusal = WhyNotMoved(claims, folders.Routes(), folders.RouteName(), back);
        return LeftClaim::Stuck;
    }
    const std::string kept = SetAsideClaimed(folders, kTrial, kIncomplete, refusal);
    if (kept.empty()) {
        return LeftClaim::Stuck;
    }
    refusal = kept;
    return LeftClaim::SetAside;
}

#include "conduit/routefile/RouteFileClaim.h"

#include <sys/stat.h>

#include <cerrno>

#include "conduit/SyncLogActivity.h"
#include "conduit/formats/AnsiText.h"
#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/HistoryRotation.h"
#include "conduit/routefile/MoveRefusal.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/billingfile/BillingFileLock.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"
#include "platform/files/SharedFolder.h"
#include "platform/synclog/SyncLog.h"

namespace {

void LogHandheld(const std::string& text) {
    LogAddEntry(text.c_str(), kActivityHandheld, 0);
}

bool RouteFileNameTaken(const RouteFolders& folders) {
    struct stat info {};
    return folders.Routes().Look(folders.RouteName(), info) != ENOENT;
}

}  // namespace

std::string SetAsideClaimed(const RouteFolders& folders, std::string_view from,
                            std::string_view suffix, std::string& refusal) {
    const wexal::files::SharedFolder& claims = folders.Claims();
    const std::string claimed = folders.Claimed(from);
    for (int number = 1; number <= kSetAsideNames; ++number) {
        const std::string name = folders.SetAside(suffix, number);
        const int error =
            wexal::files::Move(claims, claimed, claims, name, wexal::files::Onto::LockedName);
        if (error == 0) {
            return claims.Name(name);
        }
        if (error != EEXIST || number == kSetAsideNames) {
            refusal = "not set aside: " + WhyNotMoved(claims, claims, name, error);
            break;
        }
    }
    return {};
}

int ClaimRouteFile(RouteFolders& folders, std::string& reason) {
    wexal::billingfile::BillingFileLock turn;
    if (const int error = TakeClaimTurn(folders, turn, reason); error != 0) {
        return error;
    }
    // Whatever file has the route file's name at the move is the one taken:
    // a link and an unlink would remove a newer one renamed onto it between.
    const std::string claimed = folders.Claimed(kDownloading);
    const int error = wexal::files::Move(folders.Routes(), folders.RouteName(), folders.Claims(),
                                         claimed, wexal::files::Onto::LockedName);
    reason = WhyNotMoved(folders.Routes(), folders.Claims(), claimed, error);
    return error;
}

bool GiveBackRouteFile(RouteFolders& folders, const TurnLock& held, bool refused) {
    const std::string downloading = PathToUtf8(folders.ClaimedPath(kDownloading));
    // Whatever another user put under its name meanwhile is not ours to move.
    if (!held.Names(folders.Claims(), folders.Claimed(kDownloading))) {
        return false;
    }
    wexal::billingfile::BillingFileLock turn;
    std::string reason;
    int error = TakeClaimTurn(folders, turn, reason);
    // The route file's name is the billing system's: this move never
    // replaces a file put there meanwhile.
    if (error == 0) {
        error =
            wexal::files::Move(folders.Claims(), folders.Claimed(kDownloading), folders.Routes(),
                               folders.RouteName(), wexal::files::Onto::SharedName);
        reason = WhyNotMoved(folders.Claims(), folders.Routes(), folders.RouteName(), error);
    }
    if (error == 0 || error == ENOENT) {
        return error == 0;
    }
    // A file system that can neither rename without replacing nor link
    // answers as if the name were taken: with the name free, the file is not
    // set aside for a newer one that is not there.
    const bool taken = error == EEXIST && RouteFileNameTaken(folders);
    if (error == EEXIST && !taken) {
        reason = folders.Routes().Name(folders.RouteName()) +
                 ": the file system can neither rename without replacing nor link";
    }
    const std::string why =
        taken ? "a newer route file took its name" : "not put back: " + PathToUtf8(reason);
    // Still claimed, it would go first at every later sync, ahead of the
    // newer file: a refused file only to be refused again. An incomplete
    // one that no newer file keeps from its name stays claimed, to be
    // downloaded again.
    std::string refusal;
    if ((taken || refused) && turn.Held()) {
        const std::string kept =
            SetAsideClaimed(folders, kDownloading, refused ? kRefused : kIncomplete, refusal);
        if (!kept.empty() && refused) {
            LogHandheld("Wexal - Route file refused for its sort order, kept as " +
                        PathToUtf8(kept) + ": " + why);
            return false;
        }
        // Its download did not finish, or it could not be marked downloaded
        // (logged before): either way it is no longer the route file.
        if (!kept.empty()) {
            LogHandheld("Wexal - Route file kept as " + PathToUtf8(kept) + ": " + why +
                        " and comes down with the next HotSync");
            return false;
        }
    }
    LogHandheld(
        std::string(refused ? "Wexal - Route file" : "Wexal - Download incomplete, the file") +
        " stays for the next HotSync as " + downloading + ": " + why +
        (refusal.empty() ? "" : "; " + PathToUtf8(refusal)));
    return false;
}

void KeepCameDown(RouteFolders& folders, const TurnLock& held) {
    const std::string downloading = PathToUtf8(folders.ClaimedPath(kDownloading));
    if (!held.Names(folders.Claims(), folders.Claimed(kDownloading))) {
        return;
    }
    const std::string cameDown =
        "Wexal - Route file came down whole but could not be marked downloaded, it ";
    wexal::billingfile::BillingFileLock turn;
    std::string refusal;
    if (TakeClaimTurn(folders, turn, refusal) == 0) {
        if (const std::string kept = SetAsideClaimed(folders, kDownloading, kCameDown, refusal);
            !kept.empty()) {
            LogHandheld(cameDown + "is not downloaded again: kept as " + PathToUtf8(kept));
            return;
        }
    }
    // A sync that finds it claimed tries to move it on before it takes it
    // again: where the moves stay refused, it never comes down again.
    LogHandheld(cameDown + "stays as " + downloading + ": " + PathToUtf8(refusal));
}

std::int32_t MoveDownloadedIntoHistory(RouteFolders& folders, const TurnLock& held,
                                       const std::string& baseName) {
    const wexal::files::SharedFolder& claims = folders.Claims();
    const std::string downloaded = folders.Claimed(kDownloaded);
    // The file is marked downloaded before the history is touched: should
    // this one rename fail, it is downloaded again by the next sync.
    if (!held.Names(claims, downloaded)) {
        const std::string downloading = folders.Claimed(kDownloading);
        const bool named = held.Names(claims, downloading);
        const int error = named ? wexal::files::Move(claims, downloading, claims, downloaded,
                                                     wexal::files::Onto::LockedName)
                                : 0;
        if (!named || error != 0) {
            LogHandheld("Wexal - Unable to move route file " +
                        PathToUtf8(claims.Name(downloading)) + ": " +
                        (named ? PathToUtf8(WhyNotMoved(claims, claims, downloaded, error))
                               : "another file has its name now"));
            return -1;
        }
    }
    // The history stays beside the route file. Other route files of the
    // folder rotate into it too: syncs take the claim turn for it, so that
    // no rename once a name is seen free replaces another sync's file.
    wexal::billingfile::BillingFileLock turn;
    std::string refusal;
    const bool turnTaken = TakeClaimTurn(folders, turn, refusal) == 0;
    if (!turnTaken ||
        RotateIntoHistory(folders.Routes(), folders.Prefix(), baseName, claims, downloaded) != 0) {
        LogHandheld(
            "Wexal - Route file downloaded but not moved into the history, it is not "
            "downloaded again: " +
            PathToUtf8(claims.Name(downloaded)) + (turnTaken ? "" : ": " + PathToUtf8(refusal)));
        return -1;
    }
    return 0;
}

bool MoveAwayObstruction(RouteFolders& folders, std::string_view suffix) {
    const wexal::files::SharedFolder& claims = folders.Claims();
    const std::string claimed = folders.Claimed(suffix);
    wexal::billingfile::BillingFileLock turn;
    std::string refusal;
    struct stat info {};
    if (TakeClaimTurn(folders, turn, refusal) != 0) {
        return false;
    }
    if (const int look = claims.Look(claimed, info);
        look != 0 || wexal::files::InTheWay(info) == 0) {
        return look == ENOENT;
    }
    // Most likely it had the route file's name before the claim's move: it
    // goes back there, where the billing system's next export replaces it.
    // No export replaces a folder: one is always set aside.
    const std::string what = "What had the claimed name " + PathToUtf8(claims.Name(claimed)) +
                             " (" + wexal::files::ErrorText(wexal::files::InTheWay(info)) + ")";
    const int error = S_ISDIR(info.st_mode)
                          ? EISDIR
                          : wexal::files::Move(claims, claimed, folders.Routes(),
                                               folders.RouteName(), wexal::files::Onto::SharedName);
    if (error == 0) {
        LogHandheld("Wexal - " + what + " is given back, never opened, as " +
                    PathToUtf8(folders.RouteFile()));
        return true;
    }
    // A file system that can neither rename without replacing nor link
    // answers as if the route file's name were taken.
    const bool taken = error == EEXIST && RouteFileNameTaken(folders);
    const std::string kept = SetAsideClaimed(folders, suffix, kNotRegular, refusal);
    if (kept.empty()) {
        LogHandheld("Wexal - " + what + " stays: " + PathToUtf8(refusal));
        return false;
    }
    LogHandheld("Wexal - " + what + " is set aside, never opened, as " + PathToUtf8(kept) + ": " +
                (taken             ? std::string("a route file has the route file's name")
                 : error == EEXIST ? PathToUtf8(folders.Routes().Name(folders.RouteName())) +
                                         ": the file system can neither rename without "
                                         "replacing nor link"
                 : error == EISDIR ? std::string("a folder would keep the next export out")
                                   : PathToUtf8(WhyNotMoved(claims, folders.Routes(),
                                                            folders.RouteName(), error))));
    return true;
}

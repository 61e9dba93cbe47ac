#include "conduit/ClaimedDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "conduit/HHDatabase.h"
#include "conduit/InterfaceTable.h"
#include "conduit/SyncLogActivity.h"
#include "conduit/TextFileRoad.h"
#include "conduit/TextFileVendors.h"
#include "conduit/formats/AnsiText.h"
#include "conduit/formats/VendorMeter.h"
#include "conduit/routefile/ClaimNames.h"
#include "conduit/routefile/ClaimTurn.h"
#include "conduit/routefile/DownloadMark.h"
#include "conduit/routefile/HistoryRotation.h"
#include "conduit/routefile/LeftClaim.h"
#include "conduit/routefile/RouteFileClaim.h"
#include "conduit/routefile/RouteFolders.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"
#include "platform/synclog/SyncLog.h"

namespace {

using wexal::files::ErrorText;

void LogInfo(const std::string& text) {
    LogAddEntry(text.c_str(), kActivityStarted, 0);
}

// The route file cannot be claimed: it stays for the next sync, which ends
// here.
bool CannotBeTaken(const RouteFolders& folders, const std::string& reason) {
    LogHandheldError(
        "Wexal - Route file cannot be taken for the download, it stays for the next HotSync: " +
        PathToUtf8(folders.RouteFile()) + ": " + PathToUtf8(reason));
    return false;
}

bool LeftToAnotherSync(const RouteFolders& folders) {
    LogInfo("Wexal - Route file in the turn of another HotSync: " +
            PathToUtf8(folders.RouteFile()));
    return true;
}

// What a claimed file's turn that was not taken says: the route file waits
// (logged). What is no regular file is never opened, claimed over or moved
// into the history: the route file waits until the office takes it away.
bool LeftAsTurnSays(const RouteFolders& folders, std::string_view suffix, Ownership owner,
                    const TurnLock& lock) {
    const std::string claimed = PathToUtf8(folders.ClaimedPath(suffix));
    if (owner == Ownership::Obstructed) {
        LogHandheldError(
            "Wexal - Route file stays for the next HotSync, its claimed name is taken by what "
            "is not a regular file: " +
            claimed + ": " + ErrorText(lock.Error()));
    } else if (owner == Ownership::Failed) {
        LogHandheldError(
            "Wexal - Route file stays for the next HotSync, its claimed file cannot be taken: " +
            claimed + ": " + ErrorText(lock.Error()));
    } else {
        LeftToAnotherSync(folders);
    }
    return true;
}

bool RouteFileIsThere(const RouteFolders& folders) {
    struct stat info {};
    return folders.Routes().Look(folders.RouteName(), info) == 0;
}

// One route file's turn; each step gives the turn's result when it ends
// there (true: the sync goes on), nothing when the next step follows.
class RouteFileTurn {
  public:
    RouteFileTurn(WexalConduit& conduit, const TextFileRoutines& routines,
                  const TextFileVendor& vendor, const std::string& routeFile,
                  std::uint32_t retainByRoute, bool listed)
        : conduit_(conduit),
          routines_(routines),
          vendor_(vendor),
          folders_(routeFile),
          retainByRoute_(retainByRoute),
          listed_(listed) {}

    // Whether the route file came down and went into the history.
    bool IntoHistory() const { return intoHistory_; }

    bool Run() {
        if (const int error = folders_.Error(); error != 0) {
            return error == ENOENT ? NothingToClaim()
                                   : CannotBeTaken(folders_, folders_.Routes().Path() + ": " +
                                                                 ErrorText(error));
        }
        if (const int error = folders_.OpenClaims(); error != 0 && error != ENOENT) {
            return CannotBeTaken(
                folders_, folders_.ClaimsPath() + ": " + wexal::files::FolderErrorText(error));
        }
        if (folders_.ClaimsOpen()) {
            if (const std::optional<bool> ended = SettleDownloaded()) {
                return *ended;
            }
            if (const std::optional<bool> ended = SettleTrial()) {
                return *ended;
            }
            if (const std::optional<bool> ended = SettleDownloading()) {
                return *ended;
            }
        }
        if (!lock_.Names(folders_.Claims(), folders_.Claimed(kDownloading))) {
            if (const std::optional<bool> ended = Claim()) {
                return *ended;
            }
        }
        return CheckAndDownload();
    }

  private:
    // A file left downloaded by an earlier sync goes into the history now and
    // is never downloaded again; while it cannot, the route file waits.
    std::optional<bool> SettleDownloaded() {
        if (std::optional<bool> ended; !TakeLeft(kDownloaded, ended)) {
            return ended;
        }
        // Its move to the downloaded name by linking stopped before the
        // unlink: the downloading name is no claim of its own.
        wexal::files::DropNameOfStoppedMove(folders_.Claims(), folders_.Claimed(kDownloading),
                                            folders_.Claims(), folders_.Claimed(kDownloaded));
        if (!MoveIntoHistory()) {
            if (RouteFileIsThere(folders_)) {
                LogHandheldError(
                    "Wexal - Route file not downloaded while the one downloaded before waits "
                    "for the history: " +
                    PathToUtf8(folders_.RouteFile()));
            }
            return true;
        }
        mark_.Remove(folders_, lock_);
        return Settled();
    }

    // Takes the turn of what an earlier sync left under `suffix`: true when
    // this sync holds it now; else `ended` is the turn's result where it ends
    // here (nothing: there is nothing left, or it was moved away).
    bool TakeLeft(std::string_view suffix, std::optional<bool>& ended) {
        const Ownership owner = lock_.Take(folders_.Claims(), folders_.Claimed(suffix));
        if (owner == Ownership::Gone || MovedAway(suffix, owner)) {
            return false;
        }
        if (owner != Ownership::Taken) {
            ended = LeftAsTurnSays(folders_, suffix, owner, lock_);
            return false;
        }
        return true;
    }

    // The file held went into the history: the next step claims the route
    // file, if there is one.
    std::optional<bool> Settled() {
        lock_.Release();
        settled_ = true;
        return std::nullopt;
    }

    // Moves the claimed file held, every meter of which came down, into the
    // history under the name its route gives it where the history is kept by
    // route: whether it got there (else logged).
    bool MoveIntoHistory(const std::string& route) {
        return MoveDownloadedIntoHistory(folders_, lock_,
                                         HistoryBaseName(retainByRoute_ != 0, route)) == 0;
    }
    bool MoveIntoHistory() {
        return MoveIntoHistory(retainByRoute_ != 0
                                   ? RouteOfFile(vendor_, lock_.Descriptor()).value_or("")
                                   : std::string());
    }

    // The file of an interrupted sync stays claimed: this sync could not
    // move it on, and the route file waits.
    static bool CouldNotMoveOn(const std::string& claimed, const std::string& refusal) {
        LogHandheldError(
            "Wexal - Route file of an interrupted HotSync not downloaded, this HotSync could "
            "not move it on: " +
            claimed + ": " + PathToUtf8(refusal));
        return true;
    }

    // What is no regular file under a claimed name is moved away, never
    // opened: it would hold back every later export (`owner`: its turn).
    bool MovedAway(std::string_view suffix, Ownership owner) {
        return owner == Ownership::Obstructed && MoveAwayObstruction(folders_, suffix);
    }

    // One that an interrupted sync stopped trying at: it goes back to its
    // downloading name, and the next step settles it.
    std::optional<bool> SettleTrial() {
        if (std::optional<bool> ended; !TakeLeft(kTrial, ended)) {
            return ended;
        }
        std::string refusal;
        switch (ReturnTrial(folders_, refusal)) {
            case LeftClaim::Stuck:
                return CouldNotMoveOn(PathToUtf8(folders_.ClaimedPath(kTrial)), refusal);
            case LeftClaim::SetAside:
                LogHandheldError("Wexal - Route file of an interrupted HotSync kept as " +
                                 PathToUtf8(refusal) +
                                 ": another file was claimed under its name meanwhile");
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // One that an interrupted sync claimed is older than any under the route
    // file's name: it goes first, when this sync can move it on.
    std::optional<bool> SettleDownloading() {
        if (std::optional<bool> ended; !TakeLeft(kDownloading, ended)) {
            return ended;
        }
        if (DownloadMark::Read(folders_, lock_).value_or(false)) {
            return MoveOnWhatCameDown();
        }
        const std::string claimed = PathToUtf8(folders_.ClaimedPath(kDownloading));
        std::string refusal;
        const LeftClaim left = MoveOnLeftClaim(folders_, refusal);
        if (left == LeftClaim::Stuck) {
            return CouldNotMoveOn(claimed, refusal);
        }
        LogInfo("Wexal - Route file of an interrupted HotSync downloaded again: " + claimed);
        // Given back, it is the route file again and claimed as one.
        if (left == LeftClaim::GivenBack) {
            lock_.Release();
        }
        return std::nullopt;
    }

    bool NothingToClaim() {
        if (listed_) {
            return LeftToAnotherSync(folders_);
        }
        LogHandheldError(routines_.verifySortOrder != nullptr
                             ? "Wexal - No file found to download during Sort Order Verification"
                             : "Wexal - No file found to download");
        return false;
    }

    // Claims the route file and takes its turn. It is read first: one this
    // sync cannot read would be hidden among the claimed files, never to
    // come down.
    std::optional<bool> Claim() {
        if (settled_ && !RouteFileIsThere(folders_)) {
            return true;
        }
        int error = 0;
        const int fd = folders_.Routes().OpenFile(folders_.RouteName(), O_RDONLY, 0, error);
        if (fd >= 0) {
            ::close(fd);
        }
        // Claimed, a link would move and its target stay: the billing
        // system's next export through the link would never be seen, and a
        // relative link would point nowhere from the claimed name.
        if (error == wexal::files::kSymbolicLink) {
            LogHandheldError(
                "Wexal - Route file is a symbolic link, it is not downloaded: the route path must "
                "name the file itself: " +
                PathToUtf8(folders_.RouteFile()));
            return true;
        }
        if (wexal::files::IsInTheWay(error)) {
            LogRouteFileOpenError(error, folders_.RouteFile(), {});
            return false;
        }
        std::string reason = ErrorText(error);
        if (error == 0) {
            error = ClaimRouteFile(folders_, reason);
        }
        // A file that the scan listed and is gone was taken by another sync.
        if (error == ENOENT) {
            return NothingToClaim();
        }
        // A claimed file that appeared since this sync looked (another sync's
        // trial gave it back to its claimed name meanwhile) is in that sync's
        // turn; every sync settles a left one before it claims.
        if (error == EEXIST) {
            return LeftToAnotherSync(folders_);
        }
        // Such a file could not go into the history either: downloaded, it
        // would come down again with every sync.
        if (error != 0) {
            return CannotBeTaken(folders_, reason);
        }
        const Ownership owner = lock_.Take(folders_.Claims(), folders_.Claimed(kDownloading));
        // What took the route file's name just before the claim's move (a
        // link, say) goes back or aside, and the route file is looked at
        // again, once.
        if (!claimedAgain_ && MovedAway(kDownloading, owner)) {
            claimedAgain_ = true;
            return Claim();
        }
        if (owner != Ownership::Taken) {
            return LeftAsTurnSays(folders_, kDownloading, owner, lock_);
        }
        return std::nullopt;
    }

    // A claimed file whose mark says that every meter came down (an earlier
    // sync stopped, or could not move it on) is moved on, never downloaded
    // again; while it stays claimed, the route file waits.
    std::optional<bool> MoveOnWhatCameDown() {
        LogInfo(
            "Wexal - Route file of an interrupted HotSync came down before, it is not "
            "downloaded again: " +
            PathToUtf8(folders_.ClaimedPath(kDownloading)));
        const bool intoHistory = MoveIntoHistory();
        MovedOn(intoHistory);
        if (!intoHistory) {
            return true;
        }
        return Settled();
    }

    // After the move of a file that came down: where it is still claimed, it
    // is set aside as came down or stays, its mark saying so (KeepCameDown).
    void MovedOn(bool intoHistory) {
        if (!intoHistory && lock_.Names(folders_.Claims(), folders_.Claimed(kDownloading))) {
            KeepCameDown(folders_, lock_);
        }
        if (!lock_.Names(folders_.Claims(), folders_.Claimed(kDownloading))) {
            mark_.Remove(folders_, lock_);
        }
    }

    bool CheckAndDownload() {
        const OpenRouteFile file{.routeFile = folders_.RouteFile(),
                                 .descriptor = lock_.Descriptor()};
        if (routines_.verifySortOrder != nullptr && routines_.verifySortOrder(file) != 0) {
            GiveBackRouteFile(folders_, lock_, /*refused=*/true);
            return false;
        }
        std::string routeOfFile;
        mark_.Make(folders_, lock_);
        const bool complete = routines_.download(conduit_, file, routeOfFile) == 0;
        // Its meters are all on the handheld: given back, or called
        // incomplete, it would come down twice.
        if (complete) {
            mark_.CameDown();
            const bool intoHistory = MoveIntoHistory(routeOfFile);
            const bool stillClaimed =
                lock_.Names(folders_.Claims(), folders_.Claimed(kDownloading));
            MovedOn(intoHistory);
            intoHistory_ = intoHistory;
            if (stillClaimed) {
                return true;
            }
        } else {
            mark_.Remove(folders_, lock_);
        }
        // Still claimed: its meters did not all reach the handheld (logged).
        if (lock_.Names(folders_.Claims(), folders_.Claimed(kDownloading))) {
            if (GiveBackRouteFile(folders_, lock_, /*refused=*/false) && !complete) {
                LogDownloadIncomplete(folders_.RouteFile());
            }
        } else if (!complete) {
            LogDownloadIncomplete(folders_.RouteFile());
        } else if (RouteFileIsThere(folders_)) {
            LogInfo("Wexal - A newer route file stays for the next HotSync: " +
                    PathToUtf8(folders_.RouteFile()));
        }
        return true;
    }

    WexalConduit& conduit_;
    const TextFileRoutines& routines_;
    const TextFileVendor& vendor_;
    RouteFolders folders_;
    std::uint32_t retainByRoute_;
    bool listed_;
    TurnLock lock_;
    DownloadMark mark_;
    bool settled_ = false;       // a file left downloaded went into the history
    bool claimedAgain_ = false;  // what was no regular file was moved off the claim
    bool intoHistory_ = false;
};

}  // namespace

std::optional<std::string> RouteOfFile(const TextFileVendor& vendor, int fd) {
    const std::unique_ptr<VendorMeter> codec = vendor.makeMeter();
    if (codec->OpenDescriptor(fd) != 0) {
        return std::nullopt;
    }
    while (codec->RouteOfFile().empty() && codec->Read() == VendorMeter::kRecordRead) {
    }
    return codec->RouteOfFile();
}

std::int32_t DownloadTextFile(WexalConduit& conduit, const TextFileVendor& vendor,
                              const std::string& routeFile, std::uint32_t retainByRoute) {
    const TextFileRoutines routines{
        .upload = nullptr, .verifySortOrder = nullptr, .download = vendor.routines.download};
    RouteFileTurn turn(conduit, routines, vendor, routeFile, retainByRoute, /*listed=*/false);
    turn.Run();
    return turn.IntoHistory() ? 0 : -1;
}

bool DownloadClaimedRouteFile(WexalConduit& conduit, const TextFileRoutines& routines,
                              std::int32_t number, const std::string& routeFile,
                              std::uint32_t retainByRoute, bool listed) {
    const TextFileVendor* vendor = text_file_vendors::ForNumber(static_cast<std::uint16_t>(number));
    if (vendor == nullptr) {
        return false;
    }
    return RouteFileTurn(conduit, routines, *vendor, routeFile, retainByRoute, listed).Run();
}

#include "conduit/routefile/HistoryRotation.h"

#include <sys/stat.h>

#include <cerrno>

#include "conduit/SyncLogActivity.h"
#include "conduit/formats/AnsiText.h"
#include "platform/files/FileNameEscape.h"
#include "platform/files/MoveWithoutReplacing.h"
#include "platform/files/RegularFile.h"
#include "platform/synclog/SyncLog.h"

namespace {

using wexal::files::SharedFolder;

constexpr int kGenerations = 10;
// The oldest file while a rotation of a full history is under way: it is
// removed only once the route file reached the newest name.
constexpr int kSetAside = kGenerations + 1;

std::string HistoryName(std::string_view prefix, std::string_view base, int generation) {
    std::string name = std::string(prefix) + std::string(base);
    name += static_cast<char>('0' + generation / 10);
    name += static_cast<char>('0' + generation % 10);
    return name;
}

void LogFailure(const std::string& what, int error) {
    const std::string text = what + ": " + wexal::files::ErrorText(error);
    LogAddEntry(text.c_str(), kActivityHandheld, 0);
}

// The history names of one rotation, in its folder.
class History {
  public:
    History(const SharedFolder& routes, std::string_view prefix, std::string_view base)
        : routes_(routes), prefix_(prefix), base_(base) {}

    std::string Name(int generation) const { return HistoryName(prefix_, base_, generation); }
    std::string Path(int generation) const { return PathToUtf8(routes_.Name(Name(generation))); }

    // What has the name: 0 for a regular file, ENOENT for nothing, else
    // what is in the way (logged).
    int Look(int generation) const {
        struct stat info {};
        const int error = routes_.Look(Name(generation), info);
        const int inTheWay = error == 0 ? wexal::files::InTheWay(info) : error;
        if (wexal::files::IsInTheWay(inTheWay)) {
            LogFailure(
                "Wexal - Used route file name is taken by what is not a regular file, "
                "the history does not move: " +
                    Path(generation),
                inTheWay);
        } else if (inTheWay != 0 && inTheWay != ENOENT) {
            LogFailure("Wexal - Unable to look at used route file name " + Path(generation),
                       inTheWay);
        }
        return inTheWay;
    }

    // History names are the conduit's own, moved only by the sync that holds
    // the claim turn of the route folder.
    bool MoveUp(int generation, int to) const {
        const int error = wexal::files::Move(routes_, Name(generation), routes_, Name(to),
                                             wexal::files::Onto::LockedName);
        if (error != 0) {
            LogFailure(
                "Wexal - Unable to move used route file " + Path(generation) + " to " + Path(to),
                error);
        }
        return error == 0;
    }

    bool RemoveSetAside() const {
        const int error = routes_.Remove(Name(kSetAside));
        if (error != 0 && error != ENOENT) {
            LogFailure("Wexal - Unable to remove the oldest used route file " + Path(kSetAside),
                       error);
            return false;
        }
        return true;
    }

  private:
    const SharedFolder& routes_;
    std::string_view prefix_;
    std::string_view base_;
};

}  // namespace

std::string HistoryBaseName(bool byRoute, const std::string& routeOfFile) {
    if (!byRoute) {
        return "PriorD";
    }
    return "P" + wexal::files::EscapedForFileName(routeOfFile);
}

bool IsHistoryName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + 2 || !name.starts_with(base)) {
        return false;
    }
    for (int generation = 1; generation <= kSetAside; ++generation) {
        if (name == HistoryName({}, base, generation)) {
            return true;
        }
    }
    return false;
}

std::int32_t RotateIntoHistory(const SharedFolder& routes, std::string_view prefix,
                               const std::string& baseName, const SharedFolder& fromFolder,
                               const std::string& file) {
    const std::string moved = PathToUtf8(fromFolder.Name(file));
    // A name ends at a NUL: every generation would be one file, and the
    // route file, moved in as the newest, removed as the oldest.
    if (baseName.find('\0') != std::string::npos) {
        LogFailure("Wexal - Unable to move route file " + moved + " into the history", EINVAL);
        return -1;
    }
    const History history(routes, prefix, baseName);

    // Only the files up to the first free name move: a move that fails
    // leaves a free name behind it, never a lost file.
    int free = 1;
    for (int found = 0; free <= kGenerations && (found = history.Look(free)) != ENOENT; ++free) {
        if (found != 0) {
            return -1;
        }
    }
    if (free > kGenerations) {
        // A file set aside before with every name taken again is the oldest
        // of a rotation that got its route file to the newest name (one that
        // stopped on the way left a name free).
        if (const int found = history.Look(kSetAside); (found != 0 && found != ENOENT) ||
                                                       !history.RemoveSetAside() ||
                                                       !history.MoveUp(kGenerations, kSetAside)) {
            return -1;
        }
        free = kGenerations;
    }
    for (int generation = free - 1; generation >= 1; --generation) {
        if (!history.MoveUp(generation, generation + 1)) {
            return -1;
        }
    }
    if (const int error = wexal::files::Move(fromFolder, file, routes, history.Name(1),
                                             wexal::files::Onto::LockedName);
        error != 0) {
        LogFailure("Wexal - Unable to move route file " + moved + " to " + history.Path(1), error);
        return -1;
    }
    if (history.Look(kSetAside) == 0) {
        history.RemoveSetAside();
    }
    return 0;
}

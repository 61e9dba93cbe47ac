/*
 * Maps a route file's path to the claim folder beside it, and a claimed name back to its route
 * file. Both split paths at the last '/' or '\'.
 */
#include "conduit/routefile/ClaimNames.h"

#include <utility>

namespace {

// A path's folder, with its separator, and name; '\' separates too, as the
// billing systems' platform reads a path.
std::pair<std::string_view, std::string_view> Split(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
    return {path.substr(0, name), path.substr(name)};
}

}  // namespace

std::string ClaimFolder(std::string_view routeFile) {
    return std::string(Split(routeFile).first) + std::string(kClaimFolder);
}

std::string ClaimedRouteFile(std::string_view path) {
    for (const std::string_view suffix : {kDownloading, kDownloaded, kTrial}) {
        if (!path.ends_with(suffix)) {
            continue;
        }
        // Example: "a/.wexal/r.downloading" loses its suffix to become "a/.wexal/r", which splits
        // into "a/.wexal/" and "r"; then "a/.wexal" splits into "a/" and ".wexal", so the result
        // is "a/r".
        const auto [claims, name] = Split(path.substr(0, path.size() - suffix.size()));
        // An empty name, or a folder not ended by '/', stops the search, and the path is returned
        // unchanged.
        if (name.empty() || !claims.ends_with("/")) {
            break;
        }
        const auto [folder, own] = Split(claims.substr(0, claims.size() - 1));
        if (own == kClaimFolder) {
            return std::string(folder) + std::string(name);
        }
    }
    return std::string(path);
}

/*
 * Derives every name the conduit uses from the route file's name. Opens the claim folder inside
 * the route folder, or makes it and then opens it, and keeps it once open.
 */
#include "conduit/routefile/RouteFolders.h"

#include "conduit/routefile/ClaimFolderMaking.h"
#include "conduit/routefile/ClaimNames.h"
#include "platform/files/RegularFile.h"

RouteFolders::RouteFolders(const std::string& routeFile)
    : routeFile_(routeFile), routes_(wexal::files::SharedFolder::Holding(routeFile, routeName_)) {}

std::string_view RouteFolders::Prefix() const {
    // Example: route name "A\B.csv" gives prefix "A\" and claimed name "B.csv" plus the suffix;
    // with no '\' the prefix is empty.
    const std::size_t separator = routeName_.find_last_of('\\');
    return std::string_view(routeName_)
        .substr(0, separator == std::string::npos ? 0 : separator + 1);
}

std::string RouteFolders::ClaimFolderName() const {
    return std::string(Prefix()) + std::string(kClaimFolder);
}

std::string RouteFolders::Claimed(std::string_view suffix) const {
    return routeName_.substr(Prefix().size()) + std::string(suffix);
}

std::string RouteFolders::SetAside(std::string_view suffix, int number) const {
    // The first set-aside name carries no number, so number 2 appends "2" to the claimed name.
    return Claimed(suffix) + (number == 1 ? std::string() : std::to_string(number));
}

std::string RouteFolders::ClaimedPath(std::string_view suffix) const {
    return ClaimsPath() + "/" + Claimed(suffix);
}

int RouteFolders::OpenClaims() {
    if (!claims_.IsOpen()) {
        claims_ = routes_.Folder(ClaimFolderName());
    }
    return claims_.IsOpen() ? 0 : claims_.Error();
}

int RouteFolders::OpenOrMakeClaims(std::string& reason) {
    int error = OpenClaims();
    // Only a missing folder is made; any other open error is returned as it is.
    if (error == ENOENT) {
        error = MakeClaimFolder(routes_, ClaimFolderName(), reason);
        if (error == 0) {
            error = OpenClaims();
        }
    }
    // MakeClaimFolder may already have filled reason; the generic folder error text is used only
    // when it did not.
    if (error != 0 && reason.empty()) {
        reason = ClaimsPath() + ": " + wexal::files::FolderErrorText(error);
    }
    return error;
}

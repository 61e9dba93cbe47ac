// The two folders of one route file's turn: the route folder, opened once
// (links in its own path are the office's layout and are followed), and the
// claim folder ".wexal" in it, opened never through a link. Every name the
// turn uses is reached relative to one of them (SharedFolder.h): the office's
// group may put anything under any of them meanwhile.
//
// A '\' in the route file's name makes the part before it a prefix of the
// conduit's own names beside it (the claim folder, the history), as the
// billing systems' own platform would read it as a folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/SharedFolder.h"

class RouteFolders {
  public:
    // Opens the folder of `routeFile`; Error() says why it could not be.
    explicit RouteFolders(const std::string& routeFile);

    // 0, or the errno of the route folder's opening.
    int Error() const { return routes_.IsOpen() ? 0 : routes_.Error(); }
    const wexal::files::SharedFolder& Routes() const { return routes_; }
    // The route file as the configuration or the folder scan gave it: the
    // log names it so.
    const std::string& RouteFile() const { return routeFile_; }
    // Its name in Routes().
    const std::string& RouteName() const { return routeName_; }
    // What the conduit's own names in Routes() begin with ("" or up to a '\').
    std::string_view Prefix() const;
    std::string ClaimFolderName() const;
    // The claimed name with `suffix` in Claims(), and its path for the log.
    std::string Claimed(std::string_view suffix) const;
    std::string ClaimedPath(std::string_view suffix) const;
    // The `number`th set-aside name with `suffix` (.refused, .refused2, ...).
    std::string SetAside(std::string_view suffix, int number) const;

    // Opens the claim folder, never through a link: 0, ENOENT while there
    // is none, or the error (SharedFolder.h's for what is in the way). An
    // open one is kept.
    int OpenClaims();
    // The same, the folder made first when it is missing (ClaimFolderMaking.h),
    // `reason` saying what failed.
    int OpenOrMakeClaims(std::string& reason);
    bool ClaimsOpen() const { return claims_.IsOpen(); }
    const wexal::files::SharedFolder& Claims() const { return claims_; }
    std::string ClaimsPath() const { return routes_.Name(ClaimFolderName()); }

  private:
    std::string routeFile_;
    std::string routeName_;
    wexal::files::SharedFolder routes_;
    wexal::files::SharedFolder claims_;
};

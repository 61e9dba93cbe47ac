// The names of a route file claimed by the sync that downloads it: renamed,
// before it is read, into the folder ".wexal" beside it, where every name is
// the conduit's own. So what the sync reads and then moves into the history
// is the file it took, whatever the billing system writes under the route
// file's name meanwhile, and no billing file is ever taken for a claimed one.
//
//   .wexal/claims.lock                    locked by each sync while it
//                                         claims, gives back or sets aside
//   .wexal/<route file name>.downloading  taken; its meters are not yet all
//                                         on the handheld
//   .wexal/<route file name>.downloaded   every meter reached the handheld;
//                                         its move into the history is still
//                                         to be made
//   .wexal/<route file name>.refused      refused by its sort order while a
//                                         newer file had the route file's
//                                         name (then .refused2, ...); no
//                                         sync takes it
//   .wexal/<route file name>.incomplete   its download did not finish while
//                                         a newer file had the route file's
//                                         name (numbered likewise); no sync
//                                         takes it
//   .wexal/<route file name>.came-down    every meter reached the handheld
//                                         but it could not be renamed to its
//                                         downloaded name (numbered
//                                         likewise); no sync takes it
//   .wexal/<route file name>.trial        a downloading file left by a sync
//                                         that stopped is renamed here and
//                                         straight back, to find whether it
//                                         can be moved on
//   .wexal/<route file name>.download-mark
//                                         made before a download: which file
//                                         comes down, and, cut short after
//                                         its last meter, that it came down
//   .wexal/<route file name>.not-regular  what is not a regular file, found
//                                         under a claimed name while the
//                                         route file's name was taken
//                                         (numbered likewise); no sync takes
//                                         it
//
// A file left under one of the first three names by a sync that stopped is
// found by the next one: a downloading file is downloaded again unless its
// mark says that it came down, a downloaded one is only moved into the
// history (beside the route file), one left at its trial goes back to its
// downloading name.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kClaimFolder = ".wexal";
inline constexpr std::string_view kClaimsLock = "claims.lock";
inline constexpr std::string_view kDownloading = ".downloading";
inline constexpr std::string_view kDownloaded = ".downloaded";
inline constexpr std::string_view kRefused = ".refused";
inline constexpr std::string_view kIncomplete = ".incomplete";
inline constexpr std::string_view kCameDown = ".came-down";
inline constexpr std::string_view kTrial = ".trial";
inline constexpr std::string_view kDownloadMark = ".download-mark";
inline constexpr std::string_view kNotRegular = ".not-regular";
// How many files of one route file may be set aside under one suffix.
inline constexpr int kSetAsideNames = 99;

// The folder of claimed names beside the route file (or in the folder that
// `routeFile` names with a separator at its end).
std::string ClaimFolder(std::string_view routeFile);

// The route file whose claimed name `path` is; `path` itself when it is no
// claimed name.
std::string ClaimedRouteFile(std::string_view path);

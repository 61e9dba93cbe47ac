// The per-vendor members of the text-file road: each hands its vendor's
// policy row to the one implementation.
#include <utility>

#include "conduit/ClaimedDownload.h"
#include "conduit/TextFileRoad.h"
#include "conduit/TextFileVendors.h"
#include "conduit/WexalConduit.h"

namespace v = text_file_vendors;

// Uploads one named route's readings by handing this vendor's policy row and this conduit to the
// shared UploadTextFileRoute; no argument is checked here before the hand-off.
std::int32_t WexalConduit::UploadAccuFundRoute(std::string route, std::string readingsPath,
                                               std::uint32_t captureExceptions,
                                               std::string exceptionsFile) {
    // readingsPath is moved out, so this by-value parameter holds an unspecified value afterwards
    // and nothing added below the call may read it; route and exceptionsFile are passed by name
    // and stay usable.
    return UploadTextFileRoute(*this, v::kAccuFund, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
// The all-routes counterpart of the member above: no route is named, and UploadTextFileRoutes gets
// the same vendor row, readings path, capture setting and exceptions file.
std::int32_t WexalConduit::UploadAccuFund(std::string readingsPath, std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    // readingsPath is passed without std::move here, unlike the single-route call, so it keeps its
    // value within this body.
    return UploadTextFileRoutes(*this, v::kAccuFund, readingsPath, captureExceptions,
                                exceptionsFile);
}
// Returns 0 when the route file is in order or holds no record, and -1 when it cannot be opened, a
// read fails, a route sorts below the one before it, or the first record's route comes back after
// a change.
std::int32_t WexalConduit::VerifyAccuFundSortOrder(std::string routeFile) {
    // Only the path and the vendor row go in, not *this, so the check reads no conduit state; from
    // the row it uses makeMeter, routeField, firstRecordMayBeHeader and sortMessage.
    return VerifyTextFileSortOrder(v::kAccuFund, routeFile);
}
// retainByRoute goes through unchanged; the download, unlike the sort check, also receives this
// conduit.
std::int32_t WexalConduit::DownloadAccuFund(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kAccuFund, routeFile, retainByRoute);
}

// Each vendor block repeats one shape and differs only in the row it names, so adding a vendor
// takes a row in text_file_vendors plus four members like these.
std::int32_t WexalConduit::UploadAVRRoute(std::string route, std::string readingsPath,
                                          std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    // The row is the only vendor-specific input; route, captureExceptions and exceptionsFile reach
    // the shared code exactly as the caller gave them.
    return UploadTextFileRoute(*this, v::kAVR, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadAVR(std::string readingsPath, std::uint32_t captureExceptions,
                                     std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kAVR, readingsPath, captureExceptions, exceptionsFile);
}
// The check compares the routeField byte by byte: routes 10 then 9 pass, because '1' sorts below
// '9', while 9 then 10 return -1 with the out-of-order line logged.
std::int32_t WexalConduit::VerifyAVRSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kAVR, routeFile);
}
// The same DownloadTextFile serves every vendor in this file; what differs for this one lies in
// the row it is given.
std::int32_t WexalConduit::DownloadAVR(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kAVR, routeFile, retainByRoute);
}

// Only this vendor's sort check and download take an extra interface argument; its uploads keep
// the common shape.
std::int32_t WexalConduit::UploadCaselleRoute(std::string route, std::string readingsPath,
                                              std::uint32_t captureExceptions,
                                              std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kCaselle, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadCaselle(std::string readingsPath, std::uint32_t captureExceptions,
                                         std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kCaselle, readingsPath, captureExceptions,
                                exceptionsFile);
}
// interfaceCode is accepted but left unnamed and unused, so every file is checked with this
// vendor's row alone, whatever code the caller passes.
std::int32_t WexalConduit::VerifyCaselleSortOrder(std::string routeFile,
                                                  std::int32_t /*interfaceCode*/) {
    return VerifyTextFileSortOrder(v::kCaselle, routeFile);
}
// interfaceNumber is ignored in the same way: calls that differ only in it reach DownloadTextFile
// with identical arguments.
std::int32_t WexalConduit::DownloadCaselle(std::string routeFile, std::uint32_t retainByRoute,
                                           std::uint32_t /*interfaceNumber*/) {
    return DownloadTextFile(*this, v::kCaselle, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadConnektRoute(std::string route, std::string readingsPath,
                                              std::uint32_t captureExceptions,
                                              std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kConnekt, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadConnekt(std::string readingsPath, std::uint32_t captureExceptions,
                                         std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kConnekt, readingsPath, captureExceptions,
                                exceptionsFile);
}
// Where the reader finds no header line but the row sets firstRecordMayBeHeader, the first
// record's route is held back; records B, A, B then fail at the second B, since the route changes
// from A and matches the held-back B.
std::int32_t WexalConduit::VerifyConnektSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kConnekt, routeFile);
}
std::int32_t WexalConduit::DownloadConnekt(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kConnekt, routeFile, retainByRoute);
}

// The strings are taken by value, so the single-route member can move readingsPath onward without
// touching the caller's own string.
std::int32_t WexalConduit::UploadCustom1Route(std::string route, std::string readingsPath,
                                              std::uint32_t captureExceptions,
                                              std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kCustom1, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadCustom1(std::string readingsPath, std::uint32_t captureExceptions,
                                         std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kCustom1, readingsPath, captureExceptions,
                                exceptionsFile);
}
// With sortMessage set to Long the logged text adds both routes converted from ANSI to UTF-8, such
// as "Line = 3 B is > A"; otherwise it stops after the line number.
std::int32_t WexalConduit::VerifyCustom1SortOrder(std::string routeFile) {
    // The logged line index counts records read in the loop from 0, so a first record passed over
    // as a header or possible header is not counted.
    return VerifyTextFileSortOrder(v::kCustom1, routeFile);
}
std::int32_t WexalConduit::DownloadCustom1(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kCustom1, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadDataPointeRoute(std::string route, std::string readingsPath,
                                                 std::uint32_t captureExceptions,
                                                 std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kDataPointe, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadDataPointe(std::string readingsPath,
                                            std::uint32_t captureExceptions,
                                            std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kDataPointe, readingsPath, captureExceptions,
                                exceptionsFile);
}
// A file that opens but yields no record returns 0, as does one whose only record was passed over
// as a header: an empty route file counts as in order.
std::int32_t WexalConduit::VerifyDataPointeSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kDataPointe, routeFile);
}
std::int32_t WexalConduit::DownloadDataPointe(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kDataPointe, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadDataTechRoute(std::string route, std::string readingsPath,
                                               std::uint32_t captureExceptions,
                                               std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kDataTech, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadDataTech(std::string readingsPath, std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kDataTech, readingsPath, captureExceptions,
                                exceptionsFile);
}
// A read error returns -1 even after many sorted lines, since the unread rest of the file could be
// out of order; the route file's path is passed to the read-error log.
std::int32_t WexalConduit::VerifyDataTechSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kDataTech, routeFile);
}
std::int32_t WexalConduit::DownloadDataTech(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kDataTech, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadDatawestRoute(std::string route, std::string readingsPath,
                                               std::uint32_t captureExceptions,
                                               std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kDatawest, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadDatawest(std::string readingsPath, std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kDatawest, readingsPath, captureExceptions,
                                exceptionsFile);
}
// The path is opened here; when that fails the open error is logged and -1 returned, and once
// opened the descriptor is closed after the check whatever its outcome.
std::int32_t WexalConduit::VerifyDatawestSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kDatawest, routeFile);
}
std::int32_t WexalConduit::DownloadDatawest(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kDatawest, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadElDoradoRoute(std::string route, std::string readingsPath,
                                               std::uint32_t captureExceptions,
                                               std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kElDorado, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadElDorado(std::string readingsPath, std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kElDorado, readingsPath, captureExceptions,
                                exceptionsFile);
}
// Repeated routes pass: A, A, B is in order, since equal routes compare as 0 and leave the
// remembered route unchanged.
std::int32_t WexalConduit::VerifyElDoradoSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kElDorado, routeFile);
}
std::int32_t WexalConduit::DownloadElDorado(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kElDorado, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadIncodeRoute(std::string route, std::string readingsPath,
                                             std::uint32_t captureExceptions,
                                             std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kIncode, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadIncode(std::string readingsPath, std::uint32_t captureExceptions,
                                        std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kIncode, readingsPath, captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::VerifyIncodeSortOrder(std::string routeFile) {
    // Returns -1 before any route is read when the reader made by the row's makeMeter cannot take
    // the opened descriptor.
    return VerifyTextFileSortOrder(v::kIncode, routeFile);
}
std::int32_t WexalConduit::DownloadIncode(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kIncode, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadIncodeCMSRoute(std::string route, std::string readingsPath,
                                                std::uint32_t captureExceptions,
                                                std::string exceptionsFile) {
    // kIncodeCMS is a row of its own, separate from kIncode, so these members follow that row's
    // policy and not the one above.
    return UploadTextFileRoute(*this, v::kIncodeCMS, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadIncodeCMS(std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kIncodeCMS, readingsPath, captureExceptions,
                                exceptionsFile);
}
// The sort check for this row may differ from the one above in header handling, route field and
// message length, all of which come from the row.
std::int32_t WexalConduit::VerifyIncodeCMSSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kIncodeCMS, routeFile);
}
std::int32_t WexalConduit::DownloadIncodeCMS(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kIncodeCMS, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadInfinitecRoute(std::string route, std::string readingsPath,
                                                std::uint32_t captureExceptions,
                                                std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kInfinitec, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
// captureExceptions goes through as the same unsigned 32-bit value; no member in this file
// converts or tests it.
std::int32_t WexalConduit::UploadInfinitec(std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kInfinitec, readingsPath, captureExceptions,
                                exceptionsFile);
}
std::int32_t WexalConduit::VerifyInfinitecSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kInfinitec, routeFile);
}
std::int32_t WexalConduit::DownloadInfinitec(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kInfinitec, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadLogHHRoute(std::string route, std::string readingsPath,
                                            std::uint32_t captureExceptions,
                                            std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kLogHH, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadLogHH(std::string readingsPath, std::uint32_t captureExceptions,
                                       std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kLogHH, readingsPath, captureExceptions, exceptionsFile);
}
// The compare is case-sensitive: routes a then B fail, since in byte order uppercase letters sort
// below lowercase ones.
std::int32_t WexalConduit::VerifyLogHHSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kLogHH, routeFile);
}
std::int32_t WexalConduit::DownloadLogHH(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kLogHH, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadMunicipalSoftwareRoute(std::string route, std::string readingsPath,
                                                        std::uint32_t captureExceptions,
                                                        std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kMunicipalSoftware, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadMunicipalSoftware(std::string readingsPath,
                                                   std::uint32_t captureExceptions,
                                                   std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kMunicipalSoftware, readingsPath, captureExceptions,
                                exceptionsFile);
}
// The result is the shared check's own 0 or -1; nothing here maps or adds to it.
std::int32_t WexalConduit::VerifyMunicipalSoftwareSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kMunicipalSoftware, routeFile);
}
std::int32_t WexalConduit::DownloadMunicipalSoftware(std::string routeFile,
                                                     std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kMunicipalSoftware, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadNorthStarRoute(std::string route, std::string readingsPath,
                                                std::uint32_t captureExceptions,
                                                std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kNorthStar, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadNorthStar(std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kNorthStar, readingsPath, captureExceptions,
                                exceptionsFile);
}
// A route that sorts above the one before becomes the remembered route; the first record's route
// is looked for only at such changes, which suffices because in an otherwise sorted file a route
// can reappear only where the route changes.
std::int32_t WexalConduit::VerifyNorthStarSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kNorthStar, routeFile);
}
std::int32_t WexalConduit::DownloadNorthStar(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kNorthStar, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadOurTownRoute(std::string route, std::string readingsPath,
                                              std::uint32_t captureExceptions,
                                              std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kOurTown, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadOurTown(std::string readingsPath, std::uint32_t captureExceptions,
                                         std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kOurTown, readingsPath, captureExceptions,
                                exceptionsFile);
}
// A header line the reader detects is read and dropped without its route being kept, so whatever
// the header holds, the file passes if the records below it are sorted.
std::int32_t WexalConduit::VerifyOurTownSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kOurTown, routeFile);
}
std::int32_t WexalConduit::DownloadOurTown(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kOurTown, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadPowerMgrRoute(std::string route, std::string readingsPath,
                                               std::uint32_t captureExceptions,
                                               std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kPowerMgr, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadPowerMgr(std::string readingsPath, std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kPowerMgr, readingsPath, captureExceptions,
                                exceptionsFile);
}
std::int32_t WexalConduit::VerifyPowerMgrSortOrder(std::string routeFile) {
    // Only the route field of each line is read in this pass, so faults in other fields of the
    // file do not affect this result.
    return VerifyTextFileSortOrder(v::kPowerMgr, routeFile);
}
std::int32_t WexalConduit::DownloadPowerMgr(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kPowerMgr, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadPrairiFireRoute(std::string route, std::string readingsPath,
                                                 std::uint32_t captureExceptions,
                                                 std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kPrairiFire, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadPrairiFire(std::string readingsPath,
                                            std::uint32_t captureExceptions,
                                            std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kPrairiFire, readingsPath, captureExceptions,
                                exceptionsFile);
}
// The check stops at the first fault and returns -1 with one logged message, so a file unsorted in
// several places reports only the earliest.
std::int32_t WexalConduit::VerifyPrairiFireSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kPrairiFire, routeFile);
}
std::int32_t WexalConduit::DownloadPrairiFire(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kPrairiFire, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadQuikWaterRoute(std::string route, std::string readingsPath,
                                                std::uint32_t captureExceptions,
                                                std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kQuikWater, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadQuikWater(std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kQuikWater, readingsPath, captureExceptions,
                                exceptionsFile);
}
// An unreadable path and a badly sorted file both give -1; only the log tells the two apart.
std::int32_t WexalConduit::VerifyQuikWaterSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kQuikWater, routeFile);
}
std::int32_t WexalConduit::DownloadQuikWater(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kQuikWater, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadRAMARRoute(std::string route, std::string readingsPath,
                                            std::uint32_t captureExceptions,
                                            std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kRAMAR, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadRAMAR(std::string readingsPath, std::uint32_t captureExceptions,
                                       std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kRAMAR, readingsPath, captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::VerifyRAMARSortOrder(std::string routeFile) {
    // When the first record may be a header, its read result decides early: end of file returns 0
    // and a read error returns -1, before the loop runs.
    return VerifyTextFileSortOrder(v::kRAMAR, routeFile);
}
std::int32_t WexalConduit::DownloadRAMAR(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kRAMAR, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadRMSBadgerRoute(std::string route, std::string readingsPath,
                                                std::uint32_t captureExceptions,
                                                std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kRMSBadger, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadRMSBadger(std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    // The all-routes upload passes no route, so which routes the readings path covers is decided
    // by UploadTextFileRoutes.
    return UploadTextFileRoutes(*this, v::kRMSBadger, readingsPath, captureExceptions,
                                exceptionsFile);
}
std::int32_t WexalConduit::VerifyRMSBadgerSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kRMSBadger, routeFile);
}
std::int32_t WexalConduit::DownloadRMSBadger(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kRMSBadger, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadSCARoute(std::string route, std::string readingsPath,
                                          std::uint32_t captureExceptions,
                                          std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kSCA, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadSCA(std::string readingsPath, std::uint32_t captureExceptions,
                                     std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kSCA, readingsPath, captureExceptions, exceptionsFile);
}
// The open-file overload can also be used alone: a caller holding a descriptor passes it in an
// OpenRouteFile, and closing it is then left to that caller.
std::int32_t WexalConduit::VerifySCASortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kSCA, routeFile);
}
std::int32_t WexalConduit::DownloadSCA(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kSCA, routeFile, retainByRoute);
}

std::int32_t WexalConduit::UploadThoroughbredRoute(std::string route, std::string readingsPath,
                                                   std::uint32_t captureExceptions,
                                                   std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kThoroughbred, route, std::move(readingsPath),
                               captureExceptions, exceptionsFile);
}
std::int32_t WexalConduit::UploadThoroughbred(std::string readingsPath,
                                              std::uint32_t captureExceptions,
                                              std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kThoroughbred, readingsPath, captureExceptions,
                                exceptionsFile);
}
// The check needs no earlier call on this conduit, since it takes no conduit state and opens the
// file itself.
std::int32_t WexalConduit::VerifyThoroughbredSortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kThoroughbred, routeFile);
}
std::int32_t WexalConduit::DownloadThoroughbred(std::string routeFile,
                                                std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kThoroughbred, routeFile, retainByRoute);
}

// Same shape as the other single-route uploads; only the kUSTI row differs.
std::int32_t WexalConduit::UploadUSTIRoute(std::string route, std::string readingsPath,
                                           std::uint32_t captureExceptions,
                                           std::string exceptionsFile) {
    return UploadTextFileRoute(*this, v::kUSTI, route, std::move(readingsPath), captureExceptions,
                               exceptionsFile);
}
std::int32_t WexalConduit::UploadUSTI(std::string readingsPath, std::uint32_t captureExceptions,
                                      std::string exceptionsFile) {
    return UploadTextFileRoutes(*this, v::kUSTI, readingsPath, captureExceptions, exceptionsFile);
}
// As with every verify member here, the caller sees a plain 0 or -1; the reason for -1 goes only
// to the log.
std::int32_t WexalConduit::VerifyUSTISortOrder(std::string routeFile) {
    return VerifyTextFileSortOrder(v::kUSTI, routeFile);
}
// Like the rest of the download members, it forwards retainByRoute unchanged to DownloadTextFile
// along with this conduit and its vendor row.
std::int32_t WexalConduit::DownloadUSTI(std::string routeFile, std::uint32_t retainByRoute) {
    return DownloadTextFile(*this, v::kUSTI, routeFile, retainByRoute);
}

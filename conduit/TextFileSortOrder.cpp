// The sort-order check of a route file: the download rebuilds a route's
// meter database each time the route starts, so a route that comes back
// after another one would lose its first block of meters.
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "conduit/HHDatabase.h"
#include "conduit/TextFileRoad.h"
#include "conduit/TextFileVendors.h"
#include "conduit/formats/AnsiText.h"
#include "conduit/formats/VendorMeter.h"

namespace {

std::string OutOfOrderText(SortMessage message, std::int32_t index, const std::string& previous,
                           const std::string& route) {
    std::string text =
        "Wexal - Download file is not sequenced by route. Line = " + std::to_string(index);
    if (message == SortMessage::Long) {
        text += " " + AnsiToUtf8(previous) + " is > " + AnsiToUtf8(route);
    }
    return text;
}

// The first record's route after another: the download would make that
// route anew there and lose the first record.
std::string FirstRouteBackText(std::int32_t index, const std::string& previous,
                               const std::string& route) {
    return "Wexal - Download file is not sequenced by route. Line = " + std::to_string(index) +
           " " + AnsiToUtf8(route) + " of the first record comes back after " +
           AnsiToUtf8(previous);
}

}  // namespace

std::int32_t VerifyTextFileSortOrder(const TextFileVendor& vendor, const std::string& file) {
    int error = 0;
    const int fd = OpenRouteFileAt(file, error);
    if (fd < 0) {
        LogRouteFileOpenError(error, file,
                              "Wexal - No file found to download during Sort Order Verification");
        return -1;
    }
    const std::int32_t result =
        VerifyTextFileSortOrder(vendor, OpenRouteFile{.routeFile = file, .descriptor = fd});
    ::close(fd);
    return result;
}

std::int32_t VerifyTextFileSortOrder(const TextFileVendor& vendor, const OpenRouteFile& file) {
    const std::string& routeFile = file.routeFile;
    std::unique_ptr<VendorMeter> reader = vendor.makeMeter();
    if (reader->OpenDescriptor(file.descriptor) != 0) {
        LogRouteFileReadError(routeFile);
        return -1;
    }
    // The first record is passed over where it is a header (no meter), or
    // may be one (stored as a meter: its route is kept). A file without any
    // record is in order: refused, it would stay in the route folder and stop
    // every later sync (its download reports it).
    std::optional<std::string> firstRoute;
    if (reader->FirstLineIsHeader() || vendor.firstRecordMayBeHeader) {
        const std::int32_t first = reader->ReadField(vendor.routeField);
        if (first == VendorMeter::kReadError) {
            LogRouteFileReadError(routeFile);
            return -1;
        }
        if (first != VendorMeter::kRecordRead) {
            return 0;
        }
        if (!reader->FirstLineIsHeader()) {
            firstRoute = reader->Field(vendor.routeField);
        }
    }
    std::optional<std::string> previous;
    std::int32_t index = 0;
    std::int32_t result = VendorMeter::kRecordRead;
    // Only the route is cut from each line: the order is all this pass sees.
    while ((result = reader->ReadField(vendor.routeField)) == VendorMeter::kRecordRead) {
        const std::string& route = reader->Field(vendor.routeField);
        if (!previous) {
            previous = route;
        }
        // Byte by byte, case-sensitive: route 10 sorts before route 9.
        const int order = previous->compare(route);
        if (order > 0) {
            LogHandheldError(OutOfOrderText(vendor.sortMessage, index, *previous, route));
            return -1;
        }
        // The rest being in order, the first record's route can come back
        // only where the route changes.
        if (order < 0 && route == firstRoute) {
            LogHandheldError(FirstRouteBackText(index, *previous, route));
            return -1;
        }
        if (order < 0) {
            previous = route;
        }
        ++index;
    }
    // A read error hides the rest of the file, which may well be unsorted.
    if (result == VendorMeter::kReadError) {
        LogRouteFileReadError(routeFile);
        return -1;
    }
    return 0;
}

/*
 * Checks, before a sync writes a billing file, that the file's own name, its upload journal's name
 * and the journal's temporary name each hold a regular file or nothing. It opens the folder that
 * holds the path once, then looks at each name there without opening it. At the first name taken
 * by something else, it logs one line and returns false. A symbolic link under the file's own name
 * gets its own message, which names the configuration path.
 */
#include "conduit/BillingFileNames.h"

#include <sys/stat.h>

#include <cerrno>

#include "conduit/SyncLogActivity.h"
#include "conduit/UploadJournal.h"
#include "conduit/formats/AnsiText.h"
#include "platform/files/RegularFile.h"
#include "platform/files/SharedFolder.h"
#include "platform/synclog/SyncLog.h"

namespace {

struct RoleText {
    const char* file;  // as a sentence begins
    const char* path;  // the configuration's path of it
};

// Any role other than kReadings reads as the exceptions file.
RoleText TextOf(BillingFileRole role) {
    return role == BillingFileRole::kReadings ? RoleText{"Readings", "readings"}
                                              : RoleText{"Exceptions", "exceptions"};
}

// EISDIR gets its own words; every other code goes through ErrorText.
std::string WhatItIs(int inTheWay) {
    return inTheWay == EISDIR ? "a folder, not a regular file" : wexal::files::ErrorText(inTheWay);
}

void Log(const std::string& text) {
    LogAddEntry(text.c_str(), kActivityFileWrite, 0);
}

}  // namespace

bool BillingFileNamesUsable(const BillingFile& file) {
    std::string name;
    const wexal::files::SharedFolder folder = wexal::files::SharedFolder::Holding(file.path, name);
    // A folder that cannot be opened holds nothing in the way: the writes
    // that follow fail and say so.
    if (!folder.IsOpen() || name.empty()) {
        return true;
    }
    const std::string journal(UploadJournal::kSuffix);
    const std::string temporary = journal + std::string(UploadJournal::kTempSuffix);
    // The empty suffix checks the file's own name first, then the journal, then the journal's name
    // with the temporary suffix after it.
    for (const std::string& suffix : {std::string(), journal, temporary}) {
        struct stat info {};
        // A name that Look cannot find or read counts as nothing in the way.
        const int inTheWay =
            folder.Look(name + suffix, info) == 0 ? wexal::files::InTheWayOfWriting(info) : 0;
        if (inTheWay == 0) {
            continue;
        }
        const RoleText text = TextOf(file.role);
        if (suffix.empty() && inTheWay == wexal::files::kSymbolicLink) {
            Log(std::string("Wexal - ") + text.file +
                " file is a symbolic link, nothing is written to it: the " + text.path +
                " path must name the file itself: " + PathToUtf8(file.path));
        } else {
            Log("Wexal - Nothing is written to " + PathToUtf8(file.path) + ": " +
                PathToUtf8(file.path + suffix) + " is " + WhatItIs(inTheWay));
        }
        // Stops at the first name in the way, so at most one line is logged.
        return false;
    }
    return true;
}

// The readings file and the exceptions-capture file of the text-file road lie
// in a billing folder that an office's group may share, where any member can
// put a symbolic link, a FIFO, a device or a folder under a name a sync
// writes. Before a sync takes such a file, it looks at every name it would
// read, write or cut there; the reads and writes themselves then go through
// platform/files/SharedFolder.h, which refuses the same things should they
// appear in between.
#pragma once

#include <string>

enum class BillingFileRole { kReadings, kExceptions };

// A billing file as the configuration names it, and what it holds.
struct BillingFile {
    std::string path;
    BillingFileRole role = BillingFileRole::kReadings;
};

// Whether the file, its upload journal and the journal's temporary file each
// hold a regular file or nothing (their lock refuses its own: see
// BillingFileLocking.h). When something else has one of the names (a link
// under the file's own name: the path must name the file itself), logs one
// line that names it (activity 17) and returns false: nothing may be
// written into the file. Links in the folders of the path are followed.
bool BillingFileNamesUsable(const BillingFile& file);

// The readings roll: the accumulated readings file of the selected interface
// is moved into the roll folder under a name stamped with the date and time,
// so that the billing system takes it whole and the next HotSync starts a new
// file at the same path.
#pragma once

#include <string>
#include <string_view>

#include "desktop/core/Clock.h"
#include "desktop/core/Messages.h"

namespace wexal::desktop {

inline constexpr std::string_view kReadingsMovedTo = "Readings file moved to ";
inline constexpr std::string_view kNoReadingFile = "No reading file to roll";
inline constexpr std::string_view kReadingsFileIsALink =
    "The readings file is a symbolic link; nothing was rolled. The readings path must name the "
    "file itself.";
inline constexpr std::string_view kUnfinishedUpload =
    "The readings file holds an upload that has not finished. Run a HotSync, then roll again.";
// What another user put under the readings file's name during a roll, that
// could not be put back and holds data, is kept beside the rolled name under
// "." + the rolled file's name + kNotRolledSuffix (numbered from 2 when
// taken), never under the rolled name; the message then adds this line.
inline constexpr std::string_view kNotRolledSuffix = ".not-rolled";
inline constexpr std::string_view kNotRolledKeptAs =
    "What had taken the readings file's name during the roll is kept as ";

// `rollFolder` as given, then "/Readings- yyyy-mm-dd HHmmss" (a blank after
// the dash, no extension).
std::string RolledFileName(std::string_view rollFolder, const LocalDateTime& when);

// What the "Roll ..." button runs, with the texts of the readings-file box
// and the roll-folder box. Moves a non-empty regular readings file to
// RolledFileName(rollFolder, clock.Now()) by a rename that never replaces a
// file and never copies; holds the readings file's billing-file lock while it
// looks at the file and moves it (waiting while a HotSync writes it), and
// leaves a file alone whose upload journal says that a HotSync stopped half
// way. The file is reached in its folder, never through a link in the path's
// last component, and only the file looked at is rolled: what another user
// puts under its name before the move is put back, and where its name is
// taken again meanwhile, it is removed when it holds no data (a link, a
// FIFO, a socket, a device, an empty folder) and else kept as said above.
// Answers with exactly one message box (OK, the program's title): the
// rolled name, "No reading file to roll" for a missing, empty or non-regular
// file, kReadingsFileIsALink, the journal refusal, or the system's
// description of any other failure, after which the readings file is where
// it was. True when moved.
bool RollReadings(const std::string& readingsFile, const std::string& rollFolder,
                  const Clock& clock, Messages& messages);

}  // namespace wexal::desktop

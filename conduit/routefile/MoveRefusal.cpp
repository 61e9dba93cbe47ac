/*
 * Finds by trying what refused a move between two shared folders. MayMakeNameIn makes and removes
 * a temporary folder. On a refusal errno, WhyNotMoved tries the destination folder first, then the
 * source, then checks the source for the sticky bit before blaming the target name.
 */
#include "conduit/routefile/MoveRefusal.h"

#include <sys/stat.h>

#include <cerrno>

#include "conduit/routefile/ClaimNames.h"
#include "platform/files/RegularFile.h"

using wexal::files::SharedFolder;

int MayMakeNameIn(const SharedFolder& folder) {
    std::string name;
    int error = 0;
    if (!folder.MakeTemporaryFolder(std::string(kClaimFolder) + "-", name, error).IsOpen()) {
        return error;
    }
    // The folder was made, so the answer now rests on whether it can be removed again.
    return folder.RemoveFolder(name);
}

std::string WhyNotMoved(const SharedFolder& fromFolder, const SharedFolder& toFolder,
                        const std::string& to, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        for (const SharedFolder* folder : {&toFolder, &fromFolder}) {
            if (const int refusal = MayMakeNameIn(*folder); refusal != 0) {
                return folder->Path() + ": " + wexal::files::ErrorText(refusal);
            }
        }
        // Both take new names: a sticky folder keeps another user's file.
        if (struct stat info{};
            ::fstat(fromFolder.Descriptor(), &info) == 0 && (info.st_mode & S_ISVTX) != 0) {
            return fromFolder.Path() + ": " + wexal::files::ErrorText(error);
        }
    }
    // Any other error, or a refusal neither folder explains, is blamed on the target name in
    // toFolder.
    return toFolder.Name(to) + ": " + wexal::files::ErrorText(error);
}

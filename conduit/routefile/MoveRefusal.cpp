#include "conduit/routefile/MoveRefusal.h"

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
    }
    return toFolder.Name(to) + ": " + wexal::files::ErrorText(error);
}

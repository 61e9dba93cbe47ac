/*
 * Replaces path separators in route-file texts and spots "." and "..", so each text names one file
 * in its folder.
 */
#include "conduit/routefile/FileNamePart.h"

#include <algorithm>

std::string WithoutPathSeparators(std::string text) {
    std::replace(text.begin(), text.end(), '/', '_');
    std::replace(text.begin(), text.end(), '\\', '_');
    return text;
}

bool NamesAFolder(std::string_view text) {
    return text == "." || text == "..";
}

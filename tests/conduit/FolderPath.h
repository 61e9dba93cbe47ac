// The path that a name relative to a folder's descriptor stands for, as the
// tests name files: for the fault libraries that stand in for the calls
// taking such names (openat(2), renameat2(2), ...).
#pragma once

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace wexal::testing {

inline std::string FolderPath(int folder, const char* name) {
    if (name == nullptr || folder == AT_FDCWD || name[0] == '/') {
        return name != nullptr ? name : "";
    }
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), error)
               .string() +
           "/" + name;
}

}  // namespace wexal::testing

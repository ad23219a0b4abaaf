/*
 * Makes a uniquely named directory with mkdtemp and removes its whole tree on destruction.
 */
#include "support/TempDir.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace korvo::testing {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    const std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a directory " + pattern + ": " + std::strerror(errno));
    path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, as a destructor must not throw.
    fs::remove_all(path_, ignored);
}

fs::path TempDir::sub(const fs::path& relative) const {
    fs::create_directories(path_ / relative);
    return path_ / relative;
}

}  // namespace korvo::testing

/*
 * Reads and writes whole files in binary mode, so that bytes pass unchanged.
 */
#include "support/FileContents.hpp"

#include <fstream>
#include <iterator>

namespace korvo::testing {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& data) {
    // A bare name such as "f" has an empty parent, which is no directory to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace korvo::testing

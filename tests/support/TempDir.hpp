// A directory of its own for one test (or one fuzz input), made empty under
// the system's temporary directory and removed with everything below it.
#pragma once

#include <filesystem>
#include <string>

namespace korvo::testing {

class TempDir {
public:
    // The directory's name is `prefix` and six random characters; throws
    // std::runtime_error when it cannot be made.
    explicit TempDir(const std::string& prefix = "korvo-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    // A subdirectory, created when missing.
    std::filesystem::path sub(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
};

}  // namespace korvo::testing

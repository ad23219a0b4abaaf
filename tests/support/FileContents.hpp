// Whole files as byte strings, for tests that set up and check directories.
#pragma once

#include <filesystem>
#include <string>

namespace korvo::testing {

// Everything in the file at `path`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Replaces the file at `path` by `data`, making its parent directories.
void writeFile(const std::filesystem::path& path, const std::string& data);

}  // namespace korvo::testing

// The archive a writer of the bare format makes of the same inputs: a new
// archive with its integrity record removed and the marker taken out of its
// first line. Tests that take an archive apart by hand, or pin its bytes,
// work on this form.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace korvo::testing {

// The length of the record that ends `archive`, read from its last four
// bytes (0 when it has fewer).
std::size_t recordLength(const std::string& archive);
// `archive` without its record and marker; unchanged when it has none.
std::string bareArchive(const std::string& archive);
// Rewrites the archive at `path` in its bare form.
void makeBare(const std::filesystem::path& path);

}  // namespace korvo::testing

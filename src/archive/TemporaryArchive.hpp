// The file a new archive is written in: it has a temporary name beside its
// final name ("<archive>.korvo-XXXXXX", the name cut short when a directory
// entry could not hold it with the suffix) and is renamed into place only
// when the run has completed.
#pragma once

#include <string>
#include <vector>

#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;

// The pattern of the temporary name of a new archive; its length is that of
// the temporary path.
std::string temporaryArchivePattern(const std::string& archiveName);

struct NewArchive {
    std::string temporaryPath;
    File file;  // open for writing and reading, at its start
};

// Creates the temporary file of a new archive with the permissions a new
// file gets (0666 under the umask). On failure reports it under the archive's
// name and the run fails.
NewArchive createTemporaryArchive(const std::string& archiveName, ArchiveReporter& report);

}  // namespace korvo

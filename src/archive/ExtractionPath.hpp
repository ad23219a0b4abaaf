// Where an extracted file may be written: only below the current directory.
// A stored name that is absolute, has a ".." component or passes through a
// symbolic link is refused; missing parent directories of a safe name are
// created; an existing file is never replaced.
#pragma once

#include <string>

#include "platform/File.hpp"

namespace korvo {

enum class ExtractionOpen { Created, Unsafe, Failed };

bool isSafeRelativeName(const std::string& name);
// A safe relative name none of whose parent directories is a symbolic link.
bool isSafeExtractionName(const std::string& name);

// Creates `name` for writing (never following a final symbolic link, never
// replacing an existing file). On Failed, errno holds the reason.
ExtractionOpen createExtractedFile(const std::string& name, File& out);

}  // namespace korvo

// The name a file is stored under in a new archive. Extraction writes only
// below its directory, so a given name that is absolute or climbs with ".."
// is stored with its leading '/' removed and everything up to its last ".."
// component removed; the file itself is still read under the given name.
#pragma once

#include <string>

namespace korvo {

struct StoredName {
    std::string name;  // empty when nothing is left to store
    bool shortened;    // a leading '/' or a ".." part was removed
};

StoredName storedNameFor(const std::string& given);

}  // namespace korvo

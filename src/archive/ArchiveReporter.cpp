/*
 * Puts a difference into words; a side that ended shows as -1, as in "differ at 5: file=-1
 * archive=65".
 */
#include "archive/ArchiveReporter.hpp"

namespace korvo {

std::string differenceText(const EntryDifference& difference) {
    return "differ at " + std::to_string(difference.position) + ": file=" + std::to_string(difference.fileByte) +
           " archive=" + std::to_string(difference.archiveByte);
}

}  // namespace korvo

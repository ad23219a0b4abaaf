/*
 * Picks the action for a stored name in a fixed order: check the name, try to open it for reading,
 * then try to create it, so a refused name is never opened.
 */
#include "archive/EntryAction.hpp"

#include <cstdio>

#include "archive/ExtractionPath.hpp"
#include "archive/SystemError.hpp"

namespace korvo {

namespace {

EntryTarget refuseOutside(const std::string& name) {
    // Flushed first so that the message comes after the output already printed when both streams
    // share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: refusing to write outside the current directory\n", name.c_str());
    return {EntryAction::Skip, File()};
}

}  // namespace

EntryTarget chooseTarget(const std::string& name) {
    if (!isSafeExtractionName(name)) return refuseOutside(name);
    if (File existing = File::open(name, "rb")) return {EntryAction::Compare, std::move(existing)};
    File output;
    switch (createExtractedFile(name, output)) {
    case ExtractionOpen::Created:
        return {EntryAction::Extract, std::move(output)};
    case ExtractionOpen::Unsafe:
        return refuseOutside(name);
    case ExtractionOpen::Failed:
        break;
    }
    reportSystemError(name);
    return {EntryAction::Skip, File()};
}

}  // namespace korvo

/*
 * Turns the outcome of resolving a stored name into an action, and a PathStatus into words and a
 * kind of failure. chooseTarget() looks for an existing file first and creates one only when the
 * name is Missing; any other status goes through skip(), which records both the reason and the
 * status.
 */
#include "archive/EntryDispatch.hpp"

#include <cerrno>
#include <cstring>

namespace korvo {

namespace {

// For PathStatus::Failed the words come from errno, so this must directly follow the call that
// failed.
EntryTarget skip(PathStatus status) {
    EntryTarget target{EntryAction::Skip, File(), pathProblem(status)};
    target.notCompared = status == PathStatus::SymbolicLink;
    target.refused = status;
    return target;
}

}  // namespace

std::string pathProblem(PathStatus status) {
    switch (status) {
    case PathStatus::Outside:
        return "refusing to write outside the current directory";
    case PathStatus::HoldsNul:
        return "name holds a NUL byte";
    case PathStatus::SymbolicLink:
        return "symbolic link";
    case PathStatus::NotDirectory:
        return std::strerror(ENOTDIR);
    case PathStatus::NotRegular:
        return "not a regular file";
    case PathStatus::Exists:
        return std::strerror(EEXIST);
    case PathStatus::Ok:
    case PathStatus::Missing:
    case PathStatus::Failed:
        break;
    }
    // An errno of 0 would give words for success, so EIO stands in for it.
    return std::strerror(errno ? errno : EIO);
}

BodyFault pathFault(PathStatus status) {
    switch (status) {
    case PathStatus::Ok:
    case PathStatus::Missing:
        return BodyFault::None;
    case PathStatus::Outside:
    case PathStatus::HoldsNul:
        return BodyFault::Name;
    case PathStatus::Failed:
        return BodyFault::System;
    case PathStatus::SymbolicLink:
    case PathStatus::NotDirectory:
    case PathStatus::NotRegular:
    case PathStatus::Exists:
        break;
    }
    return BodyFault::Exists;
}

EntryTarget chooseTarget(const DirectoryHandle& base, const std::string& name, ExtractionTarget& output) {
    File existing;
    const PathStatus found = openExistingEntry(base, name, existing);
    if (found == PathStatus::Ok) return {EntryAction::Compare, std::move(existing), {}};
    if (found != PathStatus::Missing) return skip(found);
    const PathStatus created = output.create(base, name);
    if (created != PathStatus::Ok) {
        // A link that appeared meanwhile is still a reason to skip, not to compare.
        EntryTarget target = skip(created);
        // Only the wording changes: `refused` stays SymbolicLink, so pathFault() still gives
        // Exists.
        target.notCompared = false;
        return target;
    }
    // The file is closed here because the new one is held by `output`, which the caller goes on to
    // use.
    return {EntryAction::Extract, File(), {}};
}

}  // namespace korvo

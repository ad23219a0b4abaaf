// The members of an existing archive named after it: a name selects the
// entry stored under it and, as a directory, every entry below it ("d"
// selects "d/x" and "d/e/f", never "dx"). Trailing slashes and leading "./"
// of a name are not part of it. No names select every entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archive/EntryLine.hpp"

namespace korvo {

class MemberSelection {
public:
    MemberSelection() = default;
    explicit MemberSelection(const std::vector<std::string>& names);

    bool everyEntry() const { return names_.empty(); }
    bool selects(const std::string& storedName) const;

    // One past the index of the last entry selected: decoding ends there.
    std::size_t end(const std::vector<EntryLine>& entries) const;

    // The names, as given, that select no entry.
    std::vector<std::string> unmatched(const std::vector<EntryLine>& entries) const;

private:
    struct Name {
        std::string given;
        std::string member;  // without trailing slashes and leading "./"
    };
    static bool matches(const std::string& member, const std::string& storedName);
    std::vector<Name> names_;
};

}  // namespace korvo

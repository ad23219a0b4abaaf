/*
 * Decides which entries the names given for an archive select. The constructor normalises each
 * name once, and matches compares the result with stored names for selects, end and unmatched.
 */
#include "archive/MemberSelection.hpp"

namespace korvo {

namespace {

// Trailing slashes go first, so "./" becomes "." and never an empty name. ".//./a/" becomes "a".
std::string memberOf(const std::string& given) {
    std::string member = given;
    while (member.size() > 1 && member.back() == '/') member.pop_back();
    while (member.size() > 2 && member.compare(0, 2, "./") == 0) {
        member.erase(0, 2);
        while (member.size() > 1 && member.front() == '/') member.erase(0, 1);
    }
    return member;
}

}  // namespace

MemberSelection::MemberSelection(const std::vector<std::string>& names) {
    for (const std::string& given : names) names_.push_back({given, memberOf(given)});
}

bool MemberSelection::matches(const std::string& member, const std::string& storedName) {
    // A stored name shorter than `member` fails here, which keeps the index below in range.
    if (storedName.compare(0, member.size(), member) != 0) return false;
    return storedName.size() == member.size() || storedName[member.size()] == '/';
}

bool MemberSelection::selects(const std::string& storedName) const {
    if (everyEntry()) return true;
    for (const Name& name : names_) {
        if (matches(name.member, storedName)) return true;
    }
    return false;
}

std::size_t MemberSelection::end(const std::vector<EntryLine>& entries) const {
    // Searches backwards: with entries 1 and 3 of five selected, the result is 4. Nothing selected
    // gives 0.
    for (std::size_t i = entries.size(); i > 0; --i) {
        if (selects(entries[i - 1].name)) return i;
    }
    return 0;
}

// A name given twice without a match is listed twice.
std::vector<std::string> MemberSelection::unmatched(const std::vector<EntryLine>& entries) const {
    std::vector<std::string> missing;
    for (const Name& name : names_) {
        bool found = false;
        for (const EntryLine& entry : entries) {
            if (matches(name.member, entry.name)) {
                found = true;
                break;
            }
        }
        if (!found) missing.push_back(name.given);
    }
    return missing;
}

}  // namespace korvo

// Names stored in a new archive always stay below the directory they are
// extracted in.
#include <gtest/gtest.h>

#include <string>

#include "platform/DirectoryHandle.hpp"
#include "archive/StoredName.hpp"

namespace korvo {
namespace {

// In these rows the stored name is whatever follows the last ".." component and the slashes after
// it, so "a/..//b" gives "b".
TEST(StoredName, RemovesLeadingSlashesAndClimbing) {
    struct Case {
        std::string given;
        std::string stored;
        // True in exactly the rows where the stored name differs from the given one.
        bool shortened;
    };
    // Only a whole ".." component counts as climbing: "..note", "..b" and "c.." are ordinary
    // names, and a leading "./" is kept.
    const Case cases[] = {
        {"note.txt", "note.txt", false},
        {"dir/sub/note.txt", "dir/sub/note.txt", false},
        {"./note.txt", "./note.txt", false},
        {"..note/x", "..note/x", false},
        {"a/..b/c..", "a/..b/c..", false},
        {"/abs/path/note.txt", "abs/path/note.txt", true},
        {"///triple", "triple", true},
        {"../note.txt", "note.txt", true},
        {"../../up/two", "up/two", true},
        {"a/../b/../c", "c", true},
        {"/x/../y", "y", true},
        {"a/..//b", "b", true},
        {"..", "", true},
        {"dir/..", "", true},
        {"/", "", true},
    };
    for (const Case& c : cases) {
        const StoredName stored = storedNameFor(c.given);
        EXPECT_EQ(stored.name, c.stored) << c.given;
        EXPECT_EQ(stored.shortened, c.shortened) << c.given;
        // Whatever is left can be extracted again.
        if (!stored.name.empty()) {
            // Skipped for "..", "dir/.." and "/", which leave no name to extract.
            EXPECT_TRUE(staysBelow(stored.name)) << c.given;
        }
    }
}

}  // namespace
}  // namespace korvo

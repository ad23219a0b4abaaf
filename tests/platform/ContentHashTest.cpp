#include "platform/ContentHash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvo {
namespace {

// The library's fixed outputs: an archive's record depends on them.
TEST(ContentHash, GivesTheLibrarysKnownAnswers) {
    std::string hundred(100, '\0');
    for (int i = 0; i < 100; ++i) hundred[i] = static_cast<char>(i * 7 + 3);
    const struct {
        std::string bytes;
        std::uint64_t hash;
    } cases[] = {
        {"", 0x2D06800538D394C2ull},
        {"a", 0xE6C632B61E964E1Full},
        {hundred, 0xB5937857F0D78C9Full},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contentHash(c.bytes.data(), c.bytes.size()), c.hash) << c.bytes.size() << " bytes";
        ContentHash streamed;
        for (char ch : c.bytes) streamed.add(static_cast<std::uint8_t>(ch));
        EXPECT_EQ(streamed.digest(), c.hash) << c.bytes.size() << " bytes, byte by byte";
    }
}

// Bytes added one at a time, in blocks and mixed give the hash of the whole,
// across the buffer's boundary.
TEST(ContentHash, StreamedHashEqualsTheWhole) {
    std::vector<std::uint8_t> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 7));
    const std::uint64_t whole = contentHash(data.data(), data.size());
    ContentHash mixed;
    std::size_t i = 0;
    for (; i < 5000; ++i) mixed.add(data[i]);
    mixed.update(data.data() + i, 3000);
    for (i += 3000; i < data.size(); ++i) mixed.add(data[i]);
    EXPECT_EQ(mixed.digest(), whole);
    mixed.add(0);
    EXPECT_NE(mixed.digest(), whole);
}

}  // namespace
}  // namespace korvo

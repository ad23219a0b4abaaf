// WordTable: storage and numbering of dictionary words.
#include "textfilter/WordTable.hpp"

#include <new>

namespace korvo {

// Keeps all word bytes in one block and records an offset and a length per number. A loader
// allocates both parts, checks storageRoom, writes at nextWord, then calls assign before advance,
// because assign records the current used_ as the word's offset.
void WordTable::clear() {
    // Swapping with a temporary releases the memory, which vector::clear() need not do.
    std::vector<std::uint8_t>().swap(storage_);
    std::vector<std::uint32_t>().swap(offset_);
    std::vector<std::uint8_t>().swap(length_);
    used_ = 0;
    wordCount = 1;
}

bool WordTable::allocateStorage(std::size_t bytes) {
    try {
        storage_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        std::vector<std::uint8_t>().swap(storage_);
        return false;
    }
    used_ = 0;
    return true;
}

bool WordTable::allocateIndex(std::int32_t capacity) {
    try {
        // One extra entry, since numbers start at 1 and entry 0 stays unused.
        offset_.assign(static_cast<std::size_t>(capacity) + 1, 0);
        length_.assign(static_cast<std::size_t>(capacity) + 1, 0);
    } catch (const std::bad_alloc&) {
        std::vector<std::uint32_t>().swap(offset_);
        std::vector<std::uint8_t>().swap(length_);
        return false;
    }
    return true;
}

bool WordTable::storageRoom(int length) const {
    // Length 3 takes 4 bytes, length 4 takes 8, so a zero byte always follows the word.
    return used_ + static_cast<std::size_t>(length / 4) * 4 + 4 <= storage_.size();
}

void WordTable::assign(std::int32_t w, int length) {
    offset_[static_cast<std::size_t>(w)] = static_cast<std::uint32_t>(used_);
    length_[static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(length);
}

void WordTable::advance(int length) { used_ += static_cast<std::size_t>(length / 4) * 4 + 4; }

}  // namespace korvo

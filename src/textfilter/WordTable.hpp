// WordTable: the words of the loaded dictionaries, numbered from 1 (short
// dictionary first). The bytes of all words live in one zero-filled block,
// each word at a 4-byte granule; per number the table keeps the word's offset
// in that block and its length in one byte (modulo 256 for a longer line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvo {

constexpr int kMaxWordLength = 255;

class WordTable {
public:
    // Empties the table: no storage, no numbers, wordCount 1.
    void clear();
    // Allocation failures give false and leave the table empty.
    bool allocateStorage(std::size_t bytes);
    bool allocateIndex(std::int32_t capacity);
    bool hasStorage() const { return !storage_.empty(); }
    bool hasIndex() const { return !offset_.empty(); }

    // Room for one more word of `length` bytes plus its terminator.
    bool storageRoom(int length) const;
    // Where the next word's bytes go; `length` bytes may be written there.
    std::uint8_t* nextWord() { return storage_.data() + used_; }
    // Gives the next word (already written at nextWord()) the number w
    // (w <= capacity) and moves past its granule.
    void assign(std::int32_t w, int length);
    void advance(int length);

    // 1 <= w <= capacity.
    const std::uint8_t* word(std::int32_t w) const { return storage_.data() + offset_[static_cast<std::size_t>(w)]; }
    int length(std::int32_t w) const { return length_[static_cast<std::size_t>(w)]; }
    std::int32_t indexSize() const { return static_cast<std::int32_t>(offset_.size()); }

    // Next free word number; the loaded words are 1 .. wordCount - 1.
    std::int32_t wordCount = 1;

private:
    std::vector<std::uint8_t> storage_;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> offset_;
    std::vector<std::uint8_t> length_;
};

}  // namespace korvo

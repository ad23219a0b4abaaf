// Text made of the words of one shipped dictionary, for the tests that need
// text in a given language: lines of words, chosen by a fixed sequence from
// the dictionary's first thousand (its most frequent), in the dictionary's
// own encoding.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvo::testing {

// About `size` bytes of the words of the dictionary file at `path` (its 13
// header and charset lines skipped); empty when it cannot be read.
inline std::string dictionaryWordsText(const std::string& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> words;
    std::string line;
    for (int n = 0; std::getline(in, line) && words.size() < 1000; ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n >= 13 && !line.empty()) words.push_back(line);
    }
    std::string text;
    if (words.empty()) return text;
    std::uint32_t state = 12345;
    std::size_t column = 0;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        // Mostly the first hundred words, as running text uses them.
        const std::uint32_t r = state >> 16;
        const std::size_t pick = (r % 4 != 0 ? r % 100 : r % words.size()) % words.size();
        text += words[pick];
        column += words[pick].size() + 1;
        if (column > 68) {
            text += '\n';
            column = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

}  // namespace korvo::testing

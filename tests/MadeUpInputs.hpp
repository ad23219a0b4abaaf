// Made-up inputs that give the transforms and models work: x86 code behind
// an "MZ" signature and lines of words.
#pragma once

#include <cstdint>
#include <string>

namespace korvo {

// Code-like bytes behind an "MZ" signature: calls and jumps whose targets
// repeat, so the transform and the x86 model both have work.
inline std::string madeUpExecutable(int size) {
    std::string out = "MZ";
    std::uint32_t seed = 12345;
    while (static_cast<int>(out.size()) < size) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t target = (seed >> 16) % 64 * 0x40;
        const std::uint32_t rel = target - static_cast<std::uint32_t>(out.size() + 5);
        out += static_cast<char>((seed >> 8) % 3 == 0 ? 0xE9 : 0xE8);
        for (int k = 0; k < 4; ++k) out += static_cast<char>((rel >> (8 * k)) & 255);
        out += "\x55\x89\xE5\x8B\x45\x08\x5D\xC3";
    }
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// Words in lines of up to 70 columns, so that the text transform and the
// word model both have work.
inline std::string madeUpText(int size) {
    static const char* words[] = {"archive", "model", "context", "the", "of", "and", "Mixer", "bit",
                                  "stream",  "is",    "which",   "a",   "byte", "table", "order", "state"};
    std::string out, line;
    std::uint32_t seed = 777;
    while (static_cast<int>(out.size() + line.size()) < size) {
        seed = seed * 1103515245u + 12345u;
        const std::string word = words[(seed >> 16) % 16];
        if (line.size() + word.size() > 70) {
            out += line + "\n";
            line.clear();
        }
        line += word + ((seed >> 8) % 9 == 0 ? ". " : " ");
    }
    out += line;
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// An added dictionary of 400 words no built-in dictionary holds ("zq..."),
// and about 8,000 bytes of text in its first 120 words, so that detection
// takes that dictionary for the text.
struct MadeUpLanguage {
    std::string dictionary;
    std::string text;
};

inline MadeUpLanguage madeUpLanguage() {
    MadeUpLanguage language{"0\n", ""};
    for (int k = 0; k < 12; ++k) language.dictionary += "\n";
    std::string lines;
    for (int w = 0; w < 400; ++w) {
        std::string word = "zq";
        for (int n = w; n > 0; n /= 20) word.push_back(static_cast<char>('a' + n % 20));
        language.dictionary += word + "\n";
        if (w < 120) lines += word + (w % 10 == 9 ? "\n" : " ");
    }
    while (language.text.size() < 8000) language.text += lines;
    return language;
}

}  // namespace korvo

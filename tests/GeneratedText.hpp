// Texts generated for the tests, so that every checkout can exercise the
// text transform without the public corpora. The archive pins depend on
// these exact bytes: never change what a generator returns; add a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvo::testing {

// Prose as people write it: sentences with capitals, commas and full stops,
// a few words in capitals, numbers, lines wrapped at 72 columns inside
// running text and paragraphs between blank lines, about 20 KB. It takes the
// text transform with the English dictionary, capital conversion and the
// coding of line breaks.
inline std::string wrappedProse() {
    static const char* const words[] = {
        "time",   "people", "year",   "way",       "day",     "man",     "thing",    "woman",  "life",      "child",
        "world",  "school", "state",  "family",    "student", "group",   "country",  "problem", "hand",     "part",
        "place",  "case",   "week",   "company",   "system",  "program", "question", "work",   "number",    "night",
        "point",  "home",   "water",  "room",      "mother",  "area",    "money",    "story",  "fact",      "month",
        "lot",    "right",  "study",  "book",      "eye",     "job",     "word",     "business", "issue",   "side",
        "kind",   "head",   "house",  "service",   "friend",  "father",  "power",    "hour",   "game",      "line",
        "end",    "member", "law",    "car",       "city",    "name",    "team",     "minute", "idea",      "body",
        "said",   "made",   "found",  "gave",      "told",    "became",  "left",     "felt",   "brought",   "began",
        "kept",   "held",   "stood",  "heard",     "let",     "meant",   "set",      "met",    "ran",       "paid",
        "sat",    "spoke",  "lay",    "led",       "read",    "grew",    "lost",     "fell",   "sent",      "built",
        "good",   "new",    "first",  "last",      "long",    "great",   "little",   "own",    "other",     "old",
        "big",    "high",   "different", "small",  "large",   "next",    "early",    "young",  "important", "few",
        "the",    "the",    "the",    "of",        "and",     "to",      "a",        "in",     "that",      "it",
        "was",    "for",    "on",     "with",      "as",      "his",     "they",     "at",     "be",        "this",
        "from",   "had",    "not",    "but",       "what",    "all",     "were",     "when",   "there",     "which",
        "their",  "if",     "would",  "about",     "into",    "than",    "then",     "them",   "could",     "over"};
    constexpr std::size_t kWords = sizeof words / sizeof words[0];
    std::uint32_t state = 15;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    std::string text, line;
    auto emit = [&](const std::string& word, const char* after) {
        if (line.size() + word.size() + 1 > 72) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word + after;
    };
    while (text.size() < 20000) {
        const int sentences = 3 + static_cast<int>(next() >> 30);
        for (int k = 0; k < sentences; ++k) {
            const int length = 6 + static_cast<int>((next() >> 8) % 12);
            for (int i = 0; i < length; ++i) {
                std::string word = words[(next() >> 8) % kWords];
                const std::uint32_t r = next() >> 24;
                if (i == 0) {
                    word[0] = static_cast<char>(word[0] - 32);
                } else if (r < 4) {
                    for (char& c : word) c = static_cast<char>(c - 32);
                } else if (r < 8) {
                    word = std::to_string(1800 + (next() >> 20) % 220);
                }
                const bool last = i + 1 == length;
                emit(word, last ? ((r & 7) == 0 ? "?" : ".") : (r > 230 ? "," : ""));
            }
        }
        text += line + "\n\n";
        line.clear();
    }
    return text;
}

// The same text with CR LF line ends.
inline std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace korvo::testing

// Where the tests find their data: tests/data/ in the source tree, which
// every checkout has, and the public compression corpora, which only some
// machines have.
//
// The corpus directory is the environment variable KORVO_CORPUS_DIR, else
// the CMake cache variable of the same name. A test that needs a corpus file
// starts with KORVO_REQUIRE_CORPUS: without a corpus directory it is skipped
// with the reason; with one that lacks the file it fails, so that a run
// meant to cover the corpora never passes without them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvo::testing {

inline std::filesystem::path testDataPath(const std::string& relative) {
    return std::filesystem::path(KORVO_TEST_DATA_DIR) / relative;
}

// Empty when no corpus directory is given.
inline std::string corpusDirectory() {
    const char* fromEnvironment = std::getenv("KORVO_CORPUS_DIR");
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return KORVO_CORPUS_DIR_DEFAULT;
}

inline std::string corpusSkipReason(const std::string& relative) {
    return "needs the public compression corpora (" + relative +
           "): set KORVO_CORPUS_DIR to the directory that holds calgary/, canterbury/, large/ and "
           "snappy-testdata/";
}

}  // namespace korvo::testing

// Declares `variable` (a std::filesystem::path) as the corpus path
// `relative` ("canterbury/alice29.txt", or a set's folder); skips the test
// when no corpus directory is given and fails it when the path is missing.
#define KORVO_REQUIRE_CORPUS(variable, relative)                                                   \
    if (::korvo::testing::corpusDirectory().empty()) GTEST_SKIP() << ::korvo::testing::corpusSkipReason(relative); \
    const std::filesystem::path variable = std::filesystem::path(::korvo::testing::corpusDirectory()) / (relative); \
    if (!std::filesystem::exists(variable)) FAIL() << "corpus path missing: " << variable.string()

// The command line: options (a level and the long options, in any order,
// ended by "--" or by the archive name), the archive name, then the files of
// a new archive or the members of an existing one (none with --test, which
// checks every entry). An option after the archive name, or an archive name that
// begins with '-', is refused; "--" lets such names through.
#pragma once

#include <string>
#include <vector>

namespace korvo {

constexpr char kDefaultLevel = '4';

struct Options {
    enum class Request {
        Run,      // work on the archive
        Usage,    // print the usage text and end with exitCode
        Version,  // print the name and version
        Refused,  // the error has been printed; end with exit code 1
    };
    enum class Mode {
        Default,  // create a missing archive, extract and compare an existing one
        List,     // print the stored names and sizes from the header
        Test,     // decode every entry and write nothing
    };
    Request request = Request::Run;
    int exitCode = 0;
    Mode mode = Mode::Default;
    char level = kDefaultLevel;  // the level character of a new archive
    bool levelGiven = false;
    bool longListing = false;  // --long: the listing as a table with a total line
    bool quiet = false;     // errors and the listing asked for only: no notices, no per-file lines
    // Extraction and comparison work below it; a new archive's names are
    // read below it and stored as given. Empty: here.
    std::string directory;
    std::vector<std::string> excludes;  // shell patterns of inputs a new archive leaves out
    bool nulNames = false;              // names on standard input end with NUL bytes
    std::string archiveName;
    std::vector<std::string> fileNames;

    // True when the archive must exist: listing or testing.
    bool needsExistingArchive() const { return mode != Mode::Default; }
};

// Prints the reason of a refusal on standard error.
Options parseOptions(const std::vector<std::string>& arguments);

// An argument as it can be shown in a message: printable ASCII as it is, a
// backslash doubled, every other byte as \xHH.
std::string escapedArgument(const std::string& argument);

}  // namespace korvo

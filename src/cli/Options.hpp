// The command line: an optional level option, the archive name, then the
// files of a new archive.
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
    Request request = Request::Run;
    int exitCode = 0;
    char level = kDefaultLevel;  // the level character of a new archive
    std::string archiveName;
    std::vector<std::string> fileNames;
};

Options parseOptions(const std::vector<std::string>& arguments);

}  // namespace korvo

#include "cli/Options.hpp"

#include <cstdio>

namespace korvo {

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> args = arguments;
    if (args.empty() || args[0] == "--help") {
        options.request = Options::Request::Usage;
        return options;
    }
    if (args[0] == "--version") {
        options.request = Options::Request::Version;
        return options;
    }
    if (!args[0].empty() && args[0][0] == '-') {
        auto option = static_cast<signed char>(args[0].size() > 1 ? args[0][1] : 0);
        if (option < 32) option = ' ';
        if (option < '0' || option > '9') {
            std::fprintf(stderr, "Bad option -%c (use -0 to -9)\n", option);
            options.request = Options::Request::Refused;
            return options;
        }
        options.level = option;
        args.erase(args.begin());
        if (args.empty()) {
            options.request = Options::Request::Usage;
            options.exitCode = 1;
            return options;
        }
    }
    options.archiveName = args[0];
    options.fileNames.assign(args.begin() + 1, args.end());
    return options;
}

}  // namespace korvo

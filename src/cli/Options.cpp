/*
 * Turns the argument list into an Options value in one left-to-right pass: options up to the
 * archive name, then the names after it. Rules that involve several options are checked once the
 * options or names concerned have been read, so the order of options does not matter to them. A
 * refusal prints its message at once and returns a fresh Options marked Refused, dropping whatever
 * had been gathered.
 */
#include "cli/Options.hpp"

#include <cstdio>
#include <optional>

#include "cli/Diagnostic.hpp"

namespace korvo {

namespace {

Options refused(const std::string& message) {
    // The message goes through "%s" because it can contain user text, where a '%' must not be read
    // as a format.
    diagnostic("%s", message.c_str());
    Options options;
    options.request = Options::Request::Refused;
    return options;
}

bool isLevel(const std::string& argument) {
    return argument.size() == 2 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

// The value of the option `name` at args[i], as "name VALUE" (advancing i)
// or "name=VALUE"; nothing when args[i] is not that option or the value is
// missing or empty.
std::optional<std::string> valueOf(const std::vector<std::string>& args, std::size_t& i, const std::string& name) {
    const std::string& arg = args[i];
    // The index is left on the value, and the caller's loop then steps past it.
    if (arg == name && i + 1 < args.size() && !args[i + 1].empty()) return args[++i];
    // For "--exclude=*.o" the name has 9 characters, so '=' is at index 9 and the value starts at
    // 10. "--exclude=" is too short to match.
    if (arg.size() > name.size() + 1 && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

// Takes the option at args[i] (advancing i past an option's value); false
// when it is no option of korvo.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, Options& options) {
    const std::string& arg = args[i];
    if (isLevel(arg)) {
        // Kept as a character, not a number; a later level replaces an earlier one.
        options.level = arg[1];
        options.levelGiven = true;
    } else if (arg == "--list") {
        options.mode = Options::Mode::List;
    } else if (arg == "--long") {
        options.longListing = true;
    } else if (arg == "--test") {
        options.mode = Options::Mode::Test;
    } else if (arg == "--quiet") {
        options.quiet = true;
    } else if (arg == "--null") {
        options.nulNames = true;
    } else if (std::optional<std::string> directory = valueOf(args, i, "--directory")) {
        options.directory = *directory;
    } else if (std::optional<std::string> pattern = valueOf(args, i, "--exclude")) {
        options.excludes.push_back(*pattern);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string escapedArgument(const std::string& argument) {
    std::string shown;
    for (const char c : argument) {
        // Through unsigned char, a byte such as 0xE9 prints as \xE9 instead of a sign-extended
        // negative int.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(c);
        } else {
            // Backslash, 'x', two digits and the final NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
    }
    return shown;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    std::size_t i = 0;
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            optionsEnded = true;
            ++i;
            break;
        }
        // An empty argument also ends the options and becomes the archive name, which the caller
        // has to check.
        if (arg.empty() || arg[0] != '-') break;
        if (arg == "--help" || arg == "-h") {
            options.request = Options::Request::Usage;
            return options;
        }
        if (arg == "--version" || arg == "-V") {
            options.request = Options::Request::Version;
            return options;
        }
        if (takeOption(args, i, options)) continue;
        // Reached only when takeOption found no value, so the option was last, or its value was
        // empty.
        if (arg == "--directory" || arg == "--directory=") return refused(arg + " needs the name of a directory\n");
        if (arg == "--exclude" || arg == "--exclude=") return refused(arg + " needs a pattern\n");
        if (arg.rfind("--", 0) == 0) return refused("unknown option " + escapedArgument(arg) + " (see korvo --help)\n");
        return refused("Bad option " + escapedArgument(arg) + " (use -0 to -9)\n");
    }
    // Tested after the loop so that --long may come before --list.
    if (options.longListing && options.mode != Options::Mode::List) return refused("--long goes with --list\n");
    if (i == args.size()) {
        // Nothing to work on: the usage text, and a failure when options came.
        options.request = Options::Request::Usage;
        options.exitCode = args.empty() ? 0 : 1;
        return options;
    }
    options.archiveName = args[i++];
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" is dropped: after "-- a", another "--" is a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && !arg.empty() && arg[0] == '-') {
            const std::string shown = escapedArgument(arg);
            return refused(shown + ": options come before the archive name (a file of that name is ./" + shown + ")\n");
        }
        options.fileNames.push_back(arg);
    }
    if (options.mode == Options::Mode::Test && !options.fileNames.empty())
        return refused("--test checks every entry of the archive: name no files after it\n");
    return options;
}

}  // namespace korvo

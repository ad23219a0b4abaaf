#include "cli/NameInput.hpp"

#include <cstdio>
#include <optional>

#include "archive/ReadLine.hpp"
#include "platform/File.hpp"

namespace korvo {

std::vector<std::string> readNamesFromInput() {
    std::printf("Enter names of files to compress, followed by blank line\n");
    std::fflush(stdout);
    std::vector<std::string> names;
    File input = File::standardInput();
    while (std::optional<std::string> line = readLine(input)) {
        if (line->empty()) break;
        names.push_back(*line);
    }
    return names;
}

}  // namespace korvo

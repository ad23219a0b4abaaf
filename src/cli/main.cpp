// korvo: command-line archiver that compresses by bitwise context mixing.
#include <string>
#include <vector>

#include "cli/Program.hpp"
#include "cli/StandardOutput.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = korvo::runKorvo(arguments);
    return korvo::closeStandardOutput() ? code : 1;
}

// korvo: command-line archiver that compresses by bitwise context mixing.
#include <string>
#include <vector>

#include "cli/Program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return korvo::runKorvo(arguments);
}

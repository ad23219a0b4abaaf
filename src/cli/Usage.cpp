#include "cli/Usage.hpp"

#include <cstdio>

#include "cli/Options.hpp"

#ifndef KORVO_VERSION
#define KORVO_VERSION "0.1.0"
#endif

namespace korvo {

void printUsage() {
    std::printf(
        "korvo " KORVO_VERSION " archiver, compression by context mixing\n"
        "Copyright (C) 2026 the korvo developers. Free software under the MIT licence.\n"
        "\nTo compress:\n  korvo -level archive files... (archive will be created)\nor (Windows):\n"
        "  dir/b | korvo archive  (file names read from input)\n\nlevel: -0 = store, -1 -2 -3 = faster "
        "(uses 21, 28, 42 MB)\n-4 -5 -6 -7 -8 = smaller (uses 120, 225, 450, 900, 1800 MB)\nlevel -%c is "
        "default\n\nTo extract or compare:\n  korvo archive  (extracts to stored names)\n\nTo view contents: "
        "more < archive\n\n",
        kDefaultLevel);
}

}  // namespace korvo

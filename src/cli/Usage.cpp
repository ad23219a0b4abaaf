#include "cli/Usage.hpp"

#include <cstdio>

#include "cli/Options.hpp"

#ifndef KORVO_VERSION
#define KORVO_VERSION "0.1.0"
#endif

namespace korvo {

// The memory of each level is what the models book with every one of them
// created (x86, image and JPEG models included), in MiB; extraction books
// the same. tests/model/LevelMemoryTest checks the figures of -4 and above.
void printUsage() {
    std::printf(
        "korvo " KORVO_VERSION " archiver, compression by context mixing\n"
        "Copyright (C) 2026 the korvo developers. Free software under the MIT licence.\n"
        "\nTo compress:\n  korvo -level archive files... (archive will be created)\nor:\n"
        "  find dir -type f | korvo archive  (file names read from input)\n\nlevel: -0 = store, -1 -2 -3 = faster "
        "(uses 27, 33, 46 MiB)\n-4 -5 -6 -7 -8 -9 = smaller (uses 119, 217, 413, 805, 1589, 3157 MiB)\nlevel -%c is "
        "default\n\nTo extract or compare:\n  korvo archive  (extracts to stored names)\n\nTo view contents: "
        "korvo --list archive  or  more < archive\n\n"
        "Options come before the archive name, in any order; -- ends them:\n"
        "  --list           list the stored files and their sizes, decode nothing\n"
        "  --test           decode every stored file and write nothing\n"
        "  --quiet          print errors only\n"
        "  --directory DIR  extract or compare below DIR\n"
        "  --help           this text\n"
        "  --version        the version\n\n",
        kDefaultLevel);
}

}  // namespace korvo

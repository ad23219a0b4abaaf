/*
 * Prints the help text in one printf call, filling in the version, the memory figures of levels 1
 * to 9 and the default level.
 */
#include "cli/Usage.hpp"

#include <cstdio>

#include "cli/Options.hpp"
#include "korvo.h"
#include "model/LevelTable.hpp"

namespace korvo {

namespace {

// The memory a level books with every model created (x86, image and JPEG
// models included), in MiB, rounded: the level table's figure, which
// extraction books too.
long mebibytes(int level) { return static_cast<long>(bookedMebibytes(level)); }

}  // namespace

void printUsage() {
    // The arguments follow the order of the conversions in the text: one %s for the version, nine
    // %ld for levels 1 to 9 (three on the faster line, six on the smaller one), then %c for the
    // default level. Adding or moving a figure in the text means changing the argument list in
    // step. %c needs kDefaultLevel to be a character code, since a plain number 5 would print a
    // control character instead of the digit. A literal percent sign in the text has to be
    // doubled.
    std::printf(
        "%s archiver, compression by context mixing\n"
        "Copyright (C) 2026 the korvo developers. Free software under the MIT licence.\n"
        "\nTo compress:\n  korvo -level archive files... (archive will be created)\nor:\n"
        "  find dir -type f | korvo archive  (file names read from input)\n\nlevel: -0 = store without compressing "
        "(programs and text still transformed)\n-1 -2 -3 = faster (uses %ld, %ld, %ld MiB)\n"
        "-4 -5 -6 -7 -8 -9 = smaller (uses %ld, %ld, %ld, %ld, %ld, %ld MiB)\nlevel -%c is "
        "default\n\nTo extract or compare:\n  korvo archive  (extracts to stored names)\n"
        "  korvo archive members...  (only those, and what is below them)\n\nTo view contents: "
        "korvo --list archive [members...]  or  more < archive\n\n"
        "Options come before the archive name, in any order; -- ends them:\n"
        "  --list           list the stored files and their sizes, decode nothing\n"
        "  --long           with --list: a table, then files, bytes, ratio and level\n"
        "  --test           decode every stored file and write nothing\n"
        "  --quiet          print errors only (and what --list lists)\n"
        "  --directory DIR  extract or compare below DIR; creating, read the names below DIR\n"
        "  --exclude PAT    creating, leave out what matches the shell pattern PAT (repeatable)\n"
        "  --null           creating, names on standard input end with NUL bytes\n"
        "  -h, --help       this text\n"
        "  -V, --version    the version\n\n",
        korvo_version_string(), mebibytes(1), mebibytes(2), mebibytes(3), mebibytes(4), mebibytes(5), mebibytes(6), mebibytes(7),
        mebibytes(8), mebibytes(9), kDefaultLevel);
}

}  // namespace korvo

/*
 * Turns each event from the filters and the image detection into a fixed text. All of them go to
 * standard output except system errors, which are handed to reportSystemError and so reach
 * standard error. The methods keep no state, so the order of the texts is the order of the calls.
 */
#include "cli/ConsoleReporter.hpp"

#include <cstdio>

#include "archive/SystemError.hpp"
#include "platform/File.hpp"

namespace korvo {

void ConsoleReporter::corruptStream(CorruptPart part) {
    std::printf(part == CorruptPart::LineBreakTail ? "File is corrupted! (RangeCoder)\n" : "File is corrupted!\n");
}

void ConsoleReporter::codewordNotEnded() { std::printf("error\n"); }

void ConsoleReporter::dictionaryNotOpened(const std::string& path) {
    std::printf("Can't open dictionary %s\n", path.c_str());
}

void ConsoleReporter::charsetLinesDiffer(const std::string& path, int pair) {
    if (pair == 0) {
        std::printf("Bad the first charset in %s (the 2nd and the 3rd line length are different)\n", path.c_str());
    } else {
        std::printf("Bad the second charset in %s (the %dth and the %dth line length are different)\n", path.c_str(),
                    2 * pair + 2, 2 * pair + 3);
    }
}

// The positions within an entry become the run's progress in the archive
// layer, which shows it on a terminal only; nothing prints them here.
void ConsoleReporter::progress(std::int64_t) {}

void ConsoleReporter::systemError(const std::string& name, int error) { reportSystemError(name, error); }

void ConsoleReporter::transformDiffers(int type, std::int64_t position, int original, int decoded) {
    std::printf("filter %d failed at %d: %d -> %d, skipping\n", type, static_cast<int>(position), original, decoded);
}

void ConsoleReporter::transformMisread(int type, std::int64_t read, std::int64_t written) {
    std::printf("filter %d reads %d/%d bytes, skipping\n", type, static_cast<int>(read), static_cast<int>(written));
}

// The text ends in a space, not a line feed, so that later output continues the same line. The
// sample count is shown for TIFF only.
void ConsoleReporter::imageFound(ImageKind kind, int width, int height, int samples) {
    switch (kind) {
    case ImageKind::Bmp:
        std::printf("BMP %dx%d ", width, height);
        break;
    case ImageKind::Tiff:
        std::printf("TIFF %dx%dx%d ", width, height, samples);
        break;
    case ImageKind::Jpeg:
        std::printf("JPEG %dx%d ", width, height);
        break;
    }
}

}  // namespace korvo

/*
 * Cuts dictionary files into lines byte by byte. Skipping a line runs the same reader with a
 * throwaway string, so both ways leave the file at the same place.
 */
#include "textfilter/DictionaryLines.hpp"

namespace korvo {

bool readDictionaryLine(File& file, std::string& line, LineEnd end) {
    const int firstNonEnd = end == LineEnd::ControlByte ? 32 : 33;
    line.clear();
    for (;;) {
        const int c = file.getByte();
        if (c < 0) return false;
        if (c < firstNonEnd) {
            if (c == 13) file.getByte();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

void skipDictionaryLine(File& file) {
    std::string ignored;
    readDictionaryLine(file, ignored, LineEnd::ControlByte);
}

}  // namespace korvo

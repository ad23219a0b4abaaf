/*
 * Turns a marked archive into its bare form by cutting the record off its end and one byte out of
 * its first line.
 */
#include "support/BareArchive.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace korvo::testing {

std::size_t recordLength(const std::string& archive) {
    if (archive.size() < 4) return 0;
    std::uint32_t length = 0;
    // Least significant byte first: 2C 01 00 00 gives 0x2C + (1 << 8) = 300.
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t{static_cast<unsigned char>(archive[archive.size() - 4 + i])} << (8 * i);
    return length;
}

std::string bareArchive(const std::string& archive) {
    const std::string marked = "korvo -+";
    if (archive.compare(0, marked.size(), marked) != 0 || archive.size() < marked.size() + 4) return archive;
    const std::size_t length = recordLength(archive);
    // A length reaching into the marker cannot be a record's, so the archive stays whole.
    if (length > archive.size() - marked.size()) return archive;
    std::string bare = archive.substr(0, archive.size() - length);
    // Removes index 7, the '+', leaving "korvo -".
    bare.erase(marked.size() - 1, 1);
    return bare;
}

void makeBare(const std::filesystem::path& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bareArchive(bytes);
}

}  // namespace korvo::testing

// ImageFixtures: the images of the image model tests. Bitmaps and TIFF
// files are written here from a deterministic pixel pattern (smooth
// gradients plus a little noise, so neighbours predict each other); the
// JPEG files are read from tests/fixtures/images/ (made by
// make_fixtures.py there) or, for a camera photograph, from the public
// corpus when a corpus directory is given.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvo::testing {

using Bytes = std::vector<std::uint8_t>;

inline void putLe16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putLe32(Bytes& b, std::uint32_t v) {
    putLe16(b, v & 0xFFFFu);
    putLe16(b, v >> 16);
}
inline void putBe16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void putBe32(Bytes& b, std::uint32_t v) {
    putBe16(b, v >> 16);
    putBe16(b, v & 0xFFFFu);
}

// Sample c of pixel (x, y).
inline std::uint8_t pixelSample(int x, int y, int c, std::uint32_t seed) {
    std::uint32_t noise = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^
                          (static_cast<std::uint32_t>(c) * 83492791u) ^ seed;
    noise = (noise * 2654435761u) >> 29;  // 0..7
    return static_cast<std::uint8_t>((x * (2 + c) + y * (3 - c) + 50 * c + static_cast<int>(noise)) & 255);
}

// The fields of a bitmap's 54 header bytes that the bitmap model reads.
struct BitmapFields {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t dataOffset = 54;
    std::uint32_t infoSize = 40;
    std::uint32_t compression = 0;
};

inline Bytes bitmapHeader(const BitmapFields& f) {
    const std::uint32_t row = (static_cast<std::uint32_t>(f.width) * 3u + 3u) & ~3u;
    Bytes b{'B', 'M'};
    putLe32(b, f.dataOffset + row * static_cast<std::uint32_t>(f.height));
    putLe32(b, 0);
    putLe32(b, f.dataOffset);
    putLe32(b, f.infoSize);
    putLe32(b, static_cast<std::uint32_t>(f.width));
    putLe32(b, static_cast<std::uint32_t>(f.height));
    putLe16(b, 1);
    putLe16(b, 24);
    putLe32(b, f.compression);
    putLe32(b, row * static_cast<std::uint32_t>(f.height));
    putLe32(b, 2835);
    putLe32(b, 2835);
    putLe32(b, 0);
    putLe32(b, 0);
    return b;
}

// A 24-bit bitmap file, rows padded to four bytes as the format has them.
inline Bytes bitmapFile(int width, int height, std::uint32_t seed = 1) {
    Bytes b = bitmapHeader(BitmapFields{width, height});
    const int row = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) b.push_back(pixelSample(x, y, c, seed));
        for (int k = width * 3; k < row; ++k) b.push_back(0);
    }
    return b;
}

struct TiffOptions {
    int width = 40;
    int height = 30;
    int samples = 3;
    int compression = 1;
    bool bigEndian = false;
    bool samplesPerPixelLast = false;  // tag 277 as the last directory entry
    std::uint32_t firstDirectory = 8;
    bool pixels = true;  // false: the header and directory only
};

// An uncompressed TIFF file: header, one directory, then the pixels.
inline Bytes tiffFile(const TiffOptions& o, std::uint32_t seed = 2) {
    struct Entry {
        std::uint32_t tag, type, count, value;
    };
    const std::uint32_t samples = static_cast<std::uint32_t>(o.samples);
    std::vector<Entry> entries{{256, 3, 1, static_cast<std::uint32_t>(o.width)},
                               {257, 3, 1, static_cast<std::uint32_t>(o.height)},
                               {258, 3, 1, 8},
                               {259, 3, 1, static_cast<std::uint32_t>(o.compression)},
                               {262, 3, 1, samples == 3 ? 2u : 1u},
                               {273, 4, 1, 0},
                               {277, 3, 1, samples},
                               {278, 3, 1, static_cast<std::uint32_t>(o.height)},
                               {279, 4, 1, static_cast<std::uint32_t>(o.width) * static_cast<std::uint32_t>(o.height) * samples}};
    if (o.samplesPerPixelLast) {
        entries.erase(entries.begin() + 6);
        entries.push_back({277, 3, 1, samples});
    }
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t dataOffset = o.firstDirectory + 2 + 12 * count + 4;
    for (Entry& e : entries)
        if (e.tag == 273) e.value = dataOffset;

    auto put16 = [&](Bytes& b, std::uint32_t v) { o.bigEndian ? putBe16(b, v) : putLe16(b, v); };
    auto put32 = [&](Bytes& b, std::uint32_t v) { o.bigEndian ? putBe32(b, v) : putLe32(b, v); };
    Bytes b;
    if (o.bigEndian) {
        b = {'M', 'M', 0, 42};
    } else {
        b = {'I', 'I', 42, 0};
    }
    put32(b, o.firstDirectory);
    while (b.size() < o.firstDirectory) b.push_back(0);
    put16(b, count);
    for (const Entry& e : entries) {
        put16(b, e.tag);
        put16(b, e.type);
        put32(b, e.count);
        // A short value sits in the first two bytes of the value field.
        if (e.type == 3) {
            put16(b, e.value);
            put16(b, 0);
        } else {
            put32(b, e.value);
        }
    }
    put32(b, 0);
    if (!o.pixels) return b;
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            for (int c = 0; c < o.samples; ++c) b.push_back(pixelSample(x, y, c, seed));
    return b;
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes imageFixture(const std::string& name) {
    return readBytes(std::string(KORVO_SOURCE_DIR) + "/tests/fixtures/images/" + name);
}


// Text-like filler around embedded images.
inline Bytes filler(std::size_t n, std::uint32_t seed = 3) {
    static const char words[] = "the image lies inside a larger file of ordinary text; ";
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(words[(i + seed) % (sizeof words - 1)]));
    return b;
}

}  // namespace korvo::testing

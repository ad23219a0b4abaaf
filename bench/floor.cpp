// The floor: the per-bit work a level of korvo must do, written as tightly
// as we can, to say how far the real coder is from it. It codes a file bit
// by bit with the same number of context lookups (one 64-byte bucket of a
// hash table of the level's size at bits 0, 2 and 5, the same tables), the
// same bit-history states and StateMaps per context, six inputs per context
// and the same count of other inputs, seven weight sets selected from the
// same bank and a second layer, the four-stage APM chain and a binary
// arithmetic coder. Its models are crude (a context is a hash of the last
// few bytes), so it compresses worse; only its cost per bit is meant.
//
// Build: c++ -O2 -std=c++20 bench/floor.cpp -o floor (bench/floor does it)
// Run:   floor LEVEL FILE   prints bits coded, seconds, ns per bit, and the
//                           compressed size (so the work cannot be skipped)
#include <immintrin.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct MapSpec {
    std::uint32_t bytes;
    int contexts;
};

// The level's context maps (table bytes and contexts on a text or binary
// file, no image, x86 or JPEG data), and the mixer inputs outside them.
struct LevelSpec {
    std::vector<MapSpec> maps;
    int otherInputs;  // bias, match, JPEG slot, three run maps
};

LevelSpec levelSpec(int level) {
    const std::uint32_t m = std::uint32_t{65536} << level;
    if (level < 4) return {{{32 * m, 9}}, 7};
    return {{{32 * m, 9}, {4 * m, 8}, {m, 8}, {4 * m, 7}, {32 * m, 14}, {4 * m, 5}}, 7};
}

// A state machine with the same shape of work as the bit-history table:
// one byte of state, the next state read from a 256 x 2 table.
struct States {
    std::uint8_t next[256][2];
    std::uint8_t kind[256];
    States() {
        for (int s = 0; s < 256; ++s) {
            next[s][0] = static_cast<std::uint8_t>(s < 128 ? 2 * s + 1 : (s * 7) & 127);
            next[s][1] = static_cast<std::uint8_t>(s < 128 ? 2 * s + 2 : (s * 5) & 127);
            kind[s] = static_cast<std::uint8_t>(s & 3);
        }
    }
};
const States states;

std::int16_t logitTable[4096 + 2];
std::int16_t squashTable[4096];

void buildTables() {
    for (int p = 0; p < 4096; ++p) {
        const double x = (p + 0.5) / 4096.0;
        double l = std::log(x / (1 - x)) * 256;
        logitTable[p] = static_cast<std::int16_t>(l < -2047 ? -2047 : l > 2047 ? 2047 : l);
    }
    for (int i = 0; i < 4096; ++i) {
        const double v = 4096 / (1 + std::exp(-(i - 2048) / 256.0));
        squashTable[i] = static_cast<std::int16_t>(v > 4095 ? 4095 : v);
    }
}
inline int squash(int x) { return x < -2047 ? 0 : x > 2047 ? 4095 : squashTable[x + 2048]; }

// One context map: 64-byte buckets of seven 16-bit checksums, a recency
// byte and seven 7-byte slots; per context the slot, a StateMap of 256
// entries and the state it predicted from.
struct Map {
    std::vector<std::uint8_t> storage;
    std::uint8_t* table;
    std::uint32_t mask;
    int contexts;
    std::vector<std::uint32_t> hash, slot;
    std::vector<std::uint16_t> entries;
    std::vector<std::int32_t> predicted;

    Map(MapSpec spec)
        : storage(spec.bytes + 64), mask(spec.bytes / 64 - 1), contexts(spec.contexts), hash(spec.contexts),
          slot(spec.contexts), entries(std::size_t(spec.contexts) * 256 + 2, 32768), predicted(spec.contexts) {
        table = storage.data() + (64 - (reinterpret_cast<std::uintptr_t>(storage.data()) & 63));
        for (int i = 0; i < contexts; ++i) slot[i] = 15;
    }

    std::uint32_t lookup(std::uint32_t bucketNumber, std::uint16_t checksum) {
        const std::uint32_t start = (bucketNumber & mask) * 64;
        std::uint8_t* b = table + start;
        const __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const int hit = _mm_movemask_epi8(_mm_cmpeq_epi16(sums, _mm_set1_epi16(static_cast<short>(checksum)))) & 0x3FFF;
        if (hit) return start + 15 + 7 * (__builtin_ctz(static_cast<unsigned>(hit)) >> 1);
        int candidate = 0;
        for (int j = 1; j < 7; ++j)
            if (b[15 + 7 * j] < b[15 + 7 * candidate]) candidate = j;
        std::memcpy(b + 2 * candidate, &checksum, 2);
        std::memset(b + 15 + 7 * candidate, 0, 7);
        return start + 15 + 7 * candidate;
    }

    // Six inputs per context for this bit; y the bit just coded.
    void mix(int p, int c0, int y, std::int16_t* in) {
        const bool lookupBit = p == 0 || p == 2 || p == 5;
        for (int i = 0; i < contexts; ++i, in += 6) {
            std::uint8_t* sp = table + slot[i];
            *sp = states.next[*sp][y];
            if (lookupBit) {
                slot[i] = lookup(hash[i] + static_cast<std::uint32_t>(c0), static_cast<std::uint16_t>(hash[i] >> 16));
            } else {
                slot[i] += 1 + static_cast<std::uint32_t>(c0 & 1);
                if (p == 1 || p == 4) {
                    const std::uint32_t next = hash[i] + static_cast<std::uint32_t>(c0) * 2;
                    _mm_prefetch(reinterpret_cast<const char*>(table + (next & mask) * 64), _MM_HINT_T0);
                    _mm_prefetch(reinterpret_cast<const char*>(table + ((next + 1) & mask) * 64), _MM_HINT_T0);
                }
            }
            const int s = table[slot[i]];
            std::uint16_t* e = entries.data() + std::size_t(i) * 256;
            const int t = e[predicted[i]];
            e[predicted[i]] = static_cast<std::uint16_t>(t + (((y << 16) - t + 128) >> 8));
            predicted[i] = s;
            const int q = e[s] >> 4;
            const int st = logitTable[q] >> 2;
            const int q8 = q >> 4;
            const int k = states.kind[s];
            in[0] = static_cast<std::int16_t>(k == 3 ? 0 : (y ? 64 : -64));
            in[1] = static_cast<std::int16_t>(st);
            in[2] = static_cast<std::int16_t>(2 * q8 - 255);
            in[3] = static_cast<std::int16_t>(k == 1 ? st : k == 2 ? -st : 0);
            in[4] = static_cast<std::int16_t>(k == 1 ? q8 : k == 2 ? q8 - 255 : 0);
            in[5] = static_cast<std::int16_t>(k == 2 ? q8 : k == 1 ? q8 - 255 : 0);
        }
    }

    void setContexts(std::uint32_t history) {
        for (int i = 0; i < contexts; ++i) {
            const std::uint32_t order = static_cast<std::uint32_t>(i % 6 + 1);
            const std::uint32_t h = (history & (0xFFFFFFFFu >> (32 - 8 * (order > 4 ? 4 : order)))) * 0x9E3779B1u +
                                    static_cast<std::uint32_t>(i) * 0x85EBCA77u + (order > 4 ? order * 0xC2B2AE3Du : 0);
            hash[i] = (h << 16) | (h >> 16);
            _mm_prefetch(reinterpret_cast<const char*>(table + ((hash[i] + 1) & mask) * 64), _MM_HINT_T0);
        }
    }
};

constexpr int kSets = 7;
constexpr int kBankSets = 7440;

__attribute__((target("avx2"))) void dotProducts(const std::int16_t* x, std::int16_t* const* w, int n,
                                                 std::int32_t* out) {
    __m256i sum[kSets];
    for (int k = 0; k < kSets; ++k) sum[k] = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 16) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(x + i));
        for (int k = 0; k < kSets; ++k)
            sum[k] = _mm256_add_epi32(sum[k], _mm256_srai_epi32(_mm256_madd_epi16(v, _mm256_loadu_si256(
                                                                                       reinterpret_cast<const __m256i*>(w[k] + i))),
                                                                8));
    }
    for (int k = 0; k < kSets; ++k) {
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum[k]), _mm256_extracti128_si256(sum[k], 1));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
        s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
        out[k] = _mm_cvtsi128_si32(s);
    }
}

__attribute__((target("avx2"))) void train(const std::int16_t* x, std::int16_t* const* w, const int* err, int n) {
    const __m256i one = _mm256_set1_epi16(1);
    __m256i e[kSets];
    for (int k = 0; k < kSets; ++k) e[k] = _mm256_set1_epi16(static_cast<short>(err[k]));
    for (int i = 0; i < n; i += 16) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(x + i));
        const __m256i doubled = _mm256_adds_epi16(v, v);
        for (int k = 0; k < kSets; ++k) {
            __m256i* p = reinterpret_cast<__m256i*>(w[k] + i);
            const __m256i a = _mm256_srai_epi16(_mm256_adds_epi16(_mm256_mulhi_epi16(doubled, e[k]), one), 1);
            _mm256_storeu_si256(p, _mm256_adds_epi16(_mm256_loadu_si256(p), a));
        }
    }
}

struct Apm {
    std::vector<std::uint16_t> e;
    int index = 0;
    explicit Apm(int contexts) : e(std::size_t(contexts) * 33) {
        for (int c = 0; c < contexts; ++c)
            for (int j = 0; j < 33; ++j) e[std::size_t(c) * 33 + j] = static_cast<std::uint16_t>(squash((j - 16) * 128) * 16);
    }
    int refine(int p, int context, int y) {
        const int g = (y << 8) + y * 65534;
        e[index] = static_cast<std::uint16_t>(e[index] + ((g - e[index]) >> 8));
        e[index + 1] = static_cast<std::uint16_t>(e[index + 1] + ((g - e[index + 1]) >> 8));
        const int s = logitTable[p];
        index = ((s + 2048) >> 7) + context * 33;
        const int w = s & 127;
        return (e[index] * (128 - w) + e[index + 1] * w) >> 11;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor LEVEL FILE\n");
        return 1;
    }
    const int level = std::atoi(argv[1]);
    FILE* f = std::fopen(argv[2], "rb");
    if (!f || level < 1 || level > 9) {
        std::fprintf(stderr, "floor: cannot read %s or bad level\n", argv[2]);
        return 1;
    }
    if (!__builtin_cpu_supports("avx2")) {
        std::fprintf(stderr, "floor: the floor's mixer needs AVX2\n");
        return 1;
    }
    std::vector<std::uint8_t> data;
    for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    buildTables();

    const LevelSpec spec = levelSpec(level);
    std::vector<Map> maps;
    int contextInputs = 0;
    for (const MapSpec& m : spec.maps) {
        maps.emplace_back(m);
        contextInputs += 6 * m.contexts;
    }
    const int n = (contextInputs + spec.otherInputs + 15) & ~15;
    std::int16_t* inputs = static_cast<std::int16_t*>(std::aligned_alloc(32, std::size_t(n) * 2));
    std::memset(inputs, 0, std::size_t(n) * 2);
    std::vector<std::int16_t> bank(std::size_t(kBankSets) * n + 16, 128);
    std::int16_t second[16] = {};
    for (int k = 0; k < kSets; ++k) second[k] = 32767 / kSets;
    Apm apm0(256), apm1(65536), apm2(65536), apm3(65536);

    std::vector<std::uint8_t> out;
    std::uint32_t x1 = 0, x2 = 0xFFFFFFFFu;
    std::uint32_t history = 0;
    std::uint64_t bits = 0;
    int y = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint8_t byte : data) {
        for (Map& m : maps) m.setContexts(history);
        int c0 = 1;
        for (int p = 0; p < 8; ++p) {
            std::int16_t* in = inputs;
            for (Map& m : maps) {
                m.mix(p, c0, y, in);
                in += 6 * m.contexts;
            }
            for (int k = 0; k < spec.otherInputs; ++k) in[k] = static_cast<std::int16_t>(((history >> k) & 1) ? 256 : -256);
            // Seven weight sets chosen by small contexts of the partial byte
            // and the last bytes, in ranges of the bank as the coder's are.
            const int c1 = static_cast<int>(history & 0xFF);
            const int c2 = static_cast<int>((history >> 8) & 0xFF);
            const int chosen[kSets] = {c0,
                                       256 + c1 * 8 + (p < 2 ? c2 >> 6 : c0 >> (p - 2)),
                                       2304 + (c2 >> 3) + (c1 & 0xE0),
                                       2560 + (c1 >> 6) + 4 * c0,
                                       3584 + (c1 >> 5) + (c2 & 0xE0),
                                       3840 + (c1 >> 5) + 8 * (c2 >> 5) + 256 * (p < 5 ? p : 5),
                                       5376 + 256 * p + (((c0 << (8 - p)) + (c1 >> p)) & 0xFF)};
            std::int16_t* sets[kSets];
            for (int k = 0; k < kSets; ++k) sets[k] = bank.data() + std::size_t(chosen[k]) * n;
            std::int32_t dots[kSets];
            dotProducts(inputs, sets, n, dots);
            int firstOut[kSets];
            std::int32_t mixed = 0;
            for (int k = 0; k < kSets; ++k) {
                firstOut[k] = squash(dots[k] >> 13);
                mixed += logitTable[firstOut[k]] * second[k];
            }
            const int p0 = squash(mixed >> 16);
            const int order1 = static_cast<int>((history & 0xFF) << 8) | c0;
            const int q = (3 * apm0.refine(p0, c0, y) + p0) >> 2;
            const int a = (apm1.refine(q, order1, y) + apm2.refine(q, static_cast<int>((history * 0x2F0F1u) >> 16) ^ c0, y) +
                           apm3.refine(q, static_cast<int>((history * 0x9E3779B1u) >> 16) ^ c0, y) + q) >> 2;
            const int pr = a < 1 ? 1 : a > 4094 ? 4094 : a;
            // Code the bit.
            y = (byte >> (7 - p)) & 1;
            const std::uint32_t xmid = x1 + static_cast<std::uint32_t>((std::uint64_t{x2 - x1} * static_cast<std::uint32_t>(pr)) >> 12);
            if (y) x2 = xmid; else x1 = xmid + 1;
            while (((x1 ^ x2) & 0xFF000000u) == 0) {
                out.push_back(static_cast<std::uint8_t>(x2 >> 24));
                x1 <<= 8;
                x2 = (x2 << 8) | 255;
            }
            // Train.
            int err[kSets];
            for (int k = 0; k < kSets; ++k) err[k] = ((y << 12) - firstOut[k]) * 7;
            train(inputs, sets, err, n);
            const int e2 = ((y << 12) - p0) * 2;
            for (int k = 0; k < kSets; ++k)
                second[k] = static_cast<std::int16_t>(second[k] + ((logitTable[firstOut[k]] * e2) >> 16));
            c0 = (c0 << 1) | y;
            ++bits;
        }
        history = (history << 8) | byte;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("bits %llu seconds %.4f ns_per_bit %.1f bytes_out %zu\n", static_cast<unsigned long long>(bits), seconds,
                seconds * 1e9 / static_cast<double>(bits), out.size());
    std::free(inputs);
    return 0;
}

// Cross-checks of the context maps against plain restatements of their rules:
// a slow, pointer-based context map and run map written independently of the
// optimised ones, driven side by side over data that forces bucket
// replacement, pending updates, run records of every kind and the random
// cut-back of the highest bit-history states. Every mixer input and every
// return value must agree on every bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/LaggedRandom.hpp"
#include "model/Logistic.hpp"
#include "model/Mixer.hpp"
#include "model/RunContextMap.hpp"
#include "model/StateTable.hpp"

namespace korvo {
namespace {

// A bit-history probability restated: initial entries from the counts, rate 1/256.
class PlainStateMap {
public:
    // A count of zero multiplies the other by 128, so a history of one kind of bit starts near
    // certainty: counts 0 and 1 give 129 * 65536 / 130 = 65031. With both counts zero the entry is
    // 32768, an even chance.
    PlainStateMap() {
        for (int s = 0; s < 256; ++s) {
            int n0 = zeroCount(s), n1 = oneCount(s);
            if (n0 == 0) n1 *= 128;
            if (n1 == 0) n0 *= 128;
            t_[s] = static_cast<std::uint16_t>((n1 + 1) * 65536 / (n0 + n1 + 2));
        }
    }
    // Trains the entry the last predict() read, so it has to run before the next predict(). The
    // rounding keeps entries inside 16 bits: training with ones from below stops at 65409 and with
    // zeros from above at 128, where the shifted step becomes 0.
    void update(int y) {
        const int t = t_[cx_];
        t_[cx_] = static_cast<std::uint16_t>(t + (((y << 16) - t + 128) >> 8));
    }
    // Remembers the state for the next update() and returns a 12-bit probability of a one, 0 to
    // 4095.
    int predict(int s) {
        cx_ = s;
        return t_[s] >> 4;
    }

private:
    std::uint16_t t_[256];
    int cx_ = 0;
};

// Each 64-byte bucket holds seven 16-bit checksums (bytes 0-13), a recency byte (14) and seven
// slots of seven bytes (15-63). The slot found at a byte boundary keeps bit histories in bytes 0-2
// and the run count and byte value in bytes 3 and 4; the slots found at bits 2 and 5 use all seven
// bytes for histories.
class PlainContextMap {
public:
    // The table size must be 64 times a power of two, since find() masks the bucket number. All
    // contexts start on the first slot of bucket 0, so the first updates have somewhere to write.
    PlainContextMap(const CodingState& state, std::uint32_t bytes, int k)
        : s_(state), t_(bytes, 0), buckets_(bytes / 64), slot_(k), base_(k), run_(k), h_(k), sm_(k) {
        for (int i = 0; i < k; ++i) {
            slot_[i] = base_[i] = &t_[15];
            run_[i] = &t_[15 + 3];
        }
    }
    // Called at a byte boundary before mix(), at most k times per byte. The running index enters
    // the hash twice, so equal values given to different contexts lead to different places.
    void set(std::uint32_t h) {
        const auto i = static_cast<std::uint32_t>(n_);
        std::uint32_t v = h * 987654323u + i;
        v = (v << 16) | (v >> 16);
        h_[n_++] = v * 123456791u + i;
    }
    int mix(std::vector<int>& out) {
        const int y = s_.lastBit, c0 = s_.partialByte, p = s_.bitPosition;
        int seen = 0;
        for (int i = 0; i < n_; ++i) {
            // The bit just coded trains the history that was used to predict it, before the slot
            // moves on.
            if (slot_[i]) {
                int st = nextState(*slot_[i], y);
                // A draw is taken only for states from 204 up, so the random sequence advances at
                // exactly these updates. The shift falls from 31 at state 204 to 24 at state 255,
                // so a higher state needs more zero bits in the draw to escape the cut of 4.
                if (st >= 204 && (random_.next() << ((452 - st) >> 3)) != 0) st -= 4;
                *slot_[i] = static_cast<std::uint8_t>(st);
            }
            // A run count of 0 means no byte is on record for this context yet. Its histories from
            // bit 2 on are then not kept, and no further slots are taken for it.
            if (p > 1 && run_[i][0] == 0) {
                slot_[i] = nullptr;
            } else if (p == 1 || p == 3 || p == 6) {
                slot_[i] = base_[i] + 1 + (c0 & 1);
            } else if (p == 4 || p == 7) {
                slot_[i] = base_[i] + 3 + (c0 & 3);
            } else {
                std::uint8_t* found = find(h_[i] + static_cast<std::uint32_t>(c0), h_[i] >> 16);
                slot_[i] = base_[i] = found;
                if (p == 0) {
                    // Count 2 means one byte was seen, whose bits 2 to 7 were skipped above. They
                    // are written now as state 1 for a zero and 2 for a one. For 0x61, b is 353:
                    // the first lookup adds 5 and sets a[0] = 2, a[2] = 1, a[5] = 1; the second
                    // adds 44 and sets a[0] = 1, a[1] = 1, a[3] = 2. Both lookups can replace
                    // slots, so their order counts.
                    if (found[3] == 2) {
                        const int b = found[4] + 256;
                        std::uint8_t* a = find(h_[i] + static_cast<std::uint32_t>(b >> 6), h_[i] >> 16);
                        a[0] = static_cast<std::uint8_t>(1 + ((b >> 5) & 1));
                        a[1 + ((b >> 5) & 1)] = static_cast<std::uint8_t>(1 + ((b >> 4) & 1));
                        a[3 + ((b >> 4) & 3)] = static_cast<std::uint8_t>(1 + ((b >> 3) & 1));
                        a = find(h_[i] + static_cast<std::uint32_t>(b >> 3), h_[i] >> 16);
                        a[0] = static_cast<std::uint8_t>(1 + ((b >> 2) & 1));
                        a[1 + ((b >> 2) & 1)] = static_cast<std::uint8_t>(1 + ((b >> 1) & 1));
                        a[3 + ((b >> 1) & 3)] = static_cast<std::uint8_t>(1 + (b & 1));
                        found[6] = 0;
                    }
                    const int c1 = s_.byteBack(1);
                    // run_ still points at the previous context here, so the byte that followed it
                    // is booked there before the pointer moves. Counts go up by 2 and a change
                    // resets to 1, so even means a single value so far: a, a, b, b gives 2, 4, 1,
                    // 3.
                    std::uint8_t* r = run_[i];
                    if (r[0] == 0) {
                        r[0] = 2;
                        r[1] = static_cast<std::uint8_t>(c1);
                    } else if (r[1] != c1) {
                        r[0] = 1;
                        r[1] = static_cast<std::uint8_t>(c1);
                    } else if (r[0] < 254) {
                        r[0] = static_cast<std::uint8_t>(r[0] + 2);
                    }
                    run_[i] = found + 3;
                }
            }
            const int n = run_[i][0], v = run_[i][1];
            int runInput = 0;
            // The run predicts only while its byte agrees with the bits already known. With v =
            // 0x61 and p = 3, 353 >> 5 = 11 must equal c0; the next bit of v is 0, so the input is
            // negative.
            if (((v + 256) >> (8 - p)) == c0) {
                runInput = scaledLog2(n + 1) << (n % 2 == 0 ? 3 : 2);
                if (((v >> (7 - p)) & 1) == 0) runInput = -runInput;
            }
            out.push_back(runInput);
            const int st = slot_[i] ? *slot_[i] : 0;
            // The update belongs to the state of the previous bit, so it precedes predict(). It
            // also happens without a slot, where state 0 stands in.
            sm_[i].update(y);
            const int q = sm_[i].predict(st);
            const int l = logit(q) >> 2, q8 = q >> 4;
            const bool z0 = zeroCount(st) == 0, z1 = oneCount(st) == 0;
            out.push_back(l);
            out.push_back(2 * q8 - 255);
            out.push_back(z0 && !z1 ? l : (z1 && !z0 ? -l : 0));
            out.push_back((z0 ? q8 : 0) - (z1 ? 255 - q8 : 0));
            out.push_back((z1 ? q8 : 0) - (z0 ? 255 - q8 : 0));
            if (st > 0) ++seen;
        }
        if (p == 7) n_ = 0;
        return seen;
    }

private:
    // Looks for checksum q in bucket b and returns its slot, claiming a cleared one on a miss. The
    // recency byte holds the last used slot in its low half and the one before in its high half:
    // 0x21 becomes 0x14 after a hit on slot 4.
    std::uint8_t* find(std::uint32_t b, std::uint32_t q) {
        std::uint8_t* bucket = &t_[(b & (buckets_ - 1)) * 64];
        auto sum = [&](int j) { return bucket[2 * j] | (bucket[2 * j + 1] << 8); };
        std::uint8_t& recency = bucket[14];
        auto slot = [&](int j) { return bucket + 15 + 7 * j; };
        if (static_cast<std::uint32_t>(sum(recency & 15)) == q) return slot(recency & 15);
        int candidate = 0, lowest = 65535;
        for (int j = 0; j < 7; ++j) {
            if (static_cast<std::uint32_t>(sum(j)) == q) {
                recency = static_cast<std::uint8_t>(((recency << 4) | j) & 255);
                return slot(j);
            }
            // The two most recently used slots are not replaced. Among the rest the lowest first
            // state loses, and the earliest one on a tie.
            if (j == (recency & 15) || j == (recency >> 4)) continue;
            if (slot(j)[0] < lowest) {
                lowest = slot(j)[0];
                candidate = j;
            }
        }
        // The high half 15 matches no slot, so after a replacement only the new slot is shielded
        // from the next one.
        recency = static_cast<std::uint8_t>(0xF0 | candidate);
        bucket[2 * candidate] = static_cast<std::uint8_t>(q & 255);
        bucket[2 * candidate + 1] = static_cast<std::uint8_t>(q >> 8);
        std::memset(slot(candidate), 0, 7);
        return slot(candidate);
    }

    const CodingState& s_;
    std::vector<std::uint8_t> t_;
    std::uint32_t buckets_;
    // Pointers into t_, which stay valid because the table is never resized. A null slot_ entry
    // means no history is kept for the present bit.
    std::vector<std::uint8_t*> slot_, base_, run_;
    std::vector<std::uint32_t> h_;
    std::vector<PlainStateMap> sm_;
    int n_ = 0;
    LaggedRandom random_;
};

// Remembers for each context the last byte that followed it and how often in a row, in groups of
// eight elements ordered by latest use.
class PlainRunMap {
public:
    PlainRunMap(const CodingState& state, std::uint32_t bytes) : s_(state), e_(bytes / 4) { cur_ = find(0); }
    // Books the finished byte under the old context first, then moves to the new one; the count
    // stops at 255.
    void set(std::uint32_t h) {
        const int c1 = s_.byteBack(1);
        if (e_[cur_].count != 0 && e_[cur_].value == c1) {
            if (e_[cur_].count != 255) ++e_[cur_].count;
        } else {
            e_[cur_].count = 1;
            e_[cur_].value = static_cast<std::uint8_t>(c1);
        }
        cur_ = find(h);
    }
    int mix(std::vector<int>& out) {
        const int p = s_.bitPosition, v = e_[cur_].value;
        int x = 0;
        if (((v + 256) >> (8 - p)) == s_.partialByte) {
            x = scaledLog2(e_[cur_].count + 1) * 8;
            if (((v >> (7 - p)) & 1) == 0) x = -x;
        }
        out.push_back(x);
        return e_[cur_].count != 0 ? 1 : 0;
    }

private:
    // The result is always the front of the group, because the element found is moved there. The
    // element count must be a power of two of at least 8 for the mask to work.
    std::size_t find(std::uint32_t h) {
        const auto q = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
        const std::size_t g = (h * 8u) & (e_.size() - 1);
        int j = 0;
        while (j < 8) {
            // An empty element takes the checksum and so matches at once, which ends the search
            // before anything is replaced.
            if (e_[g + j].count == 0) e_[g + j].checksum = q;
            if (e_[g + j].checksum == q) break;
            ++j;
        }
        if (j == 0) return g;
        RunElement moved;
        if (j == 8) {
            moved = RunElement{q, 0, 0};
            // In a full group the last two compete and the smaller count is dropped, the last one
            // on a tie. With 6 chosen, element 7 stays where it is.
            j = e_[g + 7].count > e_[g + 6].count ? 6 : 7;
        } else {
            moved = e_[g + j];
        }
        for (int k = j; k > 0; --k) e_[g + k] = e_[g + k - 1];
        e_[g] = moved;
        return g;
    }

    const CodingState& s_;
    std::vector<RunElement> e_;
    std::size_t cur_;
};

// Text-like phrases, random bytes and long runs (which drive bit histories
// into the states that need a random draw).
std::vector<std::uint8_t> mixedData(std::size_t n) {
    // The fixed seed lets a failing bit number come up again on the next run.
    std::vector<std::uint8_t> d;
    std::uint32_t x = 12345;
    auto rnd = [&x] { return x = x * 1103515245u + 12345u, x >> 16; };
    const char* phrases[] = {"the quick brown fox ", "jumps over the lazy dog\n", "0123456789", "abcabcabd"};
    while (d.size() < n) {
        switch (rnd() % 4) {
            case 0:
                for (const char* c = phrases[rnd() % 4]; *c; ++c) d.push_back(static_cast<std::uint8_t>(*c));
                break;
            case 1:
                for (int k = static_cast<int>(rnd() % 40); k > 0; --k) d.push_back(static_cast<std::uint8_t>(rnd()));
                break;
            case 2:
                d.insert(d.end(), 50 + rnd() % 400, static_cast<std::uint8_t>(rnd() % 3 == 0 ? 0xFF : 0));
                break;
            default:
                for (int k = 0; k < 30; ++k) d.push_back(static_cast<std::uint8_t>(k % 3 == 0 ? rnd() & 7 : 'x'));
        }
    }
    d.resize(n);
    return d;
}

struct MapCase {
    const char* name;
    std::uint32_t bytes;  // table size: small ones force replacement everywhere
    int contexts;
};

class ContextMapAgainstPlainRules : public ::testing::TestWithParam<MapCase> {};

// For each bit the state advances first, new contexts are set if a byte has ended, and then both
// sides mix for the bit to come.
TEST_P(ContextMapAgainstPlainRules, EveryInputAndCountAgreesOnEveryBit) {
    const MapCase c = GetParam();
    CodingState state;
    state.level = 0;
    state.history.create(0);
    ContextMap map(state, c.bytes, c.contexts);
    RunContextMap runMap(state, 256);
    PlainContextMap plain(state, c.bytes, c.contexts);
    PlainRunMap plainRun(state, 256);
    Mixer mixer(512, 1, 1, 0);
    std::vector<int> expected;
    std::uint32_t order[8] = {};

    const std::vector<std::uint8_t> data = mixedData(30000);
    std::int64_t bit = 0;
    for (std::uint8_t byte : data) {
        for (int i = 7; i >= 0; --i, ++bit) {
            state.lastBit = (byte >> i) & 1;
            state.advance();
            if (state.bitPosition == 0) {
                // Runs downwards so that order[k - 1] still holds its value from before this byte.
                // The added 1 makes a zero byte change the hash too, and order[0] stays 0.
                for (int k = 7; k >= 1; --k) order[k] = order[k - 1] * 257u + static_cast<std::uint32_t>(state.byteBack(1)) + 1u;
                for (int k = 0; k < c.contexts; ++k) {
                    // Orders 0..4, then contexts that stay fixed for a while.
                    const std::uint32_t h = k < 5 ? order[k] : static_cast<std::uint32_t>(state.position / (7 * k)) + k;
                    map.setContext(h);
                    plain.set(h);
                }
                runMap.setContext(order[2]);
                plainRun.set(order[2]);
            }
            expected.clear();
            const int seen = plain.mix(expected);
            const int runSeen = plainRun.mix(expected);
            // The context map has to mix before the run map, since the expected inputs were
            // collected in that order.
            ASSERT_EQ(map.mix(mixer), seen) << "bit " << bit;
            ASSERT_EQ(runMap.mix(mixer), runSeen) << "bit " << bit;
            ASSERT_EQ(mixer.inputCount(), static_cast<int>(expected.size())) << "bit " << bit;
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(mixer.inputs()[k], expected[k]) << "bit " << bit << " input " << k;
            // The expected list restarts for each bit, so the mixer's inputs must be dropped as
            // well.
            mixer.discard();
        }
    }
}

// With one bucket, three contexts share seven slots while each may look up three or more per byte,
// so slots are replaced constantly. The last case has 4096 buckets.
INSTANTIATE_TEST_SUITE_P(Tables, ContextMapAgainstPlainRules,
                         ::testing::Values(MapCase{"SixteenBuckets", 1024, 7}, MapCase{"OneBucket", 64, 3},
                                           MapCase{"Roomy", 1 << 18, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo

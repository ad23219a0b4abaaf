// Plain restatements of the modelling rules, for cross-checks: slow,
// pointer-based, and written independently of the optimised classes they
// are compared with. Only the fixed tables (state
// table, logistic tables, generator) are shared.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "model/CodingState.hpp"
#include "model/HashCombine.hpp"
#include "model/Mixer.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/JpegModel.hpp"
#include "model/LaggedRandom.hpp"
#include "model/Logistic.hpp"
#include "model/RunContextMap.hpp"
#include "model/StateTable.hpp"

namespace korvo::plain {

// A bit-history probability restated: initial entries from the counts, rate 1/256.
class PlainStateMap {
public:
    // Entries are 16-bit probabilities of a one. When only one bit value has been seen, its count
    // is scaled by 128 to push the estimate close to certainty: counts 0 and 3 become 0 and 384,
    // giving 385 * 65536 / 386 = 65366. Two zero counts give 32768, one half.
    PlainStateMap() {
        for (int s = 0; s < 256; ++s) {
            int n0 = zeroCount(s), n1 = oneCount(s);
            if (n0 == 0) n1 *= 128;
            if (n1 == 0) n0 *= 128;
            t_[s] = static_cast<std::uint16_t>((n1 + 1) * 65536 / (n0 + n1 + 2));
        }
    }
    // Trains the entry chosen by the previous predict(), so it must run before the next one moves
    // cx_. The rounding keeps the entry in 16 bits: from 32768 a one adds 128, and once 65409 is
    // reached further ones add nothing.
    void update(int y) {
        const int t = t_[cx_];
        t_[cx_] = static_cast<std::uint16_t>(t + (((y << 16) - t + 128) >> 8));
    }
    // Remembers s for the next update() and reduces the 16-bit entry to 12 bits.
    int predict(int s) {
        cx_ = s;
        return t_[s] >> 4;
    }

private:
    std::uint16_t t_[256];
    int cx_ = 0;
};

// Hashed bit histories for up to k contexts. Each 64-byte bucket holds seven 16-bit checksums, a
// recency byte at offset 14 and seven 7-byte slots from offset 15. A slot serves a group of bits:
// byte 0 for the first, bytes 1-2 for the second, bytes 3-6 for the third. Call set() for each
// context at a byte boundary, then mix() once per bit.
class PlainContextMap {
public:
    // The bucket count, bytes / 64, must be a power of two because find() masks with it. The
    // pointers start at a real slot so that the first mix() has something to update, and they stay
    // valid only while t_ is neither resized nor copied.
    PlainContextMap(const CodingState& state, LaggedRandom& random, std::int64_t bytes, int k)
        : s_(state), random_(random), t_(static_cast<std::size_t>(bytes), 0), buckets_(static_cast<std::uint32_t>(bytes / 64)), slot_(k), base_(k), run_(k), h_(k), sm_(k) {
        for (int i = 0; i < k; ++i) {
            slot_[i] = base_[i] = &t_[15];
            run_[i] = &t_[15 + 3];
        }
    }
    // The call's index is mixed in twice, so equal hashes from different contexts land in
    // different places. Making more than k calls between resets of n_ would write past the arrays.
    void set(std::uint32_t h) {
        const auto i = static_cast<std::uint32_t>(n_);
        raw_[i] = h;
        std::uint32_t v = h * 987654323u + i;
        v = (v << 16) | (v >> 16);
        h_[n_++] = v * 123456791u + i;
    }
    // Appends six inputs per context and returns how many contexts have a nonzero state. Each turn
    // first trains the old slot with the last bit, then moves to the slot for the next bit. A new
    // bucket lookup happens at bits 0, 2 and 5; the other bits step within the slot already found.
    int mix(std::vector<int>& out) {
        const int y = s_.lastBit, c0 = s_.partialByte, p = s_.bitPosition;
        int seen = 0;
        for (int i = 0; i < n_; ++i) {
            if (slot_[i]) {
                int st = nextState(*slot_[i], y);
                // High states are randomly lowered by 4. State 204 shifts the random value by 31
                // and state 252 by 25, so higher states keep more low bits and drop more often. A
                // number is drawn only for states of 204 and up, and the generator is shared, so
                // the order of maps and contexts affects the results.
                if (st >= 204 && (random_.next() << ((452 - st) >> 3)) != 0) st -= 4;
                *slot_[i] = static_cast<std::uint8_t>(st);
            }
            // A zero run count means this context has not yet completed a byte. Its later bits
            // then get no slot, which saves table space until the context returns; a null slot
            // reads as state 0 below.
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
                    // Count 2 marks a context seen once, whose bits 2 to 7 were skipped on that
                    // visit. They are rebuilt from the remembered byte, writing 1 for a zero bit
                    // and 2 for a one. For 0x41, the slot at prefix 5 gets 1 in bytes 0, 1 and 3;
                    // the slot at prefix 40 gets 1 in bytes 0 and 1, and 2 in byte 3.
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
                    // run_ still points at the context of the byte just finished, so that byte is
                    // credited there before the pointer moves on. An even count means a single
                    // value since the slot was made (2, 4, 6...); a change of value restarts at 1
                    // and the count stays odd from then on. It stops at 254 or 255.
                    const int c1 = s_.byteBack(1);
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
            // The remembered byte predicts only while its leading bits agree with those coded so
            // far; the added 256 matches the leading one in c0. At bit 3, v = 0xA5 gives 421 >> 5
            // = 13, binary 1101. Even counts, with no change of value, get twice the weight, and
            // the sign is that of the predicted bit.
            if (((v + 256) >> (8 - p)) == c0) {
                runInput = scaledLog2(n + 1) << (n % 2 == 0 ? 3 : 2);
                if (((v >> (7 - p)) & 1) == 0) runInput = -runInput;
            }
            out.push_back(runInput);
            const int st = slot_[i] ? *slot_[i] : 0;
            // Training has to precede predict(), because the map still points at the entry used
            // for the previous bit.
            sm_[i].update(y);
            const int q = sm_[i].predict(st);
            const int l = logit(q) >> 2, q8 = q >> 4;
            // z0 and z1 flag a bit value that this history has not seen. The inputs below use them
            // to add confidence to one-sided histories; when both are set, the last two inputs
            // each equal 2 * q8 - 255.
            const bool z0 = zeroCount(st) == 0, z1 = oneCount(st) == 0;
            out.push_back(l);
            out.push_back(2 * q8 - 255);
            out.push_back(z0 && !z1 ? l : (z1 && !z0 ? -l : 0));
            out.push_back((z0 ? q8 : 0) - (z1 ? 255 - q8 : 0));
            out.push_back((z1 ? q8 : 0) - (z0 ? 255 - q8 : 0));
            if (st > 0) ++seen;
        }
        // Restarts the numbering after the last bit, so the next byte's set() calls begin at index
        // 0.
        if (p == 7) n_ = 0;
        return seen;
    }

private:
    // Finds or creates the slot with 16-bit checksum q in the bucket chosen by b. The recency byte
    // holds the latest slot index in its low nibble and the one before in its high nibble: 0x03
    // followed by a hit on slot 5 becomes 0x35.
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
            // The two most recently used slots are spared from replacement. Among the others, the
            // one with the lowest first state goes, and the earliest wins a tie.
            if (j == (recency & 15) || j == (recency >> 4)) continue;
            if (slot(j)[0] < lowest) {
                lowest = slot(j)[0];
                candidate = j;
            }
        }
        // High nibble 15 matches no slot, so after a replacement only the new slot is protected.
        // Its seven bytes are cleared, since they describe the evicted context.
        recency = static_cast<std::uint8_t>(0xF0 | candidate);
        bucket[2 * candidate] = static_cast<std::uint8_t>(q & 255);
        bucket[2 * candidate + 1] = static_cast<std::uint8_t>(q >> 8);
        std::memset(slot(candidate), 0, 7);
        return slot(candidate);
    }

    const CodingState& s_;
    LaggedRandom& random_;
    std::vector<std::uint8_t> t_;
    std::uint32_t buckets_;
    std::vector<std::uint8_t*> slot_, base_, run_;
    std::vector<std::uint32_t> h_;
    std::vector<PlainStateMap> sm_;
    int n_ = 0;
    // Sized from h_, so it has to be declared after it: members are initialised in declaration
    // order.
    std::vector<std::uint32_t> raw_ = std::vector<std::uint32_t>(h_.size());

public:
    // The hashes registered for the current byte, before finalisation.
    std::uint32_t registered(int i) const { return raw_[static_cast<std::size_t>(i)]; }
    std::uint32_t finalised(int i) const { return h_[static_cast<std::size_t>(i)]; }
};

// Remembers, for each context, the last byte that followed it and how many times in a row. set()
// is called at byte boundaries and mix() for each bit.
class PlainRunMap {
public:
    PlainRunMap(const CodingState& state, std::int64_t bytes) : s_(state), e_(static_cast<std::size_t>(bytes / 4)) { cur_ = find(0); }
    // The byte just finished belongs to the old context, so it is credited before find() runs;
    // find() may move or evict that element. A different byte restarts the count at 1, and the
    // count stops at 255.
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
    // Adds one input, positive if the remembered byte has a one next, and zero once its leading
    // bits disagree with the coded ones. The result is 1 when the context has been seen, otherwise
    // 0.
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
    // Searches a group of eight elements starting at a multiple of 8 and moves the match to the
    // front, so the returned index is always g. The number of elements must be a power of two. The
    // checksum folds the hash: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
    std::size_t find(std::uint32_t h) {
        const auto q = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
        const std::size_t g = (h * 8u) & (e_.size() - 1);
        int j = 0;
        while (j < 8) {
            // An element with count 0 is free: it takes on the checksum and so matches at once,
            // ending the search.
            if (e_[g + j].count == 0) e_[g + j].checksum = q;
            if (e_[g + j].checksum == q) break;
            ++j;
        }
        if (j == 0) return g;
        RunElement moved;
        if (j == 8) {
            moved = RunElement{q, 0, 0};
            // With no match, the less used of the last two elements is dropped, the last one on a
            // tie. Counts of 2 at index 6 and 9 at index 7 drop index 6 and leave index 7 in
            // place.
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


// The two-layer mixer restated with scalar arithmetic.
class PlainMixer {
public:
    // Inputs are rounded up to a multiple of 8, and there are m weight sets of that length. With
    // more than one selector, a second mixer blends their outputs; it has a single selector
    // itself, so the nesting stops there.
    PlainMixer(int n, int m, int s, int w)
        : n_((n + 7) / 8 * 8), x_(static_cast<std::size_t>(n_), 0),
          w_(static_cast<std::size_t>(n_) * static_cast<std::size_t>(m), static_cast<std::int16_t>(w)),
          sel_(static_cast<std::size_t>(s)), out_(static_cast<std::size_t>(s), 2048) {
        if (s > 1) next_ = std::make_unique<PlainMixer>(s, 1, 1, 32767);
    }
    void add(int x) { x_[static_cast<std::size_t>(nx_++)] = static_cast<std::int16_t>(x); }
    // Each call claims the next block of weight sets. After select(1, 8), select(c0, 256) picks
    // set 8 + c0. cx must stay below range, and the ranges must not add up to more than m.
    void select(int cx, int range) {
        sel_[static_cast<std::size_t>(ns_++)] = base_ + cx;
        base_ += range;
    }
    // Uses the inputs, selections and outputs left by the last predict(), then clears them, so it
    // must run before new inputs are added. Each chosen set learns from its own error. Input 256
    // with output 2048 and y = 1 gives err 14336, a = 512, b = 112 and d = 56.
    void train(int y) {
        for (int i = 0; i < ns_; ++i) {
            const int err = ((y << 12) - out_[static_cast<std::size_t>(i)]) * 7;
            std::int16_t* w = &w_[static_cast<std::size_t>(sel_[static_cast<std::size_t>(i)]) * n_];
            for (int k = 0; k < nx_; ++k) {
                const int a = sat(2 * x_[static_cast<std::size_t>(k)]);
                const int b = static_cast<int>(std::floor(static_cast<double>(a) * err / 65536.0));
                const int d = static_cast<int>(std::floor(sat(b + 1) / 2.0));
                w[k] = static_cast<std::int16_t>(sat(w[k] + d));
            }
        }
        ns_ = base_ = nx_ = 0;
    }
    // y is passed in because the second layer is trained here, just before its new inputs replace
    // the old ones. The zero padding also lets dot() read inputs in pairs.
    int predict(int y) {
        while (nx_ % 8 != 0) add(0);
        if (next_) {
            next_->train(y);
            for (int i = 0; i < ns_; ++i) {
                // dot() has already divided by 256, so the first layer scales by 2^13 in total and
                // the final layer by 2^16. Each output is kept for this set's own error in the
                // next train().
                out_[static_cast<std::size_t>(i)] = logistic(floorDiv(dot(sel_[static_cast<std::size_t>(i)]), 32));
                next_->add(logit(out_[static_cast<std::size_t>(i)]));
            }
            next_->select(0, 1);
            return next_->predict(y);
        }
        return out_[0] = logistic(floorDiv(dot(0), 256));
    }
    int inputCount() const { return nx_; }

private:
    static int sat(int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }
    // Rounds toward minus infinity, where C++ division rounds toward zero: -1 over 256 gives -1,
    // not 0.
    static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    std::int32_t dot(int set) const {
        const std::int16_t* w = &w_[static_cast<std::size_t>(set) * n_];
        std::int64_t total = 0;
        for (int k = 0; k < nx_; k += 2) {
            // Two products are summed before scaling, so rounding happens once per pair. The sum
            // exceeds 31 bits only when both inputs and both weights are -32768, giving exactly
            // 2^31.
            std::int64_t pair = std::int64_t{x_[static_cast<std::size_t>(k)]} * w[k] +
                                std::int64_t{x_[static_cast<std::size_t>(k) + 1]} * w[k + 1];
            if (pair > 0x7FFFFFFF) pair -= std::int64_t{1} << 32;  // the one wrapping case
            total += floorDiv(pair, 256);
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(total)));
    }

    std::size_t n_;
    std::vector<std::int16_t> x_, w_;
    std::vector<int> sel_, out_;
    int ns_ = 0, base_ = 0, nx_ = 0;
    std::unique_ptr<PlainMixer> next_;
};

// Refines a probability by context. Each context has 33 points spaced 128 apart on the logit
// scale, and the result is interpolated between the two points around the input.
class PlainApm {
public:
    explicit PlainApm(int n) : t_(static_cast<std::size_t>(n) * 33) {
        for (std::size_t k = 0; k < t_.size(); ++k) t_[k] = static_cast<std::uint16_t>(logistic((static_cast<int>(k % 33) - 16) * 128) * 16);
    }
    // First trains both points used by the previous call, so it has to be called for every bit
    // with the bit just coded. A one aims at 65790, which lets an entry climb to 65535 but not
    // beyond; a zero lets it fall to 0.
    int refine(int p, int cx, int y) {
        const int g = (y << 8) + y * 65534;
        for (std::size_t k : {index_, index_ + 1}) t_[k] = static_cast<std::uint16_t>(t_[k] + floorShift(g - t_[k]));
        const int s = logit(p);
        // With s = -300 the point is 1748 / 128 = 13 and w is 84, so point 13 weighs 44 and point
        // 14 weighs 84. The shift by 11 removes the 7 weight bits and takes 16 bits down to 12.
        index_ = static_cast<std::size_t>((s + 2048) / 128 + cx * 33);
        const int w = ((s % 128) + 128) % 128;
        return (t_[index_] * (128 - w) + t_[index_ + 1] * w) >> 11;
    }

private:
    static int floorShift(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
    std::vector<std::uint16_t> t_;
    std::size_t index_ = 0;
};

// History reads with an absolute position (any integer, masked).
inline int at(const CodingState& s, std::int64_t j) {
    // The mask needs a history size that is a power of two; position -1 then reads the last byte
    // of the buffer.
    return s.history.data()[static_cast<std::uint64_t>(j) & (s.history.size() - 1)];
}
inline int back(const CodingState& s, std::int64_t i) { return at(s, std::int64_t{s.position} - i); }

// Predicts from the latest earlier place where the recent bytes had the same hash, for as long as
// the bytes there keep agreeing with the data.
class PlainMatch {
public:
    explicit PlainMatch(const CodingState& s) : s_(s), m_(std::int64_t{65536} << s.level), t_(static_cast<std::size_t>(m_), 0) {}
    int mix(PlainMixer& mx) {
        const std::int64_t pos = s_.position;
        if (s_.bitPosition == 0) {
            // 7976 is 8 * 997 and m_ is a power of two, so each step pushes older bytes up by
            // three bits until they vanish. At level 4, m_ is 2^20 and the hash depends on the
            // last 7 bytes.
            hash_ = (hash_ * 7976 + static_cast<std::uint64_t>(back(s_, 1)) + 1) % static_cast<std::uint64_t>(m_);
            if (len_ > 0) {
                ++len_;
                ++ptr_;
            } else {
                ptr_ = t_[hash_];
                // Position 0 marks an empty entry, and a place as far back as the history size has
                // been overwritten. len_ then counts the equal bytes backwards from the latest
                // one, up to 2047.
                if (ptr_ != 0 && pos - ptr_ < s_.history.size() && at(s_, ptr_ - 1) == back(s_, 1)) {
                    while (len_ < 2047) {
                        ++len_;
                        if (at(s_, pos - len_ - 1) != at(s_, ptr_ - len_ - 1)) break;
                    }
                }
            }
            // Stored only after the lookup, which would otherwise find the current position
            // itself.
            t_[hash_] = pos;
            // Fixed for the whole byte: a miss partway clears len_ but not this value, so a caller
            // choosing a path by the returned length does not switch on that account within a
            // byte.
            reported_ = len_;
        }
        if (len_ > 2047) len_ = 2047;
        int sign = 0;
        if (len_ > 0) {
            const int b = at(s_, ptr_);
            // Comparing the previous byte catches a miss on its last bit, which the restarted
            // partial byte can no longer show.
            if (at(s_, pos - 1) == at(s_, ptr_ - 1) && ((b + 256) >> (8 - s_.bitPosition)) == s_.partialByte)
                sign = ((b >> (7 - s_.bitPosition)) & 1) ? 1 : -1;
            else
                len_ = 0;
        }
        // Both inputs are added even without a match, as zeros, so that later inputs keep their
        // positions in the mixer. The second grows with length up to 32 bytes, or 2048.
        mx.add(sign * scaledLog2(len_) * 4);
        mx.add(sign * std::min(len_, 32) * 64);
        return reported_;
    }

private:
    const CodingState& s_;
    std::int64_t m_;
    std::vector<std::int64_t> t_;
    std::uint64_t hash_ = 0;
    int len_ = 0;
    std::int64_t ptr_ = 0;
    int reported_ = 0;
};

inline std::uint32_t u32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }

// Contexts that skip some of the recent bytes: eight combinations in a_ and eight single bytes in
// b_. context() numbers them 0-7 and 8-15.
class PlainSparse {
public:
    std::uint32_t context(int i) const { return i < 8 ? a_.registered(i) : b_.registered(i - 8); }
    PlainSparse(const CodingState& s, LaggedRandom& r)
        : s_(s), a_(s, r, 4 * (std::int64_t{65536} << s.level), 8), b_(s, r, std::int64_t{65536} << s.level, 8) {}
    void mix(std::vector<int>& out) {
        if (s_.bitPosition == 0) {
            auto b = [&](int k) { return u32(back(s_, k)); };
            // The newest byte is lowest in L, so 0x00FF00FF keeps the bytes 1 and 3 back, and
            // 0xFF00FF00 those 2 and 4 back.
            const std::uint32_t L = b(1) | b(2) << 8 | b(3) << 16 | b(4) << 24;
            for (std::uint32_t h : {L & 0x00FF00FFu, L & 0xFF0000FFu, b(5) << 8 | b(1), b(6) << 8 | b(1), L & 0x00FFFF00u,
                                    L & 0xFF00FF00u, b(6) << 8 | b(3), b(8) << 8 | b(4)})
                a_.set(h);
            for (int k = 1; k <= 8; ++k) b_.set(b(k));
        }
        a_.mix(out);
        b_.mix(out);
    }

private:
    const CodingState& s_;
    PlainContextMap a_, b_;
};

// Guesses a fixed record length from bytes that recur at equal distances, then uses the column and
// the bytes one and two records back as contexts.
class PlainRecord {
public:
    std::uint32_t context(int i) const { return map_.registered(i); }
    PlainRecord(const CodingState& s, LaggedRandom& r)
        : s_(s), last_(4, std::vector<std::int64_t>(256, 0)), pair_(65536, 0), map_(s, r, 4 * (std::int64_t{65536} << s.level), 7) {}
    void mix(std::vector<int>& out) {
        if (s_.bitPosition == 0) {
            const int b = back(s_, 1);
            const int w = back(s_, 2) * 256 + b;
            const std::int64_t pos = s_.position;
            const std::int64_t d = pos - last_[0][b];
            // Needs four equal gaps in a row between occurrences of the same byte. Gaps of 15 or
            // less arise easily, so these also need the byte at 5 and 6 gaps back.
            if (d > 1 && d == last_[0][b] - last_[1][b] && d == last_[1][b] - last_[2][b] && d == last_[2][b] - last_[3][b] &&
                (d > 15 || (at(s_, pos - 5 * d - 1) == b && at(s_, pos - 6 * d - 1) == b))) {
                // Two candidate lengths compete, and a new distance replaces the one with fewer
                // hits, the first on a tie. From the start, a distance of 24 replaces 3 and
                // becomes the length at its 16th hit.
                if (d == c1_) ++h1_;
                else if (d == c2_) ++h2_;
                else if (h1_ > h2_) c2_ = d, h2_ = 1;
                else c1_ = d, h1_ = 1;
            }
            if (h1_ > 15 && len_ != c1_) len_ = c1_, h1_ = h2_ = 0;
            else if (h2_ > 15 && len_ != c2_) len_ = c2_, h1_ = h2_ = 0;
            // The length starts at 2 and is only ever replaced by 3, 4 or a distance above 1, so
            // the modulus is never by zero.
            const std::int64_t r = len_, k = pos % r;
            const std::uint64_t e = u32(pos - pair_[static_cast<std::size_t>(w)]);
            std::uint32_t t;
            // Long distances lose 8 or 16 low bits to keep the logarithm's argument below 65536,
            // and the offset makes up for it: 0x123456 is looked up as 0x1234 plus 128.
            if (e >= (1u << 24)) t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>(e >> 16)) + 256);
            else if (e >= (1u << 16)) t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>((e >> 8) & 0xFFFF)) + 128);
            else t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>(e)));
            const std::uint32_t ub = u32(b), ur = u32(r), uk = u32(k);
            map_.set(ub << 8 | u32(std::min<std::int64_t>(255, d)));
            map_.set(ub << 17 | u32(back(s_, 2)) << 9 | t >> 2);
            map_.set(ub << 8 | u32(back(s_, r)));
            map_.set((u32(back(s_, 2 * r)) << 8 | u32(back(s_, r))) << 10 | ur);
            map_.set((uk << 8 | u32(back(s_, r))) << 10 | ur);
            map_.set((uk << 8 | ub) << 10 | ur);
            map_.set(ur << 12 | uk);
            // Done after the contexts are built, because d and e measure from the earlier
            // occurrences. The loop runs downwards so that each position is copied before it is
            // overwritten.
            for (int j = 3; j > 0; --j) last_[j][b] = last_[j - 1][b];
            last_[0][b] = pos;
            pair_[static_cast<std::size_t>(w)] = pos;
        }
        map_.mix(out);
    }
    std::int64_t recordLength() const { return len_; }

private:
    const CodingState& s_;
    std::vector<std::vector<std::int64_t>> last_;
    std::vector<std::int64_t> pair_;
    PlainContextMap map_;
    std::int64_t len_ = 2, c1_ = 3, c2_ = 4;
    int h1_ = 0, h2_ = 0;
};

// Contexts from the current and earlier words, recent letters and the line above. Exactly 14 are
// set per byte whichever branches are taken, matching the map's size.
class PlainWord {
public:
    std::uint32_t context(int i) const { return map_.registered(i); }
    PlainWord(const CodingState& s, LaggedRandom& r) : s_(s), map_(s, r, 32 * (std::int64_t{65536} << s.level), 14) {}
    void mix(std::vector<int>& out) {
        if (s_.bitPosition == 0) {
            const std::uint32_t b = u32(back(s_, 1));
            std::uint32_t a = b;
            if (a >= 'A' && a <= 'Z') a += 32;
            // Letters, folded to lower case, and bytes from 128 up extend the current word.
            // letters_ runs on across words; 15952 is 16 * 997, so its low 16 bits depend on the
            // last 4 letters and its low 20 bits on the last 5.
            if ((a >= 'a' && a <= 'z') || a >= 128) {
                w_[0] = w_[0] * 1052 + a;
                letters_ = letters_ * 15952 + a;
            } else if (w_[0] != 0) {
                // The first byte outside a word ends it; further ones change nothing, since w_[0]
                // is then zero. The multipliers 3, 5, 7 and 11 make a word hash differently at
                // each age.
                const std::uint32_t old[5] = {w_[0], w_[1], w_[2], w_[3], w_[4]};
                w_[4] = old[3] * 11;
                w_[3] = old[2] * 7;
                w_[2] = old[1] * 5;
                w_[1] = old[0] * 3;
                w_[0] = 0;
            }
            if (a == 10) {
                prevNl_ = lastNl_;
                lastNl_ = s_.position - 1;
            }
            // The next byte lies at lastNl_ + column, so prevNl_ + column is the byte above it in
            // the previous line. Just after a newline the column is 1.
            const std::int64_t column = std::min<std::int64_t>(s_.position - lastNl_, 255);
            const std::uint32_t above = u32(at(s_, prevNl_ + column)), col = u32(column);
            const std::uint32_t h = w_[0] * 271 + b;
            const bool text = s_.segmentType == 4;
            const auto bb = [&](int k) { return u32(back(s_, k)); };
            map_.set(h);
            map_.set(w_[0]);
            map_.set(h + w_[1]);
            map_.set(w_[0] + 17 * w_[1]);
            map_.set(h + w_[1] + w_[2]);
            map_.set(letters_ & 0xFFFF);
            map_.set(letters_ & 0xFFFFF);
            map_.set(text ? h + w_[2] : bb(4) << 8 | bb(3));
            map_.set(text ? h + w_[3] : bb(5) << 16 | bb(3) << 8 | b);
            map_.set(text ? h + w_[4] : bb(6) << 16 | bb(4) << 8 | bb(2));
            // prevNl_ is -3 only until the first newline, when there is no line above to compare
            // with, so word pairs take those two contexts.
            const bool pairs = text && prevNl_ == -3;
            map_.set(pairs ? h + w_[1] + w_[3] : col << 8 | above);
            map_.set(pairs ? h + w_[2] + w_[3] : b << 8 | above);
            map_.set(col << 8 | b);
            map_.set(col);
        }
        map_.mix(out);
    }

private:
    const CodingState& s_;
    PlainContextMap map_;
    std::uint32_t w_[5] = {};
    std::uint32_t letters_ = 0;
    std::int64_t lastNl_ = -2, prevNl_ = -3;
};

// Uses what followed earlier occurrences of the latest byte, or byte pair, as context.
class PlainIndirect {
public:
    std::uint32_t context(int i) const { return map_.registered(i); }
    PlainIndirect(const CodingState& s, LaggedRandom& r)
        : s_(s), map_(s, r, 4 * (std::int64_t{65536} << s.level), 5), f1_(256, 0), f2_(65536, 0) {}
    void mix(std::vector<int>& out) {
        if (s_.bitPosition == 0) {
            const std::uint32_t b1 = u32(back(s_, 1)), b2 = u32(back(s_, 2)), b3 = u32(back(s_, 3));
            // The tables learn b1 as a follower of b2 before b1 is looked up, which matters when
            // both bytes are equal. f1_ keeps four followers per byte, of which t uses three; f2_
            // keeps two per pair.
            f1_[b2] = f1_[b2] << 8 | b1;
            f2_[b3 << 8 | b2] = static_cast<std::uint16_t>((f2_[b3 << 8 | b2] & 0xFF) << 8 | b1);
            const std::uint32_t t = b1 | f1_[b1] << 8;
            map_.set(t & 0xFFFF);
            map_.set(t & 0xFFFFFF);
            map_.set(t);
            const std::uint32_t u = b2 << 8 | b1 | std::uint32_t{f2_[b2 << 8 | b1]} << 16;
            map_.set(u & 0xFFFFFF);
            map_.set(u);
        }
        map_.mix(out);
    }

private:
    const CodingState& s_;
    PlainContextMap map_;
    std::vector<std::uint32_t> f1_;
    std::vector<std::uint16_t> f2_;
};

// Contexts for x86 code at twelve offsets, each combining a candidate opcode byte with the byte
// after it and two possible prefix bytes before it.
class PlainX86 {
public:
    std::uint32_t context(int i) const { return map_.finalised(i); }
    PlainX86(const CodingState& s, LaggedRandom& r) : s_(s), map_(s, r, 2 * (std::int64_t{65536} << s.level), 12) {}
    void mix(std::vector<int>& out) {
        if (s_.bitPosition == 0) {
            for (int i = 0; i < 12; ++i) {
                const int p2 = back(s_, i + 2), p3 = back(s_, i + 3);
                // Packs two bytes into four bits, two for each: 0x0F, 0x66 and 0x67 count as 1, 2
                // and 3, anything else as 0. p2 = 0x0F with p3 = 0x66 gives 1 + 8 = 9.
                const std::uint32_t prefix = (p2 == 0x0F) + 2u * (p2 == 0x66) + 3u * (p2 == 0x67) + 4u * (p3 == 0x0F) +
                                             8u * (p3 == 0x66) + 12u * (p3 == 0x67);
                // Mask 0xC7 keeps the mod and rm fields of a ModRM byte and drops the register
                // field. Offset 0 has no following byte yet.
                const std::uint32_t modrm = i > 0 ? u32(back(s_, i) & 0xC7) : 0;
                const std::uint32_t x = i > 4 ? u32(back(s_, 1)) : 0;
                map_.set(prefix | u32(back(s_, i + 1)) << 4 | modrm << 12 | x << 20);
            }
        }
        map_.mix(out);
    }

private:
    const CodingState& s_;
    PlainContextMap map_;
};

// Predicts pixels of a one-bit image with 216-byte rows from the current row and the three above.
class PlainBilevel {
public:
    explicit PlainBilevel(const CodingState& s) : s_(s), st_(66048, 0) {}
    void mix(std::vector<int>& out) {
        const int y = s_.lastBit;
        // Trains the states used for the previous bit, so it runs before cx_ is recomputed.
        for (int c : cx_) st_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(nextState(st_[static_cast<std::size_t>(c)], y));
        const int bit = 7 - s_.bitPosition;
        const auto px = [&](int k) { return u32((at(s_, std::int64_t{s_.position} - k) >> bit) & 1); };
        cur_ = cur_ * 2 + u32(y);
        // Distance 215 rather than 216 reads one byte to the right of the pixel above. The newest
        // bit of up1_ is therefore 8 pixels ahead, and bit 8 is the pixel directly above; the
        // other rows work the same way.
        up1_ = up1_ * 2 + px(215);
        up2_ = up2_ * 2 + px(431);
        up3_ = up3_ * 2 + px(647);
        // The three contexts use separate ranges of st_: 0-255, 256-511 and 512-66047. The first
        // takes bits 7 to 9 of up1_, the pixel above and its two neighbours, with bits 9 and 10 of
        // up2_ and the last three pixels.
        cx_[0] = static_cast<int>(((((up1_ >> 1) & 0x1C0) | (up2_ & 0x600)) >> 3) | (cur_ & 7));
        cx_[1] = 256 + static_cast<int>(((((((up1_ >> 2) & 0xF8) | (up2_ & 0x100)) >> 1) | (up3_ & 0x100)) >> 1) | (cur_ & 1));
        cx_[2] = 512 + static_cast<int>(((((up3_ & 0x7C0) << 3) ^ (up2_ & 0x1FC0)) << 2) ^ (up1_ & 0x3FFE) ^ (cur_ & 0x3F));
        for (int i = 0; i < 3; ++i) {
            sm_[i].update(y);
            out.push_back(logit(sm_[i].predict(st_[static_cast<std::size_t>(cx_[i])])));
        }
    }

private:
    const CodingState& s_;
    std::vector<std::uint8_t> st_;
    PlainStateMap sm_[3];
    std::uint32_t cur_ = 0, up1_ = 0, up2_ = 0, up3_ = 0;
    int cx_[3] = {};
};

// The predictor restated: orchestration, paths, selections and the APM chain.
// The JPEG and bitmap models are the real ones (their own rules are checked
// elsewhere), run on this predictor's own coding state through a scratch
// mixer whose inputs are copied over. `state` must be a separate coding
// state: this class advances it itself.
class PlainPredictor {
public:
    explicit PlainPredictor(CodingState& state) : s_(state) {}
    int p() const { return pr_; }
    // Streams whose bits took the long-repetition, JPEG and image-row paths.
    long long pathBits[3] = {};

    // The caller stores the coded bit in lastBit first. The coding state must advance before
    // orchestrate() runs, because every model reads it. Tables are created on the first call, so
    // the level has to be set by then.
    void update() {
        if (!mixer_) create();
        // Advance the coding state.
        s_.partialByte = s_.partialByte * 2 + s_.lastBit;
        if (s_.partialByte >= 256) {
            s_.history.at(static_cast<std::uint32_t>(s_.position)) = static_cast<std::uint8_t>(s_.partialByte & 255);
            s_.position += 1;
            s_.lastBytes = (s_.lastBytes << 8) + static_cast<std::uint32_t>(s_.partialByte - 256);
            s_.partialByte = 1;
        }
        s_.bitPosition = (s_.bitPosition + 1) & 7;
        const int p0 = orchestrate();
        const int c0 = s_.partialByte, c1 = back(s_, 1), c2 = back(s_, 2), c3 = back(s_, 3);
        const int y = s_.lastBit;
        // Each stage trains on y inside refine(), so all four run for every bit. The contexts go
        // from the partial byte alone to one, two and three earlier bytes, the last two hashed to
        // 16 bits; as c0 is below 256, the XOR keeps them below 65536.
        const int q = (3 * apm1_->refine(p0, c0, y) + p0) >> 2;
        const int a2 = apm2_->refine(q, c0 + 256 * c1, y);
        const int a3 = apm3_->refine(q, static_cast<int>(u32(c0) ^ (hashCombine(u32(c1), u32(c2)) & 0xFFFF)), y);
        const int a4 = apm4_->refine(q, static_cast<int>(u32(c0) ^ (hashCombine(u32(c1), u32(c2), u32(c3)) & 0xFFFF)), y);
        // Averages the three with weights 1, 2 and 1, rounding to nearest.
        pr_ = (a2 + a4 + 2 * a3 + 2) >> 2;
    }

private:
    void create() {
        const std::int64_t m = std::int64_t{65536} << s_.level;
        // Nine contexts: hash_[0] to hash_[6], hash_[8] and hash_[14]. The three run maps take
        // hash_[7], hash_[10] and hash_[12].
        order_ = std::make_unique<PlainContextMap>(s_, random_, 32 * m, 9);
        for (auto& r : runs_) r = std::make_unique<PlainRunMap>(s_, m);
        mixer_ = std::make_unique<PlainMixer>(512, 7440, 7, 128);
        apm1_ = std::make_unique<PlainApm>(256);
        apm2_ = std::make_unique<PlainApm>(65536);
        apm3_ = std::make_unique<PlainApm>(65536);
        apm4_ = std::make_unique<PlainApm>(65536);
        jpeg_ = std::make_unique<JpegModel>(s_);
        match_ = std::make_unique<PlainMatch>(s_);
        bitmap_ = std::make_unique<BitmapModel>(s_);
    }
    void take(std::vector<int>& v) {
        for (int x : v) mixer_->add(x);
        v.clear();
    }
    // Trains the mixer, collects inputs and returns the mixed probability. A long match, a JPEG or
    // an image row returns early with a few selectors and skips the remaining models.
    int orchestrate() {
        const int p = s_.bitPosition, c0 = s_.partialByte;
        const int c1 = back(s_, 1), c2 = back(s_, 2), c3 = back(s_, 3);
        const int y = s_.lastBit;
        PlainMixer& mx = *mixer_;
        if (p == 0) {
            // Tracks block headers. At -1 the latest byte is the stream type; four bytes later, at
            // -5, they form a big-endian length, which restarts the count so that -1 comes round
            // again at the next type byte. Type 2 has 8 added to its length.
            --countdown_;
            if (countdown_ == -1) {
                streamType_ = c1;
            } else if (countdown_ == -5) {
                std::int64_t n = std::int64_t{back(s_, 4)} * 16777216 + c3 * 65536 + c2 * 256 + c1;
                if (streamType_ == 2) n += 8;
                countdown_ = static_cast<std::int32_t>(u32(n));
            }
        }
        // Training comes first because it clears the inputs. The constant 256 then gives the mixer
        // a bias term.
        mx.train(y);
        mx.add(256);
        const int j = jpeg_->mix(scratch_);
        copyScratch();
        const int l = match_->mix(mx);
        const int w = bitmap_->mix(scratch_);
        copyScratch();
        if (l > 400) {
            ++pathBits[0];
            mx.select(0, 8);
            return mx.predict(y);
        }
        if (j != 0) {
            ++pathBits[1];
            mx.select(1, 8);
            mx.select(c0, 256);
            mx.select(c1, 256);
            return mx.predict(y);
        }
        if (w > 0) {
            ++pathBits[2];
            column_ = (column_ + 1) % 24;
            mx.select(2, 8);
            mx.select(column_, 24);
            // Sums the byte one row up and the one three back; at most 510 / 16 = 31, within the
            // range of 32.
            mx.select((back(s_, w) + c3) / 16, 32);
            mx.select(c0, 256);
            return mx.predict(y);
        }
        if (p == 0) {
            std::uint32_t old[16];
            // hash_[k] extends the old hash_[k - 1], so it covers k bytes and hash_[0] stays 0.
            // Without the copy, the ascending loop would read values already updated. A byte
            // boundary that returned early above leaves the hashes unchanged.
            std::copy(std::begin(hash_), std::end(hash_), old);
            for (int k = 1; k < 16; ++k) hash_[k] = old[k - 1] * 257 + u32(c1) + 1;
            for (int k = 0; k <= 6; ++k) order_->set(hash_[k]);
            runs_[0]->set(hash_[7]);
            order_->set(hash_[8]);
            runs_[1]->set(hash_[10]);
            runs_[2]->set(hash_[12]);
            order_->set(hash_[14]);
        }
        // The number of contexts with a history stands for the matched order and is capped at 7 to
        // fit three bits of the first selector.
        const int order = std::min(order_->mix(inputs_), 7);
        take(inputs_);
        for (auto& r : runs_) r->mix(inputs_);
        take(inputs_);
        if (s_.level >= 4) {
            if (!sparse_) {
                sparse_ = std::make_unique<PlainSparse>(s_, random_);
                record_ = std::make_unique<PlainRecord>(s_, random_);
                word_ = std::make_unique<PlainWord>(s_, random_);
                indirect_ = std::make_unique<PlainIndirect>(s_, random_);
            }
            sparse_->mix(inputs_);
            record_->mix(inputs_);
            word_->mix(inputs_);
            indirect_->mix(inputs_);
            // The optional models add their inputs last, so the inputs before them keep the same
            // weights whether or not they run.
            if (streamType_ == 2) {
                if (!x86_) x86_ = std::make_unique<PlainX86>(s_, random_);
                x86_->mix(inputs_);
            }
            if (s_.fileSize == 513216) {
                if (!bilevel_) bilevel_ = std::make_unique<PlainBilevel>(s_);
                bilevel_->mix(inputs_);
            }
            take(inputs_);
        }
        const std::uint32_t c4 = s_.lastBytes;
        // The parts add up to at most 7 + 56 + 64 + 128 = 255. Each selector below likewise has to
        // stay inside its stated range, or it would use the next block's weights.
        mx.select(order + 8 * static_cast<int>((c4 >> 5) & 7) + 64 * (c1 == c2) + 128 * (streamType_ == 2), 256);
        // From bit 2 on, the leading one and the top two coded bits give 4 to 7, while c2 / 64
        // gives 0 to 3 before that, so the two cases do not collide.
        mx.select(c1 * 8 + (p < 2 ? c2 / 64 : c0 >> (p - 2)), 2048);
        mx.select(c2 / 8 + (c1 & 0xE0), 256);
        mx.select(c1 / 64 + 4 * c0, 1024);
        mx.select(c1 / 32 + (c3 & 0xC0) + 8 * (c2 / 32), 256);
        // Puts the two highest known bits in bits 7 and 6: both from c3 at bit 0, the coded bit
        // and the top of c3 at bit 1, both from the current byte afterwards.
        const int t = p == 0 ? c3 : p == 1 ? c0 * 128 + c3 / 2 : c0 << (8 - p);
        mx.select((t & 0xC0) + c1 / 32 + 8 * (c2 / 32) + 256 * std::min(p, 5), 1536);
        // Fills the bits not yet coded with the top bits of c1. At p = 3 with c0 = 13 and c1 =
        // 0xF0, this is 0x1A0 + 0x1E, masked to 0xBE.
        mx.select(256 * p + (((c0 << (8 - p)) + (c1 >> p)) & 0xFF), 2048);
        return mx.predict(y);
    }
    // Discarding after the copy keeps one model's inputs from being added again with the next
    // model's.
    void copyScratch() {
        for (int k = 0; k < scratch_.inputCount(); ++k) mixer_->add(scratch_.inputs()[k]);
        scratch_.discard();
    }

    CodingState& s_;
    // Shared by all context maps, so the order in which they are mixed is part of the result.
    LaggedRandom random_;
    int pr_ = 2048;
    std::uint32_t hash_[16] = {};
    std::unique_ptr<PlainContextMap> order_;
    std::unique_ptr<PlainRunMap> runs_[3];
    std::unique_ptr<PlainMixer> mixer_;
    std::unique_ptr<PlainApm> apm1_, apm2_, apm3_, apm4_;
    std::unique_ptr<JpegModel> jpeg_;
    std::unique_ptr<PlainMatch> match_;
    std::unique_ptr<BitmapModel> bitmap_;
    std::unique_ptr<PlainSparse> sparse_;
    std::unique_ptr<PlainRecord> record_;
    std::unique_ptr<PlainWord> word_;
    std::unique_ptr<PlainIndirect> indirect_;
    std::unique_ptr<PlainX86> x86_;
    std::unique_ptr<PlainBilevel> bilevel_;
    // Built from s_.memory, so s_ must be declared before it.
    Mixer scratch_{s_.memory, 512, 1, 1, 0};
    std::vector<int> inputs_;
    std::int32_t countdown_ = 0;
    int streamType_ = 0;
    int column_ = 0;
};

}  // namespace korvo::plain

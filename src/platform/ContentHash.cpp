/*
 * Keeps a streaming XXH3 state behind a buffer of single bytes, which is drained before a larger
 * block or a digest, so that the hash follows the order of the calls.
 */
#include "platform/ContentHash.hpp"

#include <new>

#include <xxhash.h>

namespace korvo {

static_assert(XXH_VERSION_NUMBER >= 800, "the record's hash needs the fixed output of libxxhash 0.8 or later");

struct ContentHash::State {
    XXH3_state_t* xxh = nullptr;
};

std::uint64_t contentHash(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
    state_->xxh = XXH3_createState();
    // A throw here skips the destructor, but there is no XXH3 state to free yet.
    if (!state_->xxh) throw std::bad_alloc();
    XXH3_64bits_reset(state_->xxh);
}

ContentHash::~ContentHash() { XXH3_freeState(state_->xxh); }

void ContentHash::drain() {
    XXH3_64bits_update(state_->xxh, buffer_, used_);
    used_ = 0;
}

void ContentHash::update(const void* data, std::size_t size) {
    drain();
    XXH3_64bits_update(state_->xxh, data, size);
}

std::uint64_t ContentHash::digest() {
    drain();
    return XXH3_64bits_digest(state_->xxh);
}

}  // namespace korvo

// ModelArray: the zero-filled, optionally aligned container of every model
// table. It is created for one run's ModelMemory: it books its size in that
// run's account when created and releases it when destroyed (unless it
// stands in for part of a booked table), pages by that run's expected input
// and takes its block from that run's provider; an allocation failure throws
// OutOfMemory.
//
// An aligned array allocates the element bytes plus the alignment and starts
// at the first multiple of the alignment strictly above the block's start;
// the booked size is the element bytes plus the alignment (or the element
// bytes alone without alignment). A count of zero or less allocates nothing.
//
// Large tables are mapped directly from the kernel (zero pages, resident only
// once touched). Tables whose lookups land anywhere (hash tables, weight
// banks) ask for huge pages, which spare them most TLB misses, but only when
// the input is large enough to touch nearly every 4 KiB page of the table
// anyway: a huge page becomes resident whole at its first touch, and that
// first touch can stall while the kernel compacts memory, so on a small
// input huge pages cost memory and time for nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include <sys/mman.h>

#include "model/ModelMemory.hpp"

namespace korvo {

struct OutOfMemory : std::runtime_error {
    OutOfMemory() : std::runtime_error("Out of memory") {}
};

enum class Paging {
    Plain,              // 4 KiB pages
    HugeForLargeInput,  // huge pages when the expected input fills the table
};

// What a table holds when created: zeros, or nothing yet because its owner
// sets every element before reading any (tables whose rows all start alike,
// set up with repeatPrefix). Memory from the kernel or the allocator is
// zero-filled either way; an installed provider clears only the former.
enum class Contents {
    Zeros,
    SetByOwner,
};

// Whether an array books its bytes. A bucket pool does not: it holds, for a
// small input, the few buckets of a table that is booked whole, and the
// pages it makes resident are pages the table is spared.
enum class Booking {
    Booked,
    StandIn,
};

template <typename T>
class ModelArray {
    static_assert(std::is_trivially_copyable_v<T>, "model tables hold plain values");

public:
    ModelArray() = default;
    ModelArray(ModelMemory& memory, std::int64_t count, int alignment = 0, Paging paging = Paging::Plain,
               Contents contents = Contents::Zeros, Booking booking = Booking::Booked) {
        create(memory, count, alignment, paging, contents, booking);
    }
    ModelArray(const ModelArray&) = delete;
    ModelArray& operator=(const ModelArray&) = delete;
    ModelArray(ModelArray&& other) noexcept { take(other); }
    ModelArray& operator=(ModelArray&& other) noexcept {
        if (this != &other) {
            destroy();
            take(other);
        }
        return *this;
    }
    ~ModelArray() { destroy(); }

    void create(ModelMemory& memory, std::int64_t count, int alignment = 0, Paging paging = Paging::Plain,
                Contents contents = Contents::Zeros, Booking booking = Booking::Booked) {
        destroy();
        if (count <= 0) return;
        std::int64_t bytes = count * static_cast<std::int64_t>(sizeof(T));
        booked_ = bytes + alignment;
        if (booking == Booking::Booked) {
            account_ = &memory.account;
            account_->book(booked_);
        }
        if (memory.provider && booked_ >= memory.provider->smallestBytes) {
            provider_ = memory.provider;
            block_ = provider_->obtain(static_cast<std::size_t>(booked_), contents == Contents::Zeros);
            if (!block_) throw OutOfMemory();
        } else if (booked_ >= kMappedBytes) {
            void* mapped = ::mmap(nullptr, static_cast<std::size_t>(booked_), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) throw OutOfMemory();
            block_ = mapped;
            mapped_ = true;
            if (paging == Paging::HugeForLargeInput && memory.hugePagesPay(booked_)) adviseHugePages();
        } else {
            block_ = std::calloc(static_cast<std::size_t>(booked_), 1);
            if (!block_) throw OutOfMemory();
        }
        auto start = reinterpret_cast<std::uintptr_t>(block_);
        if (alignment > 0) start = (start + alignment) & ~static_cast<std::uintptr_t>(alignment - 1);
        data_ = reinterpret_cast<T*>(start);
        count_ = count;
    }

    // Repeats the first `length` elements over the whole array: the set-up of
    // tables whose rows all start alike, by block copies (doubling) instead
    // of element by element.
    void repeatPrefix(std::int64_t length) {
        if (length <= 0) return;
        for (std::int64_t done = length; done < count_;) {
            const std::int64_t step = done < count_ - done ? done : count_ - done;
            std::memcpy(data_ + done, data_, static_cast<std::size_t>(step) * sizeof(T));
            done += step;
        }
    }

    // Asks for huge pages for a table mapped from the kernel (not for one
    // from the allocator or a provider); what it holds does not change.
    void adviseHugePages() {
        if (mapped_) ::madvise(block_, static_cast<std::size_t>(booked_), MADV_HUGEPAGE);
    }

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::int64_t size() const { return count_; }
    std::int64_t bookedBytes() const { return account_ ? booked_ : 0; }
    // The block obtained from the allocator (the first element lies 1 to
    // alignment bytes above it in an aligned array).
    const void* block() const { return block_; }
    bool empty() const { return count_ == 0; }

private:
    void destroy() {
        if (block_) {
            if (provider_) {
                provider_->give(block_, static_cast<std::size_t>(booked_));
            } else if (mapped_) {
                ::munmap(block_, static_cast<std::size_t>(booked_));
            } else {
                std::free(block_);
            }
            if (account_) account_->release(booked_);
        }
        account_ = nullptr;
        mapped_ = false;
        provider_ = nullptr;
        block_ = nullptr;
        data_ = nullptr;
        count_ = 0;
        booked_ = 0;
    }
    void take(ModelArray& other) {
        block_ = other.block_;
        mapped_ = other.mapped_;
        provider_ = other.provider_;
        data_ = other.data_;
        count_ = other.count_;
        booked_ = other.booked_;
        account_ = other.account_;
        other.block_ = nullptr;
        other.mapped_ = false;
        other.provider_ = nullptr;
        other.data_ = nullptr;
        other.count_ = 0;
        other.booked_ = 0;
        other.account_ = nullptr;
    }

    static constexpr std::int64_t kMappedBytes = std::int64_t{2} << 20;

    void* block_ = nullptr;
    bool mapped_ = false;
    MemoryAccount* account_ = nullptr;  // where it is booked; none for a stand-in
    const TableMemory* provider_ = nullptr;
    T* data_ = nullptr;
    std::int64_t count_ = 0;
    std::int64_t booked_ = 0;  // bytes of the block
};

}  // namespace korvo

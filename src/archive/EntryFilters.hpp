// The one place where the archive meets the filters: the classification of a
// file (its transform and its place in the header) and the coding of one
// entry with the filter of its segment type. Each entry gets a fresh filter.
#pragma once

#include <cstdint>
#include <string>

#include "archive/EntryAction.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder;
struct CodingState;

// Told the position within the entry being coded every 16 KiB (a transformed
// entry counts its transformed bytes, so a position can pass the entry's
// size or start again from 0).
class EntryProgress {
public:
    virtual void position(std::int64_t position) = 0;

protected:
    ~EntryProgress() = default;
};

// While it lives, the positions the filters reach go to `progress` (none
// when it is null).
class ProgressScope {
public:
    explicit ProgressScope(EntryProgress* progress);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

// Classifies the named file (text detection included) for the ordering of a
// new archive and returns its sortKey.
std::int32_t orderKey(const std::string& name, CodingState& state);

// Classifies the file again and codes its type byte and bytes (transformed
// when the transform verifies) into the body.
void encodeEntry(const std::string& name, File& input, std::int32_t size, ArithmeticCoder& coder,
                 CodingState& state);

// Decodes the entry's type byte, then its `size` bytes with the procedure of
// `action` (Extract into `file`, Compare with `file`, Skip). False when the
// archive ended before the entry did.
bool decodeEntry(EntryAction action, File& file, std::int32_t size, ArithmeticCoder& coder, CodingState& state);

// Forgets a corrupt text stream of an earlier run in the same process.
void beginRun();
// True once a text stream of this run was found corrupt.
bool textStreamCorrupt();

}  // namespace korvo

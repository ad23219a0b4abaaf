// Why a decoded entry of an existing archive must not pass as its stored
// file: its filter's own stream did not decode cleanly, or the integrity
// record refuses its bytes. The words are those of the entry's outcome.
#pragma once

#include <cstdint>
#include <string>

#include "archive/IntegrityRecord.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

// Why a filter's own stream keeps its entry from being extracted; empty when
// it decoded cleanly.
std::string streamProblem(DecodeStatus status);

// Why the integrity record refuses an entry whose bytes hash to `hash`;
// empty when it holds them.
std::string checkProblem(const EntryCheck& check, std::uint64_t hash);

}  // namespace korvo

// The one place where the archive makes filters: the coding of one entry with
// the filter of its segment type. Each entry gets a fresh filter.
#pragma once

#include <cstdint>
#include <string>

#include "archive/EntryDispatch.hpp"
#include "archive/EntryProcedures.hpp"
#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class ArithmeticCoder;
class TextRun;

// Classifies the file again and codes its type byte and bytes (transformed
// when the transform verifies) into the body.
void compressNamedEntry(const std::string& name, File& input, std::int32_t size, ArithmeticCoder& coder,
                        const FilterContext& context, ArchiveReporter& report);

// Codes a raw entry of `size` bytes of 0xFF: the entry of a file that could
// no longer be read when its turn came.
void compressPadding(std::int32_t size, ArithmeticCoder& coder, const FilterContext& context,
                     ArchiveReporter& report);

// Decodes the entry's type byte, then its `size` bytes with the procedure of
// `action` (Extract into `file`, Compare with `file`, Skip), and tells how
// that ended, the filter's own stream included.
DecodeResult decodeEntry(EntryAction action, File& file, std::int32_t size, ArithmeticCoder& coder,
                         const FilterContext& context, ArchiveReporter& report);

}  // namespace korvo

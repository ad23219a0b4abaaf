// TextEncoder: writes one complete transformed stream (header, body,
// line-break tail) for the file detection has just chosen the options and
// dictionaries of, and back-patches its total length; starts over when the
// word encoder meets input that breaks the current options.
#pragma once

#include <cstdint>

#include "platform/File.hpp"
#include "textfilter/TextReporter.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

class TextEncoder {
public:
    TextEncoder(TextRun& run, TextReporter& report) : run_(run), report_(report) {}

    // Codes `inputSize` bytes of `input` into `output` from its current
    // position with the choices in run.detection. A dictionary that fails to
    // load leaves the stream unfinished (its length field 0), which no
    // decoder accepts.
    void encode(File& input, File& output, std::int32_t inputSize);

private:
    TextRun& run_;
    TextReporter& report_;
};

}  // namespace korvo

// ConsoleReporter: the command line's texts for what the engine reports, on
// the streams the program has always used.
#pragma once

#include "filters/FilterReporter.hpp"
#include "model/ImageNotice.hpp"

namespace korvo {

class ConsoleReporter : public FilterReporter, public ImageReporter {
public:
    void corruptStream(CorruptPart part) override;
    void codewordNotEnded() override;
    void dictionaryNotOpened(const std::string& path) override;
    void charsetLinesDiffer(const std::string& path, int pair) override;
    void progress(std::int64_t position) override;
    void systemError(const std::string& name, int error) override;
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override;
    void transformMisread(int type, std::int64_t read, std::int64_t written) override;
    void imageFound(ImageKind kind, int width, int height, int samples) override;
};

}  // namespace korvo

#include "archive/EntryProcedures.hpp"

#include "archive/ArchiveReporter.hpp"
#include "filters/FilterReporter.hpp"

namespace korvo {

DecodeResult extractEntry(Filter& filter, File& output, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        output.putByte(d & 255);
        reportProgress(filter.report, i);
    }
    return {};
}

DecodeResult compareEntry(Filter& filter, File& file, std::int32_t size, ArchiveReporter& report) {
    DecodeResult result;
    for (std::int32_t i = 0; i < size; ++i) {
        reportProgress(filter.report, i);
        const int a = result.difference.empty() ? file.getByte() : -1;
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        if (a != d && result.difference.empty()) {
            const EntryDifference difference{i, a, d};
            result.difference = differenceText(difference);
            report.entryDiffers(difference);
        }
    }
    if (!result.difference.empty()) return result;
    if (file.getByte() < 0) {
        report.entryIdentical();
    } else {
        result.difference = "file is longer";
        report.entryFileLonger();
    }
    return result;
}

DecodeResult skipEntry(Filter& filter, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        reportProgress(filter.report, i);
    }
    return {};
}

}  // namespace korvo

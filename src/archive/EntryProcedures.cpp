/*
 * Runs one entry's filter for its stored size and writes, compares or drops the bytes. Each loop
 * asks after every decoded byte whether the source ran out, and then stops with an incomplete
 * result. Otherwise the whole size is decoded, even when a difference is already known, because
 * the next entry continues in the same coder.
 */
#include "archive/EntryProcedures.hpp"

#include "archive/ArchiveReporter.hpp"
#include "filters/FilterReporter.hpp"
#include "platform/ContentHash.hpp"

namespace korvo {

DecodeResult extractEntry(Filter& filter, File& output, std::int32_t size, ContentHash* hash) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = filter.decode();
        // Tested before the byte is used, so a byte decoded past the end of the source reaches
        // neither the file nor the hash.
        if (filter.sourceExhausted()) return {false, {}, DecodeStatus::Ok, std::nullopt};
        output.putByte(d & 255);
        if (hash) hash->add(static_cast<std::uint8_t>(d & 255));
        reportProgress(filter.report, i);
    }
    return {};
}

DecodeResult compareEntry(Filter& filter, File& file, std::int32_t size, ArchiveReporter* report,
                          ContentHash* hash) {
    DecodeResult result;
    for (std::int32_t i = 0; i < size; ++i) {
        reportProgress(filter.report, i);
        // After the first difference the file is no longer read and -1 only fills the place;
        // decoding and hashing go on.
        const int a = result.difference.empty() ? file.getByte() : -1;
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}, DecodeStatus::Ok, std::nullopt};
        if (hash) hash->add(static_cast<std::uint8_t>(d & 255));
        if (a != d && result.difference.empty()) {
            const EntryDifference difference{i, a, d};
            result.difference = differenceText(difference);
            result.firstDifference = difference;
            if (report) report->entryDiffers(difference);
        }
    }
    if (!result.difference.empty()) return result;
    // All bytes matched, so one more read tells an identical file from a longer one.
    if (file.getByte() >= 0) result.difference = "file is longer";
    if (report) reportComparison(result, *report);
    return result;
}

void reportComparison(const DecodeResult& result, ArchiveReporter& report) {
    if (result.firstDifference) report.entryDiffers(*result.firstDifference);
    else if (result.difference.empty()) report.entryIdentical();
    else report.entryFileLonger();
}

DecodeResult skipEntry(Filter& filter, std::int32_t size, ContentHash* hash) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}, DecodeStatus::Ok, std::nullopt};
        if (hash) hash->add(static_cast<std::uint8_t>(d & 255));
        reportProgress(filter.report, i);
    }
    return {};
}

}  // namespace korvo

#include "filters/Filter.hpp"

#include <cstdio>

#include "coder/ArithmeticCoder.hpp"
#include "cli/ExitRequest.hpp"
#include "model/CodingState.hpp"

namespace korvo {

namespace {
ProgressListener* progressListener = nullptr;
}

void setProgressListener(ProgressListener* listener) { progressListener = listener; }

void progressCounter(std::int64_t i) {
    if (progressListener && i > 0 && (i & 0x3FFF) == 0) progressListener->progress(i);
}

int Filter::sourceByte() {
    ++bytesRead;
    if (tempFile) return tempFile->getByte();
    return coder->decompressByte();
}

bool Filter::sourceExhausted() const { return !tempFile && coder && coder->truncated(); }

void Filter::compressFile(File& input, std::int32_t size) {
    if (state.segmentType == 0) {
        coder->compressByte(0);
        for (std::int32_t i = 0; i < size; ++i) {
            progressCounter(i);
            coder->compressByte(input.getByte());
        }
        return;
    }

    File temp = File::temporary();
    if (!temp) {
        reportSystemError("tmpfile");
        throw ExitRequest{1};
    }
    tempFile = &temp;
    encode(input, size);
    const std::int64_t length = temp.tell();
    temp.rewind();
    input.rewind();

    bool accepted = true;
    for (std::int32_t i = 0; i < size; ++i) {
        const int b = input.getByte();
        const int d = decode();
        if (b != d) {
            std::printf("filter %d failed at %d: %d -> %d, skipping\n", state.segmentType, i, b, d);
            accepted = false;
            break;
        }
    }
    if (accepted && bytesRead != length) {
        std::printf("filter %d reads %d/%d bytes, skipping\n", state.segmentType, static_cast<int>(bytesRead),
                    static_cast<int>(length));
        accepted = false;
    }

    if (accepted) {
        temp.rewind();
        const int type = state.segmentType;
        const char* kind = type == 2 ? "x86" : (type == 4 ? "text" : "binary+text");
        std::printf("-> %d (%s) ", static_cast<int>(length), kind);
        state.segmentType = 0;
        coder->compressByte(type);
        state.segmentType = type;
        for (std::int64_t j = 0; j < length; ++j) {
            progressCounter(j);
            coder->compressByte(temp.getByte());
        }
    } else {
        input.rewind();
        state.segmentType = 0;
        coder->compressByte(0);
        for (std::int32_t j = 0; j < size; ++j) {
            progressCounter(j);
            coder->compressByte(input.getByte());
        }
    }
    tempFile = nullptr;
    temp.close();
}

bool Filter::extractFile(File& output, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = decode();
        if (sourceExhausted()) return false;
        output.putByte(d & 255);
        progressCounter(i);
    }
    std::printf("extracted  \n");
    return true;
}

bool Filter::compareFile(File& file, std::int32_t size) {
    bool differ = false;
    for (std::int32_t i = 0; i < size; ++i) {
        progressCounter(i);
        const int a = differ ? -1 : file.getByte();
        const int d = decode();
        if (sourceExhausted()) return false;
        if (a != d && !differ) {
            std::printf("differ at %d: file=%d archive=%d\n", i, a, d);
            differ = true;
        }
    }
    if (!differ) std::printf(file.getByte() < 0 ? "identical  \n" : "file is longer\n");
    return true;
}

bool Filter::skipFile(std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        decode();
        if (sourceExhausted()) return false;
        progressCounter(i);
    }
    std::printf("skipped    \n");
    return true;
}

}  // namespace korvo

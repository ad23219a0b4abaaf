// CodingHarness: drives the models over chosen bytes, for tests.
//
// ModelDriver feeds bits to one model exactly as the predictor calls it on
// its general path (state advanced, at bit 0 the model's contexts set, then
// the model mixes), so a test can
// inspect the model's contexts at every byte boundary. codeRoundTrip codes
// pieces of bytes through a body coder (the arithmetic coder and the full
// predictor) into a temporary file and decodes them again with a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "coder/BodyCoder.hpp"
#include "model/CodingState.hpp"
#include "model/Mixer.hpp"
#include "platform/File.hpp"

namespace korvo::testing {

template <typename Model>
class ModelDriver {
public:
    explicit ModelDriver(int level = 4) : mixer(state.memory, 512, 1, 1, 0) {
        state.level = level;
        state.history.create(level);
        model = std::make_unique<Model>(state);
    }

    // Codes one bit; returns the number of inputs the model added for the
    // next bit.
    int bit(int y) {
        state.lastBit = y;
        state.advance();
        if constexpr (requires { model->setContexts(); }) {
            if (state.bitPosition == 0) model->setContexts();
        }
        model->mix(mixer);
        const int added = mixer.inputCount();
        mixer.discard();
        return added;
    }
    int byte(int c) {
        int added = 0;
        for (int i = 7; i >= 0; --i) added = bit((c >> i) & 1);
        return added;
    }
    void bytes(std::string_view text) {
        for (char c : text) byte(static_cast<unsigned char>(c));
    }
    void bytes(const std::vector<std::uint8_t>& data) {
        for (std::uint8_t c : data) byte(c);
    }

    CodingState state;
    Mixer mixer;
    std::unique_ptr<Model> model;
};

// Bytes coded under one segment type and file size, as the driver sets them.
struct CodedPiece {
    std::vector<std::uint8_t> bytes;
    int segmentType = 0;
    std::int32_t fileSize = 0;
};

struct RoundTripResult {
    std::vector<std::uint8_t> decoded;  // every piece, back to back
    std::int64_t codedBytes = 0;        // size of the coded stream
    std::vector<std::uint8_t> coded;    // the coded stream
    int streamSegmentType = 0;          // the encoder's predictor at the end
};

// `poolBuckets`: the runs' forced bucket pools (0 for the usual choice).
inline RoundTripResult codeRoundTrip(int level, const std::vector<CodedPiece>& pieces, std::int64_t poolBuckets = 0) {
    RoundTripResult result;
    File coded = File::temporary();
    {
        ModelMemory memory;
        memory.forcedPoolBuckets = poolBuckets;
        BodyCoder encoder(BodyCoder::Mode::Compress, coded, level, 0, nullptr, &memory);
        for (const CodedPiece& piece : pieces) {
            encoder.setSegment(piece.segmentType, piece.fileSize);
            for (std::uint8_t c : piece.bytes) encoder.compressByte(c);
        }
        encoder.flush();
        result.streamSegmentType = encoder.predictor().streamSegmentType();
    }
    result.codedBytes = coded.tell();
    result.coded.resize(static_cast<std::size_t>(result.codedBytes));
    coded.rewind();
    coded.read(result.coded.data(), result.coded.size());
    coded.rewind();
    {
        ModelMemory memory;
        memory.forcedPoolBuckets = poolBuckets;
        BodyCoder decoder(BodyCoder::Mode::Decompress, coded, level, 0, nullptr, &memory);
        for (const CodedPiece& piece : pieces) {
            decoder.setSegment(piece.segmentType, piece.fileSize);
            for (std::size_t i = 0; i < piece.bytes.size(); ++i)
                result.decoded.push_back(static_cast<std::uint8_t>(decoder.decompressByte()));
        }
    }
    return result;
}

inline std::vector<std::uint8_t> concatenated(const std::vector<CodedPiece>& pieces) {
    std::vector<std::uint8_t> all;
    for (const CodedPiece& piece : pieces) all.insert(all.end(), piece.bytes.begin(), piece.bytes.end());
    return all;
}

}  // namespace korvo::testing

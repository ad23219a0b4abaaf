#include "model/LevelTable.hpp"

#include "model/ContextMap.hpp"
#include "model/ModelMemory.hpp"
#include "model/Predictor.hpp"
#include "model/image/BilevelModel.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/JpegModel.hpp"

namespace korvo {

namespace {

// A ContextMap of b bytes and k contexts: its buckets with their alignment,
// four per-context arrays of 4 bytes and a StateMap of 512 bytes each.
constexpr std::int64_t contextMap(std::int64_t bytes, int contexts) { return bytes + 64 + 16 * contexts + 512 * contexts; }

// A Mixer of n inputs, m weight sets and s selectors, with its second layer
// when s > 1.
constexpr std::int64_t mixer(int inputs, int sets, int selectors) {
    const std::int64_t width = (inputs + 7) & ~7;
    const std::int64_t own = (2 * width + 16) + (2 * width * sets + 16) + 4 * selectors + 4 * selectors;
    return selectors > 1 ? own + mixer(selectors, 1, 1) : own;
}

constexpr std::int64_t apm(int contexts) { return std::int64_t{contexts} * 66; }

}  // namespace

std::int64_t bookedBytes(int level) {
    const LevelSizes z = levelSizes(level);
    if (level == 0) return kFixedTableBytes + z.historyBytes;
    const std::int64_t predictor = contextMap(z.orderMapBytes, 9) + 3 * (z.runMapBytes + 64) +
                                   mixer(Predictor::mainMixerInputs(level), 7440, 7) + apm(256) + 3 * apm(65536);
    const std::int64_t match = 4 * z.matchEntries;
    const std::int64_t bitmap = 2 * (5 * 65536 + 131072) + contextMap(z.bitmapMapBytes, BitmapModel::kContexts);
    const std::int64_t jpegParser = 8 * 16 * 12 + 8 * 256 + 3 * 4 * 10 + 4 * 4 + 131072;
    const std::int64_t jpegPrediction = 9 * z.jpegSlots + 19 * 512 + mixer(32, 800, 4) + apm(1024) + apm(65536);
    std::int64_t total = kFixedTableBytes + z.historyBytes + predictor + match + bitmap + jpegParser + jpegPrediction;
    if (z.generalModels) {
        total += contextMap(z.sparseMapBytes[0], 8) + contextMap(z.sparseMapBytes[1], 8);
        total += 4 * 1024 + 262144 + contextMap(z.recordMapBytes, 7);
        total += contextMap(z.wordMapBytes, 14);
        total += contextMap(z.indirectMapBytes, 5) + 1024 + 131072;
        total += contextMap(z.x86MapBytes, 12);
        total += BilevelModel::kStates + 3 * 512;
    }
    return total;
}

std::int64_t bookedMebibytes(int level) { return (bookedBytes(level) + (1 << 19)) >> 20; }

}  // namespace korvo

/*
 * Adds up the bytes the tables take at a level by asking each model for its own figure, so a new
 * model table must be added to the sum here as well.
 */
#include "model/LevelTable.hpp"

#include "model/IndirectModel.hpp"
#include "model/MatchModel.hpp"
#include "model/ModelMemory.hpp"
#include "model/Predictor.hpp"
#include "model/RecordModel.hpp"
#include "model/SparseModel.hpp"
#include "model/WordModel.hpp"
#include "model/X86Model.hpp"
#include "model/image/BilevelModel.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/JpegModel.hpp"

namespace korvo {

std::int64_t bookedBytes(int level) {
    const LevelSizes z = levelSizes(level);
    if (level == 0) return kFixedTableBytes + z.historyBytes;
    std::int64_t total = kFixedTableBytes + z.historyBytes + Predictor::bookedBytes(level) +
                         MatchModel::bookedBytes(level) + BitmapModel::bookedBytes(level) + JpegModel::parserBytes() +
                         JpegModel::predictionBytes(level);
    // levelSizes() sets this from level 4 up; below that these six models add nothing to the
    // total.
    if (z.generalModels) {
        total += SparseModel::bookedBytes(level) + RecordModel::bookedBytes(level) + WordModel::bookedBytes(level) +
                 IndirectModel::bookedBytes(level) + X86Model::bookedBytes(level) + BilevelModel::bookedBytes(level);
    }
    return total;
}

// Half a MiB is added before the shift: 1572864 bytes give 2, one byte fewer gives 1.
std::int64_t bookedMebibytes(int level) { return (bookedBytes(level) + (1 << 19)) >> 20; }

}  // namespace korvo

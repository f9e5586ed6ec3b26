#pragma once
// Decoding an FCS file's DATA segment into the event matrix: the values of
// every event, byte-swapped as the file's byte order asks, integers cut to
// the bits their range needs, floats made finite, log channels made linear.
// A large segment is cut into runs of whole events decoded side by side on
// several threads, each reading its own run in blocks and writing its own
// events of every column, so the matrix is written once and the result is
// the same, bit for bit, however the segment is cut.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/EventMatrix.h"

namespace qv {

class ByteSource;

enum class FcsCoding { Float32, UInt16, UInt32 };

// How DATA stores its values and what becomes of them.
struct FcsDataLayout {
    FcsCoding Coding = FcsCoding::Float32;
    bool LittleEndian = false;
    size_t Begin = 0;  // offset of the first event in the source
    // Per parameter 1..P, at index p - 1: the bits an integer keeps, and the
    // channels per decade of a log parameter (0 for a linear one).
    std::vector<uint32_t> Masks;
    std::vector<int32_t> LogChannelsPerDecade;
};

// How the decode is cut: Runs contiguous runs of events (one thread each),
// each read in blocks of BlockEvents events. 0 leaves either to the size of
// the segment. Tests force small runs and blocks on small files.
struct FcsDecodeSplit {
    size_t Runs = 0;
    size_t BlockEvents = 0;
};

// The bits an integer of a parameter with the declared range may use.
uint32_t FcsIntegerMask(double declaredRange, FcsCoding coding);

// Decodes events 1..data.maxEvent() of columns 1..data.maxColumn() from
// `source`; row 0 and column 0 are left as they are. With `copy` (a matrix
// of the same size) each decoded block is copied there too while it is still
// in the cache, so the working copy is not a second pass over the whole
// matrix. With `channelColumns`, element p - 1 says whether log column p
// held whole channels only (always so for integers), 0 for linear columns.
// False when a read fails (the matrices then hold part of the data).
bool DecodeFcsData(ByteSource& source, const FcsDataLayout& layout, EventMatrix<float>& data,
                   FcsDecodeSplit split = {}, EventMatrix<float>* copy = nullptr,
                   std::vector<uint8_t>* channelColumns = nullptr);

}  // namespace qv

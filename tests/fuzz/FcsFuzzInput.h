#pragma once
// The FCS fuzz target's input: a few bytes that choose how the DATA decode
// is cut, then the file. Mutating those bytes sends any file through runs
// on several threads and blocks of any size, which the decode would
// otherwise choose only for DATA of two megabytes and more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/FcsDataDecode.h"

namespace qv::fuzz {

// Byte 0: the runs (threads), its low four bits, 0 leaving them to the
// reader; bytes 1 and 2: the events of a block, least significant byte
// first, 0 leaving them to the reader.
inline constexpr size_t FcsSplitBytes = 3;

inline FcsDecodeSplit FcsSplitOf(const uint8_t* bytes) {
    return {size_t{bytes[0]} & 0x0F, size_t{bytes[1]} | size_t{bytes[2]} << 8};
}

// The input that reads `file` cut as `split` says (runs below 16, blocks
// below 65536 events).
inline std::string FcsFuzzInput(FcsDecodeSplit split, std::string_view file) {
    std::string input;
    input.reserve(FcsSplitBytes + file.size());
    input += static_cast<char>(split.Runs & 0x0F);
    input += static_cast<char>(split.BlockEvents & 0xFF);
    input += static_cast<char>(split.BlockEvents >> 8 & 0xFF);
    input += file;
    return input;
}

}  // namespace qv::fuzz

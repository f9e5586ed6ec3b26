#pragma once
// Every way the reader takes DATA (data type, byte order, width, linear and
// log parameters, ranges that mask integers), as a table of small file
// shapes filled with given bytes. The decode tests cut these files every way
// they can; the fuzzer's seeds start from the same shapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/core/FcsTestWriter.h"

namespace qv::test {

struct FcsStorage {
    const char* what;
    const char* version;
    const char* cytometer;
    const char* type;
    const char* order;
    int bits;
    // $PnR and $PnE of each parameter.
    std::vector<std::pair<const char*, const char*>> params;
};

const std::vector<FcsStorage>& FcsStorages();

size_t FcsStorageEventBytes(const FcsStorage& s);

// A file of the storage holding `events` events of the given bytes (as many
// of them as the events take).
FcsTestFile FcsStorageFile(const FcsStorage& s, size_t events, const std::string& data);

// Random bytes: every bit pattern a value can take, NaNs, infinities,
// subnormals and flag bits above an integer's range among them.
std::string RandomBytes(size_t n, uint32_t seed);

}  // namespace qv::test

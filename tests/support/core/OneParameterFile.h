#pragma once
// A loaded file of one parameter with the given scale, whose events 1..n
// hold the given values (working and pristine alike): the smallest record
// that places values on an axis.
#include <cstdint>
#include <vector>

#include "core/FileRecord.h"

namespace qv::test {

inline FileRecord OneParameterFile(bool isLog, int32_t range, const std::vector<float>& values) {
    FileRecord f;
    f.Loaded = true;
    f.ParameterCount = 1;
    f.Parameters.resize(2);
    f.Parameters[1].IsLog = isLog;
    f.Parameters[1].Range = range;
    f.EventCount = static_cast<int32_t>(values.size());
    f.WorkingData.resize(f.EventCount, 1);
    for (size_t e = 0; e < values.size(); ++e) f.WorkingData(static_cast<int32_t>(e) + 1, 1) = values[e];
    f.PristineData = f.WorkingData;
    return f;
}

}  // namespace qv::test

#pragma once
// The data file of the benchmarks that open or hold a large file as a user
// has one: 1,000,000 events of 8 float parameters, FSC and SSC linear, six
// fluorescence channels on log axes, each spilling a few percent into the
// next through a SPILL matrix the reader applies.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "tests/support/core/FcsTestWriter.h"

namespace qv::bench {

inline constexpr int kSpillFileEvents = 1000000;
inline constexpr int kSpillFileParameters = 8;

// Writes the file to `path` and returns the path; `seed` varies the events.
inline std::string WriteMillionSpillFile(const std::string& path, unsigned seed = 11) {
    test::FcsTestFile file;
    file.ByteOrder = "1,2,3,4";
    file.param("FSC-H", "262144").param("SSC-H", "262144");
    for (int p = 1; p <= 6; ++p) {
        file.param("FL" + std::to_string(p) + "-H", "262144");
        file.Parameters.back().Display = "LOG";
    }
    file.Spill = "6,FL1-H,FL2-H,FL3-H,FL4-H,FL5-H,FL6-H";
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) file.Spill += i == j ? ",1" : j == i + 1 ? ",0.08" : j == i - 1 ? ",0.02" : ",0";
    std::mt19937 rng(seed);
    std::normal_distribution<float> scatter(60000.0f, 15000.0f);
    std::lognormal_distribution<float> fluorescence(6.0f, 1.6f);
    const auto events = static_cast<size_t>(kSpillFileEvents);
    std::vector<float> values(events * kSpillFileParameters);
    for (size_t e = 0; e < events; ++e)
        for (int p = 0; p < kSpillFileParameters; ++p)
            values[e * kSpillFileParameters + static_cast<size_t>(p)] = p < 2 ? scatter(rng) : fluorescence(rng);
    file.RawData.assign(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    file.RawEvents = kSpillFileEvents;
    test::WriteFcsTestFile(path, file);
    return path;
}

}  // namespace qv::bench

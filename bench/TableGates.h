#pragma once
// Gates put straight into the population table for the benchmarks that
// need populations to recompute, as the windows would have drawn them on
// FL1-H x FL2-H (parameters 3 and 4) of bench/MillionSpillFile.h: two
// polygons, a histogram marker and four definitions over them.
#include <initializer_list>
#include <utility>

#include "core/SharedState.h"

namespace qv::bench {

inline void SetPolygonGate(int slot, const char* name, std::initializer_list<std::pair<float, float>> corners) {
    PopulationRecord& p = g.PopulationTable[static_cast<size_t>(slot)];
    p.InUse = true;
    p.Name = name;
    p.Type = "Polygon";
    p.AxisX = 3;
    p.AxisY = 4;
    p.Created = 1;
    p.Corners = 0;
    for (const auto& [x, y] : corners) {
        ++p.Corners;
        p.CornerX[static_cast<size_t>(p.Corners)] = x;
        p.CornerY[static_cast<size_t>(p.Corners)] = y;
    }
}

// Slots 1 and 2 polygons, 3 a marker on FL1-H, and the first four
// definition slots.
inline void SetWorkspaceGates() {
    SetPolygonGate(1, "Poly-1", {{5000, 3000}, {8000, 3000}, {8000, 6000}, {5000, 6000}});
    SetPolygonGate(2, "Poly-2", {{2000, 2000}, {6000, 1000}, {7000, 5000}, {4000, 8000}, {1500, 6000}});
    PopulationRecord& marker = g.PopulationTable[3];
    marker.InUse = true;
    marker.Name = "Histo-3";
    marker.Type = "Histogram";
    marker.AxisX = 3;
    marker.Corners = 2;
    marker.CornerX[1] = 4500;
    marker.CornerX[2] = 7500;
    marker.CornerY[1] = marker.CornerY[2] = 5000;
    const char* definitions[] = {"Poly-1 and Poly-2", "Poly-1 or Poly-2", "not Poly-1",
                                 "(Poly-1 or Poly-2) and not Histo-3"};
    for (int d = 0; d < 4; ++d) {
        PopulationRecord& p = g.PopulationTable[static_cast<size_t>(g.MaxPopulations + 1 + d)];
        p.InUse = true;
        p.Name = definitions[d];
    }
}

}  // namespace qv::bench

#include "plots/dotplot/model/DotPlotPopulationCheck.h"

#include <cstdint>
#include <vector>

#include "core/PolygonTest.h"
#include "core/SharedState.h"

namespace qv {

GateBlockCheck DotPlotGateCheck(int slot) {
    const PopulationRecord& gate = g.PopulationTable[static_cast<size_t>(slot)];
    return {slot,
            {gate.AxisX, gate.AxisY},
            [polygon = GatePolygon(gate), ys = std::vector<double>(GateCheckBlock)](
                std::span<const double* const> positions, size_t n, uint8_t* inside) mutable {
                // Places are tested as computed, y measured from the top:
                // rounded to floats, an instrument's channel lying a hair from
                // a corner's level could land on the level and lose its side.
                for (size_t i = 0; i < n; ++i) ys[i] = GatePlotSpace - positions[1][i];
                PointsInPolygon(positions[0], ys.data(), n, polygon, inside);
            }};
}

void DotPlotCheckPopulation(int slot, DefinitionRecheck recheck) {
    if (!IsGateSlot(slot)) return;
    const GateBlockCheck check = DotPlotGateCheck(slot);
    WriteGatesMembership(std::span<const GateBlockCheck>(&check, 1));
    if (recheck == DefinitionRecheck::All) CheckAllDefinitions();
}

}  // namespace qv

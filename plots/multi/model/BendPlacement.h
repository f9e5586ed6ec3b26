#pragma once
// Where the bending plot puts each event: the root plus, for every existing
// axis in index order, that axis's vector scaled by the event's position on
// the axis's parameter (0 at the axis start, the whole axis at the
// parameter's Range). Pure functions over the file's flat columns.
//
// An axis moves an event across by its position on an axis as long as |dx|
// and down by its position on an axis as long as |dy|, each the place
// AxisScale gives at that length: for an instrument's log channels the
// channel's place rounded once, so that a gate edge at the same place has
// the channel on it. Where a position on an axis of length 1 times the
// length is that same double, the route places once at length 1 and
// multiplies (one scaling per axis instead of two): see BendAxisRoute.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/FileRecord.h"
#include "core/GateMembership.h"
#include "core/QuickAxisScaling.h"
#include "plots/multi/model/BendPlotState.h"

namespace qv {

struct BendPlacement {
    // Per event 0..EventCount, plot space, as placed (no float rounding
    // that could put a place on a gate's edge); events not placed stay at
    // (0, 0).
    std::vector<double> X, Y;
    // Per event: the sum over the axes of the length of its move along each
    // axis (filled only with distances asked for).
    std::vector<double> Distance;
    // Sum of the lengths of all existing axes (only with distances).
    double TotalAxisLength = 0;
};

// How the moves along an axis on a parameter are placed.
enum class BendAxisRoute : uint8_t {
    // Once on an axis of length 1, then times dx, dy and the axis length.
    // Plain values (linear and log axes) are placed so. A column of log
    // channels is placed so only where every place at length 1 is exact (a
    // whole number over c x Range with a power of two below: Range a power
    // of two and c its own channels per decade, as most instruments write),
    // so that times any whole length it is the double AxisScale gives at
    // that length.
    Unit,
    // The same, except for values at or below 1 (channel 0, placed where
    // every value up to 1 lies): the only place at length 1 that is not
    // exact, as for four decades of 256 channels on Range 10000. Their
    // moves are placed at the axis's own lengths once per draw.
    UnitAboveOne,
    // Every move at the axis's own |dx| and |dy| (two scalings per axis).
    OwnLengths,
};
BendAxisRoute BendAxisRouteFor(const ParameterInfo& parameter);

// One axis as a move: its parameter and its vector from its parent's end
// point (entry 0, at the origin, for a parent number outside the table).
struct BendAxisMove {
    int16_t parameter = 0;
    double dx = 0, dy = 0;
    double length = 0;
    // Filled by BendAxisMoveOn for the file placed.
    BendAxisRoute route = BendAxisRoute::Unit;
    double unitAtOne = 0;                         // place at length 1 of values at or below 1
    double atOneX = 0, atOneY = 0, atOneLength = 0;  // their moves (UnitAboveOne)
};
BendAxisMove BendAxisVector(const AxisTable& axes, int a);
// Axis `a` as a move over `file`'s parameter, with its route.
BendAxisMove BendAxisMoveOn(const FileRecord& file, const AxisTable& axes, int a);
// The sum of the lengths of every existing axis.
double BendTotalAxisLength(const AxisTable& axes);

// Sampled events per block: the per-axis positions of one block stay in the
// cache while they are added up.
inline constexpr size_t BendPlacementBlock = 4096;

// Visits events 1, 1 + step, ... (up to the events the file holds) in
// blocks: visit(firstEvent, count, px, py, distance) gets the positions of
// events firstEvent, firstEvent + step, ... (distance only when asked for).
// Axes whose parameter the file lacks add nothing.
template <class Visit>
void ForEachPlacedBendBlock(const FileRecord& file, const AxisTable& axes, int32_t step, bool withDistances,
                            Visit visit) {
    const int32_t last = std::min(file.EventCount, file.WorkingData.maxEvent());
    if (last < 1) return;
    if (step < 1) step = 1;
    std::vector<BendAxisMove> moves;
    for (int a = 1; a <= BendLastAxis; ++a)
        if (axes[static_cast<size_t>(a)].Exists && FileHasParameter(file, axes[static_cast<size_t>(a)].Parameter))
            moves.push_back(BendAxisMoveOn(file, axes, a));
    const AxisRecord& root = axes[BendRootAxis];
    std::vector<double> u(BendPlacementBlock), px(BendPlacementBlock), py(BendPlacementBlock),
        dist(withDistances ? BendPlacementBlock : 0);
    double* distance = withDistances ? dist.data() : nullptr;
    const size_t total = SampledEventCount(1, last, step);
    for (size_t i0 = 0; i0 < total; i0 += BendPlacementBlock) {
        const size_t n = std::min(BendPlacementBlock, total - i0);
        const int32_t first = static_cast<int32_t>(1 + static_cast<int64_t>(i0) * step);
        const int32_t blockLast = static_cast<int32_t>(first + static_cast<int64_t>(n - 1) * step);
        std::fill_n(px.begin(), n, static_cast<double>(root.X));
        std::fill_n(py.begin(), n, static_cast<double>(root.Y));
        if (withDistances) std::fill_n(dist.begin(), n, 0.0);
        // The block's positions on `parameter` on an axis of the given
        // length, into u; returns how many the file holds.
        auto scale = [&](int16_t parameter, double length) {
            return ScaleEventsToAxisQuick(file, parameter, length, first, blockLast, step, std::span<double>(u.data(), n));
        };
        const double* w = u.data();
        double* x = px.data();
        double* y = py.data();
        for (const BendAxisMove& m : moves) {
            const double dx = m.dx, dy = m.dy, length = m.length;
            if (m.route == BendAxisRoute::Unit) {
                const size_t got = scale(m.parameter, 1.0);
                for (size_t i = 0; i < got; ++i) {
                    x[i] += dx * w[i];
                    y[i] += dy * w[i];
                }
                if (distance)
                    for (size_t i = 0; i < got; ++i) distance[i] += length * w[i];
            } else if (m.route == BendAxisRoute::UnitAboveOne) {
                const size_t got = scale(m.parameter, 1.0);
                const double atOne = m.unitAtOne, atOneX = m.atOneX, atOneY = m.atOneY;
                for (size_t i = 0; i < got; ++i) {
                    const bool low = w[i] == atOne;
                    x[i] += low ? atOneX : dx * w[i];
                    y[i] += low ? atOneY : dy * w[i];
                }
                if (distance)
                    for (size_t i = 0; i < got; ++i) distance[i] += w[i] == atOne ? m.atOneLength : length * w[i];
            } else {
                // At |dx| and |dy| (an exact sign), and the distance at the
                // axis's own length: that of the move when it is level or
                // upright.
                if (dx != 0) {
                    const size_t got = scale(m.parameter, std::fabs(dx));
                    const double sign = dx < 0 ? -1.0 : 1.0;
                    for (size_t i = 0; i < got; ++i) x[i] += sign * w[i];
                    if (distance && dy == 0)
                        for (size_t i = 0; i < got; ++i) distance[i] += w[i];
                }
                if (dy != 0) {
                    const size_t got = scale(m.parameter, std::fabs(dy));
                    const double sign = dy < 0 ? -1.0 : 1.0;
                    for (size_t i = 0; i < got; ++i) y[i] += sign * w[i];
                    if (distance && dx == 0)
                        for (size_t i = 0; i < got; ++i) distance[i] += w[i];
                }
                if (distance && dx != 0 && dy != 0) {
                    const size_t got = scale(m.parameter, length);
                    for (size_t i = 0; i < got; ++i) distance[i] += w[i];
                }
            }
        }
        visit(first, n, px.data(), py.data(), distance);
    }
}

// Places events 1, 1 + step, ... of `file` (all of them when shownPopulation
// is 0, else only members of that membership column) into `out`, which is
// sized anew to the file's events. `step` below 1 counts as 1.
void PlaceBendEvents(const FileRecord& file, const AxisTable& axes, int32_t step, int shownPopulation,
                     bool withDistances, BendPlacement& out);

}  // namespace qv

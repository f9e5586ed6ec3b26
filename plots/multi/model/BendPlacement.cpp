#include "plots/multi/model/BendPlacement.h"

#include "core/AxisScaling.h"

namespace qv {

BendAxisMove BendAxisVector(const AxisTable& axes, int a) {
    const AxisRecord& axis = axes[static_cast<size_t>(a)];
    const int c = axis.Connected;
    const AxisRecord& start = c >= 0 && c <= BendRootAxis ? axes[static_cast<size_t>(c)] : axes[0];
    BendAxisMove m;
    m.parameter = axis.Parameter;
    m.dx = static_cast<double>(axis.X) - start.X;
    m.dy = static_cast<double>(axis.Y) - start.Y;
    m.length = std::sqrt(m.dx * m.dx + m.dy * m.dy);
    return m;
}

namespace {

// Whether u x den is a whole number exactly: u is then that number over den
// itself, not the double nearest to it.
bool wholeTimes(double u, double den) {
    const double whole = std::nearbyint(u * den);
    return std::fma(u, den, -whole) == 0.0;
}

// AxisScale shifts and floors the log axis of this range: its places are no
// fractions of whole numbers.
constexpr int32_t kShiftedLogRange = 262144;

}  // namespace

BendAxisRoute BendAxisRouteFor(const ParameterInfo& parameter) {
    const AxisScale unit = AxisScale::forParameter(parameter, 1.0);
    if (unit.kind() != AxisScale::Kind::LogChannels) return BendAxisRoute::Unit;
    if (parameter.Range == kShiftedLogRange) return BendAxisRoute::OwnLengths;
    // Channel v lies at v x cpd / (c x Range), values at or below 1 at
    // c / (c x Range). At length 1 channel 1 is that fraction itself
    // exactly when it is a whole number over c x Range, and then so is every
    // channel above it (v times as much, and few bits).
    const int32_t c = parameter.workingChannelsPerDecade();
    const double den = static_cast<double>(parameter.Range) * c;
    const float channelOne = static_cast<float>(std::pow(10.0, 1.0 / c));
    if (!wholeTimes(unit.position(channelOne), den)) return BendAxisRoute::OwnLengths;
    return wholeTimes(unit.position(1.0f), den) ? BendAxisRoute::Unit : BendAxisRoute::UnitAboveOne;
}

BendAxisMove BendAxisMoveOn(const FileRecord& file, const AxisTable& axes, int a) {
    BendAxisMove m = BendAxisVector(axes, a);
    const ParameterInfo& parameter = file.Parameters[static_cast<size_t>(m.parameter)];
    m.route = BendAxisRouteFor(parameter);
    if (m.route == BendAxisRoute::UnitAboveOne) {
        auto atOne = [&](double length) { return AxisScale::forParameter(parameter, length).position(1.0f); };
        m.unitAtOne = atOne(1.0);
        m.atOneX = m.dx < 0 ? -atOne(-m.dx) : atOne(m.dx);
        m.atOneY = m.dy < 0 ? -atOne(-m.dy) : atOne(m.dy);
        m.atOneLength = atOne(m.length);
    }
    return m;
}

double BendTotalAxisLength(const AxisTable& axes) {
    // Every existing axis counts, whether the file has its parameter or not.
    double total = 0;
    for (int a = 1; a <= BendLastAxis; ++a)
        if (axes[static_cast<size_t>(a)].Exists) total += BendAxisVector(axes, a).length;
    return total;
}

void PlaceBendEvents(const FileRecord& file, const AxisTable& axes, int32_t step, int shownPopulation,
                     bool withDistances, BendPlacement& out) {
    const size_t size = static_cast<size_t>(std::max<int32_t>(file.EventCount, 0)) + 1;
    out.X.assign(size, 0.0);
    out.Y.assign(size, 0.0);
    out.Distance.assign(withDistances ? size : 0, 0.0);
    out.TotalAxisLength = withDistances ? BendTotalAxisLength(axes) : 0.0;
    if (step < 1) step = 1;

    const uint8_t* shown = nullptr;
    if (shownPopulation != 0) {
        const int32_t last = std::min(file.EventCount, file.WorkingData.maxEvent());
        if (shownPopulation < 0 || !file.Membership.contains(last, shownPopulation)) return;
        shown = file.Membership.column(shownPopulation);
    }
    ForEachPlacedBendBlock(file, axes, step, withDistances,
                           [&](int32_t first, size_t n, const double* px, const double* py, const double* dist) {
                               int64_t e = first;
                               for (size_t i = 0; i < n; ++i, e += step) {
                                   if (shown && shown[e] != 1) continue;
                                   out.X[static_cast<size_t>(e)] = px[i];
                                   out.Y[static_cast<size_t>(e)] = py[i];
                                   if (dist) out.Distance[static_cast<size_t>(e)] = dist[i];
                               }
                           });
}

}  // namespace qv

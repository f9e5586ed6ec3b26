/*
 * Places the values of one parameter's events on an axis of a given length, by the parameter's
 * range and kind: linear, logarithmic, logarithmic in whole channels per decade, or all at zero.
 * AxisScale holds the constants of one axis, built from the parameter and the shared settings in
 * `g`. scaleColumn runs through a column of events with one tight loop per kind. Single-event
 * calls reuse a per-thread copy of the last axis, so a log axis's constants are not worked out
 * again for every event. ScaleValueToAxis places a bare value on a log axis from its range alone.
 */
#include "core/AxisScaling.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "core/SharedState.h"
#include "core/VectorState.h"

namespace qv {

// The range whose log axis is shifted and floored so that values near zero
// and small negative values stay on it.
static constexpr int32_t kShiftedLogRange = 262144;

// Values at or below 1, zero and negatives included, give channel 1 rather than a logarithm, so no
// position is ever infinite or NaN.
double LogChannel(double x, double c) { return x <= 1.0 ? 1.0 : Log10(x) * c; }

namespace {

// Whole number nearest to x, half to even, for values known to be in range.
int32_t nearestWhole(double x) {
    // Ties go to the even neighbour: 2.5 has diff 0.5 and an even floor, so it stays 2; 3.5 has an
    // odd floor and becomes 4; 2.7 becomes 3.
    const double down = std::floor(x);
    const double diff = x - down;
    double r = down;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0)) r = down + 1.0;
    return static_cast<int32_t>(r);
}

// Shift and offset stay 0 for every range except kShiftedLogRange.
struct LogConstants {
    int32_t cpd = 0;     // channels per decade
    int32_t shift = 0;
    int32_t offset = 0;
};

// Only for range > 1, where log10(range) > 0 and the ratio is finite.
LogConstants logConstants(int32_t range, int16_t logShift, int32_t logAxisFloor) {
    LogConstants k;
    k.cpd = nearestWhole(static_cast<double>(range) / Log10(static_cast<double>(range)));
    // Only the shifted range is moved by logShift, and its offset is the channel of logAxisFloor,
    // so the axis starts there instead of at channel 0.
    if (range == kShiftedLogRange) {
        k.shift = logShift;
        k.offset = nearestWhole(LogChannel(static_cast<double>(logAxisFloor), k.cpd));
    }
    return k;
}

template <class Out>
inline Out convertPosition(double position) {
    if constexpr (std::is_same_v<Out, int32_t>) {
        // Positions are never negative or NaN here.
        return position >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(position);
    } else {
        return static_cast<Out>(position);
    }
}

// Places of a column of events, positions at `length` or, with Unscaled,
// unscaled places (clamped as positions are) and the axis's divisor.
template <class Out, bool Unscaled = false>
size_t scaleColumn(const FileRecord& record, int16_t parameter, double length,
                   int32_t first, int32_t last, int32_t step, std::span<Out> out, double* divisor = nullptr) {
    // A step below 1 becomes 1, a negative first becomes 0, last is cut to the last event, and
    // count never exceeds the span's size, so nothing is written past `out`.
    if (step < 1) step = 1;
    if (first < 0) first = 0;
    const EventMatrix<float>& m = record.WorkingData;
    if (m.empty() || parameter < 0 || parameter > m.maxColumn() ||
        static_cast<size_t>(parameter) >= record.Parameters.size())
        return 0;
    last = std::min(last, m.maxEvent());
    const size_t count = std::min(SampledEventCount(first, last, step), out.size());
    if (count == 0) return 0;

    const AxisScale scale = AxisScale::forParameter(record.Parameters[static_cast<size_t>(parameter)], length);
    // The divisor is set before the Zero early return, so callers get it for a zero axis too.
    if (divisor) *divisor = scale.divisor();
    const float* column = m.column(parameter);
    Out* dst = out.data();
    if (scale.kind() == AxisScale::Kind::Zero) {
        std::fill(dst, dst + count, Out(0));
        return count;
    }
    // One tight loop per kind of axis.
    const float* p = column + first;
    if (scale.kind() == AxisScale::Kind::Log) {
        ClearUpperVectorHalves();  // one logarithm per event
        if constexpr (Unscaled) {
            for (size_t n = 0; n < count; ++n, p += step)
                dst[n] = AxisScale::clampPosition(scale.logUnscaled(scale.folded(*p)));
        } else {
            for (size_t n = 0; n < count; ++n, p += step) dst[n] = convertPosition<Out>(scale.logPosition(*p));
        }
    } else if (scale.kind() == AxisScale::Kind::LogChannels) {
        ClearUpperVectorHalves();
        if constexpr (Unscaled) {
            if (scale.shifted()) {
                for (size_t n = 0; n < count; ++n, p += step)
                    dst[n] = AxisScale::clampPosition(scale.shiftedChannelUnscaled(scale.folded(*p)));
            } else {
                for (size_t n = 0; n < count; ++n, p += step)
                    dst[n] = AxisScale::clampPosition(scale.channelUnscaled(scale.folded(*p)));
            }
        } else {
            for (size_t n = 0; n < count; ++n, p += step) dst[n] = convertPosition<Out>(scale.channelPosition(*p));
        }
    } else {
        if constexpr (Unscaled) {
            // The clamp written out, so the loop vectorises.
            for (size_t n = 0; n < count; ++n, p += step) {
                const double v = static_cast<double>(scale.folded(*p));
                // NaN also lands on 0, since both comparisons are false for it.
                dst[n] = v > 0.0 && v <= AxisScale::kMaxPosition ? v : 0.0;
            }
        } else {
            for (size_t n = 0; n < count; ++n, p += step) dst[n] = convertPosition<Out>(scale.linearPosition(*p));
        }
    }
    return count;
}

}  // namespace

AxisScale::AxisScale(bool isLog, int32_t range, double length, bool foldNegatives,
                     int16_t logShift, int32_t logAxisFloor, int32_t channelsPerDecade)
    : fold_(foldNegatives), length_(length) {
    if (!isLog) {
        // A linear range of 0 and a log range of 1 or less keep kind_ at its initial value, the
        // axis everything maps to 0 on.
        if (range == 0) return;  // no scale: everything at 0
        kind_ = Kind::Linear;
        range_ = range;
        return;
    }
    if (range <= 1) return;  // log10 of the range would be 0 or undefined
    const LogConstants k = logConstants(range, logShift, logAxisFloor);
    kind_ = Kind::Log;
    range_ = range;
    cpd_ = k.cpd;
    shift_ = static_cast<float>(k.shift);
    offset_ = k.offset;
    // span_ is the range less the offset, the stretch of the axis positions are divided by.
    span_ = static_cast<double>(range) - k.offset;
    // A channels-per-decade count outside 1..kMostChannelsPerDecade leaves the axis as plain Log;
    // otherwise the two products are worked out here instead of once per event.
    if (channelsPerDecade >= 1 && channelsPerDecade <= kMostChannelsPerDecade) {
        kind_ = Kind::LogChannels;
        channels_ = channelsPerDecade;
        offsetTimesC_ = static_cast<double>(k.offset) * channelsPerDecade;
        channelDen_ = span_ * channelsPerDecade;
    }
}

AxisScale AxisScale::forParameter(const ParameterInfo& parameter, double length) {
    // The settings in `g` are read now: a scale built earlier does not follow later changes to
    // them.
    return AxisScale(parameter.IsLog, parameter.Range, length, g.UseNegativeAbs, g.LogShift, g.LogAxisFloor,
                     parameter.workingChannelsPerDecade());
}

namespace {

// The axis of the last per-event call. Callers scale event after event on
// the same axis, so the constants of a log axis (two more logarithms) are
// worked out once per axis instead of once per event.
struct AxisKey {
    int32_t range = 0;
    int32_t channelsPerDecade = 0;
    int32_t logAxisFloor = 0;
    int16_t logShift = 0;
    uint8_t isLog = 0;
    uint8_t fold = 0;
    bool operator==(const AxisKey&) const = default;
};

struct LastAxis {
    bool valid = false;
    AxisKey key;
    double length = 0.0;
    AxisScale scale;
};

// The reference stays valid only until the next call on the same thread. The key holds the
// settings from `g` as well, so changing them rebuilds the scale; lengths must match exactly.
const AxisScale& scaleFor(const ParameterInfo& parameter, double length) {
    thread_local LastAxis last;
    const AxisKey key{parameter.Range, parameter.workingChannelsPerDecade(), g.LogAxisFloor, g.LogShift, static_cast<uint8_t>(parameter.IsLog),
                      static_cast<uint8_t>(g.UseNegativeAbs)};
    if (!last.valid || !(last.key == key) || last.length != length) {
        last.key = key;
        last.length = length;
        last.scale = AxisScale::forParameter(parameter, length);
        last.valid = true;
    }
    return last.scale;
}

}  // namespace

double ScaleEventToAxis(const FileRecord& record, int32_t event, int16_t parameter, double length) {
    const EventMatrix<float>& m = record.WorkingData;
    // An event or parameter outside the data, or a parameter with no ParameterInfo, gives 0.0.
    if (!m.contains(event, parameter) || static_cast<size_t>(parameter) >= record.Parameters.size()) return 0.0;
    const AxisScale& scale = scaleFor(record.Parameters[static_cast<size_t>(parameter)], length);
    const float v = scale.folded(m(event, parameter));
    switch (scale.kind()) {
    case AxisScale::Kind::Log:
        return scale.logOfFolded(v);
    case AxisScale::Kind::LogChannels:
        return scale.channelOfFolded(v);
    case AxisScale::Kind::Linear:
        return scale.linearOfFolded(v);
    default:
        return 0.0;
    }
}

size_t SampledEventCount(int32_t first, int32_t last, int32_t step) {
    if (step < 1) step = 1;
    if (last < first) return 0;
    // Widened before subtracting, so a negative first with a large last cannot overflow; first 0,
    // last 9, step 3 gives 9/3+1 = 4 events: 0, 3, 6 and 9.
    return static_cast<size_t>((static_cast<int64_t>(last) - first) / step) + 1;
}

size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<double> out) {
    return scaleColumn(record, parameter, length, first, last, step, out);
}

size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<float> out) {
    return scaleColumn(record, parameter, length, first, last, step, out);
}

size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<int32_t> out) {
    return scaleColumn(record, parameter, length, first, last, step, out);
}

size_t UnscaledEventPlaces(const FileRecord& record, int16_t parameter, int32_t first, int32_t last, int32_t step,
                           std::span<double> out, double& divisor) {
    // Preset because scaleColumn returns early, without setting the divisor, when the column or
    // parameter is missing.
    divisor = 1.0;
    return scaleColumn<double, true>(record, parameter, 1.0, first, last, step, out, &divisor);
}

double ScaleValueToAxis(int32_t value, int32_t range, double length) {
    // The value is always taken as lying on a log axis, whatever the parameter; a range of 1 or
    // less gives 0.
    if (range <= 1) return 0.0;
    const LogConstants k = logConstants(range, g.LogShift, g.LogAxisFloor);
    // Summed wide, so a value near the 32-bit limit cannot overflow.
    const double x = static_cast<double>(static_cast<int64_t>(k.shift) + value);
    const double channel = LogChannel(x, k.cpd);
    // For a range other than kShiftedLogRange, shift and offset are 0, so r is channel / range ×
    // length; any value at or below 1 gives length / range.
    const double r = (channel - k.offset) / (static_cast<double>(range) - k.offset) * length;
    return (r > 0.0 && r <= AxisScale::kMaxPosition) ? r : 0.0;
}

}  // namespace qv

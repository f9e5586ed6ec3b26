#pragma once
// Placing event values on linear and logarithmic plot axes.
//
// A position runs from 0 at the axis start; a value at the parameter's
// Range lands at the full length, values above it beyond the length (there
// is no upper clamp). Negative positions, values that are not numbers and
// positions that would be infinite give 0. Axes whose range cannot carry a
// scale (a linear Range of 0, a log Range of 1 or below) put every value at 0.
//
// The per-event form and the column form compute through the same AxisScale,
// so they give bit-identical positions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/FileRecord.h"
#include "core/Numbers.h"

namespace qv {

// The decimal logarithm of x > 0; 0 for x <= 0 (and for a NaN). Exact at
// every power of ten, where log(x) / log(10) alone is not (it gives
// 2.9999999999999996 for 1000, which puts an event at that decade one bin
// low and on the wrong side of a gate edge there), and never smaller for a
// larger x. Every value placed on a log axis goes through it.
//
// std::log10 is exact there too, but it takes half as long again as this
// in the loops that place a million events per draw. So the natural
// logarithm is scaled, and a result within kDecadeSnap of a whole number
// becomes that whole number: the scaled logarithm is off by a few units in
// its last place, far inside the band, and a float next to a power of ten
// lies about 1e-8 decades from it, far outside, so for float values the
// band holds the power of ten alone. Snapping to the nearest whole number
// keeps the results in the order of the values.
inline constexpr double kLog10OfE = 0.43429448190325182765;  // 1 / log(10)
inline constexpr double kDecadeSnap = 1e-12;                 // decades
inline double Log10(double x) {
    if (!(x > 0.0)) return 0.0;
    const double decades = std::log(x) * kLog10OfE;
    const double whole = WholeNearest(decades);  // |decades| < 400 here
    return std::fabs(decades - whole) < kDecadeSnap ? whole : decades;
}
// 1 when x <= 1, else Log10(x) * c.
double LogChannel(double x, double c);

// The constants of one axis, computed once, so a loop over a million events
// does only the per-value arithmetic.
//
// A column of an instrument's log channels (channel v kept as the float
// nearest to 10 ^ (v / c)) is placed at the channel's exact place, v / c
// decades: that float lies a little below or above v / c decades, and a rule
// that takes a value on an edge to one side would take half of the channels
// to the wrong side of every edge placed at a channel. The channel is the
// whole number nearest to Log10(value) * c (floats of neighbouring channels
// lie thousands of float steps apart); on an unshifted axis its position is
// the fraction of whole numbers (v * cpd - offset * c) * length / (c * span)
// rounded once, so a bin, pixel, line or marker end at the same rational
// place is the same double and every comparison acts as on the exact place.
// On the shifted axis (Range 262144) the channel's exact value, shifted, is
// placed in double precision.
class AxisScale {
public:
    enum class Kind : uint8_t { Zero, Linear, Log, LogChannels };

    AxisScale() = default;
    // `foldNegatives` is the negative-value option (g.UseNegativeAbs): values
    // below 1 become |value| + 1 before scaling. `logShift` and `logAxisFloor`
    // are the shift and floor of a log axis whose Range is 262144.
    // `channelsPerDecade` is c of a column of channels (0 for any other).
    AxisScale(bool isLog, int32_t range, double length, bool foldNegatives,
              int16_t logShift, int32_t logAxisFloor, int32_t channelsPerDecade = 0);
    // Parameter p of a file with the program's current options (g), placing
    // its working column.
    static AxisScale forParameter(const ParameterInfo& parameter, double length);

    Kind kind() const { return kind_; }
    // Whether the axis adds a shift before its logarithm (Range 262144).
    bool shifted() const { return shift_ != 0.0f; }

    // The value after the negative-value option.
    float folded(float value) const {
        return (fold_ && value < 1.0f) ? std::fabs(value) + 1.0f : value;
    }

    double position(float value) const {
        switch (kind_) {
        case Kind::Linear: return linearPosition(value);
        case Kind::Log: return logPosition(value);
        case Kind::LogChannels: return channelPosition(value);
        default: return 0.0;
        }
    }
    // position() of each kind of axis, for loops that test the kind once.
    double linearPosition(float value) const { return linearOfFolded(folded(value)); }
    double logPosition(float value) const { return logOfFolded(folded(value)); }
    double channelPosition(float value) const { return channelOfFolded(folded(value)); }

    // The same for a value that has been through folded() already.
    // value x length / range: the product of a float and a whole length is
    // exact, so the place is rounded once and a value whose exact place is
    // an edge (a gate's corner, a bin's edge) lies on it, not a hair aside.
    double linearOfFolded(float v) const { return clampPosition(static_cast<double>(v) * length_ / range_); }
    double logOfFolded(float v) const { return clampPosition(logUnscaled(v) * length_); }
    double channelOfFolded(float v) const {
        if (shifted()) return clampPosition(shiftedChannelUnscaled(v) * length_);
        return clampPosition(channelUnscaled(v) * length_ / channelDen_);
    }

    // A value's place before the axis length: position(value) is, to the
    // bit, clampPosition(unscaled(value) * length / divisor()) at every
    // length, so a caller that needs one value at several lengths (the
    // bending plot's moves across and down) takes the logarithm once and
    // still rounds each place once, as position() at that length does.
    double unscaled(float value) const {
        const float v = folded(value);
        switch (kind_) {
        case Kind::Linear: return static_cast<double>(v);
        case Kind::Log: return logUnscaled(v);
        case Kind::LogChannels: return shifted() ? shiftedChannelUnscaled(v) : channelUnscaled(v);
        default: return 0.0;
        }
    }
    double divisor() const {
        switch (kind_) {
        case Kind::Linear: return range_;
        case Kind::LogChannels: return shifted() ? 1.0 : channelDen_;
        default: return 1.0;
        }
    }
    // unscaled() of each kind of axis, for a value through folded().
    double logOfShifted(double x) const { return (atLeastOne(x, Log10(std::max(x, 1.0)) * cpd_) - offset_) / span_; }
    double logUnscaled(float v) const {
        // The shift is added in double precision, where the sum is exact: a
        // float sum would round about half of all values down. The logarithm
        // is taken of at least 1 and the result chosen afterwards, so no
        // branch depends on the value (values at or below 1 are common and
        // come in no order).
        return logOfShifted(static_cast<double>(shift_) + static_cast<double>(v));
    }
    // Channel 0 (the value 1) and anything below lie where every value up
    // to 1 lies: axis channel 1, c in the numerator's units. Over
    // channelDen_.
    double channelUnscaled(float v) const {
        const double x = static_cast<double>(v);
        const double channel = WholeNearest(Log10(std::max(x, 1.0)) * channels_);
        return atLeastOne(x, channel * cpd_, channels_) - offsetTimesC_;
    }
    // The shifted axis places the channel's exact value, shifted: a power of
    // ten for a whole decade, as its tick is placed.
    double shiftedChannelUnscaled(float v) const {
        const double x = static_cast<double>(v);
        return logOfShifted(static_cast<double>(shift_) + std::pow(10.0, WholeNearest(Log10(x) * channels_) / channels_));
    }

    // Below 0, not a number or infinite: 0. Callers turn positions into
    // whole pixels and bins, which an infinity would overflow.
    static double clampPosition(double r) {
#if defined(__SSE2__)
        // Without a branch: negative positions are common and come in no
        // order. MAXSD gives its second operand, 0, for a NaN.
        const __m128d positive = _mm_max_sd(_mm_set_sd(r), _mm_setzero_pd());
        return _mm_cvtsd_f64(_mm_and_pd(_mm_cmple_sd(positive, _mm_set_sd(kMaxPosition)), positive));
#else
        const double positive = r > 0.0 ? r : 0.0;
        return positive <= kMaxPosition ? positive : 0.0;
#endif
    }

    static constexpr double kMaxPosition = 1.7976931348623157e308;  // largest finite double
    // The most channels per decade placed as channels: neighbouring channels'
    // floats then lie at least four float steps apart, so the nearest whole
    // number always finds the channel.
    static constexpr int32_t kMostChannelsPerDecade = 1 << 20;

private:
    // `above` when x > 1, else `atOrBelow` (a NaN counts as at or below);
    // without a branch on the value.
    static double atLeastOne(double x, double above, double atOrBelow = 1.0) {
#if defined(__SSE2__)
        const __m128d low = _mm_cmple_sd(_mm_set_sd(x), _mm_set_sd(1.0));
        return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(low, _mm_set_sd(atOrBelow)), _mm_andnot_pd(low, _mm_set_sd(above))));
#else
        return x <= 1.0 ? atOrBelow : above;
#endif
    }
    Kind kind_ = Kind::Zero;
    bool fold_ = false;
    float shift_ = 0.0f;
    double range_ = 1.0;
    double length_ = 0.0;
    double cpd_ = 0.0;     // whole channels per decade (Range / log10(Range), halves to even)
    double offset_ = 0.0;  // channel that sits at the axis start
    double span_ = 1.0;    // Range - offset
    // A column of channels: its c, offset * c and c * span (whole numbers).
    double channels_ = 0.0;
    double offsetTimesC_ = 0.0;
    double channelDen_ = 1.0;
};

// Position of WorkingData(event, parameter) of the record on an axis of the
// given length. Like every form below, it never allocates.
// An event or parameter outside the record gives 0.
double ScaleEventToAxis(const FileRecord& record, int32_t event, int16_t parameter, double length);

// Positions of events first, first + step, first + 2 * step, ... up to last
// (inclusive) of one parameter, written to out[0], out[1], ... . The event
// range is cut to the events the matrix holds and to out's size; returns the
// number of positions written. A step below 1 counts as 1. Each position
// equals ScaleEventToAxis of that event (as float for the float output).
size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<double> out);
size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<float> out);
// The same with whole positions: Int (toward minus infinity, so toward 0 for
// these non-negative positions) of each position, held at the largest 32-bit
// number when a position lies beyond it. Histogram bins and density cells
// take exactly this value.
size_t ScaleEventsToAxis(const FileRecord& record, int16_t parameter, double length,
                         int32_t first, int32_t last, int32_t step, std::span<int32_t> out);

// unscaled() of the same events, written to out[0], out[1], ... as
// ScaleEventsToAxis writes positions, with the places that are negative or
// not a number (whose positions are 0) as 0; the axis's divisor() is
// written to `divisor`. place x length / divisor is then, to the bit, the
// event's position at that length, for any length.
size_t UnscaledEventPlaces(const FileRecord& record, int16_t parameter, int32_t first, int32_t last, int32_t step,
                           std::span<double> out, double& divisor);

// How many events first, first + step, ... <= last there are (0 when none).
size_t SampledEventCount(int32_t first, int32_t last, int32_t step);

// Position of a value on a log axis whose top is range (decade ticks): the
// log formula applied to the value itself (no negative-value option), the
// shift of a 262144 axis added as a whole number. With the negative-value
// option off it equals ScaleEventToAxis of an event holding that value on
// such a log parameter. A range of 1 or below gives 0.
double ScaleValueToAxis(int32_t value, int32_t range, double length);

}  // namespace qv

#pragma once
// The linear value of a log channel. An instrument that stores a log
// parameter as channels, c to a decade, means channel v to lie v / c decades
// up the axis. The value kept is the float nearest to 10 ^ (v / c) (up to
// the rounding of the power), which means, sums and exports take; a whole
// number of decades is the exact power of ten. Where the channel lies on an
// axis is not left to that float, which lies a little below or above v / c
// decades: the column is marked as channels (ParameterInfo's
// ChannelsPerDecade) and placed at the channel's exact place.
#include <cmath>
#include <cstdint>

#include "core/FiniteFloat.h"
#include "core/Numbers.h"

namespace qv {

// Channel v (a whole number) of a parameter with c channels per decade
// (c >= 1), as a finite float; beyond the float range the largest float.
inline float LogChannelValue(double channel, int32_t channelsPerDecade) {
    return FiniteFloat(std::pow(10.0, channel / channelsPerDecade));
}

// Whether a stored value names a channel: a whole number (every float of
// 2^52 or more is one) whose value lies within the float range.
inline bool IsWholeChannel(double stored, int32_t channelsPerDecade) {
    const bool whole = std::fabs(stored) >= 4503599627370496.0 || WholeNearest(stored) == stored;
    return whole && std::fabs(stored) / channelsPerDecade < 38.0;
}

}  // namespace qv

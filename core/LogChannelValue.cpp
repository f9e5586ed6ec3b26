#include "core/LogChannelValue.h"

#include <cmath>
#include <limits>

#include "core/AxisScaling.h"
#include "core/FiniteFloat.h"

namespace qv {

namespace {

// True when Log10 of x places it at `decades` or safely above.
bool reaches(float x, double decades, bool wholeDecades) {
    const double placed = Log10(static_cast<double>(x));
    if (wholeDecades && placed == decades) return true;  // the power of ten itself
    return placed >= decades + kChannelPlaceMargin;
}

}  // namespace

float LogChannelValue(double channel, int32_t channelsPerDecade) {
    const double decades = channel / channelsPerDecade;
    const float nearest = FiniteFloat(std::pow(10.0, decades));
    const bool whole = std::fmod(channel, channelsPerDecade) == 0.0;
    if (reaches(nearest, decades, whole)) return nearest;
    const float up = std::nextafter(nearest, std::numeric_limits<float>::infinity());
    return std::isfinite(up) ? up : nearest;
}

}  // namespace qv

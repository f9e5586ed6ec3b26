#pragma once
// The linear value of a log channel. An instrument that stores a log
// parameter as channels, c to a decade, means channel v to lie v / c decades
// up the axis: on a log axis of that parameter it is the lower edge of a bin
// (of bin v where the axis has a bin per channel), and every edge placed at
// it has the channel on its upper side.
//
// The float nearest to 10 ^ (v / c) lies below that place for about half of
// the channels, and the placing logarithm then puts the event one bin, one
// pixel or one side of an edge too low. So the value kept is the nearest
// float when its logarithm (the program's own Log10) reaches v / c with room
// to spare for the rounding of the arithmetic that follows on any axis, and
// the next float up when it does not: never more than one float step from
// the nearest. A whole number of decades stays the exact power of ten, which
// Log10 places exactly. The value carries its place with it, so a file saved
// with these values and read again places its events as the channels did.
#include <cstdint>

namespace qv {

// Channel v (a whole number, 0 or more) of a parameter with c channels per
// decade (c >= 1), as a finite float; beyond the float range the largest
// float.
float LogChannelValue(double channel, int32_t channelsPerDecade);

// How far above v / c the logarithm of the kept value lies at least, in
// decades (exact decades aside): far more than the few units in the last
// place of a double that placing on any axis may lose, and far less than a
// float step (at least 2.5e-8 decades).
inline constexpr double kChannelPlaceMargin = 1e-12;

}  // namespace qv

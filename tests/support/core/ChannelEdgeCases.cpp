#include "tests/support/core/ChannelEdgeCases.h"

#include <gtest/gtest.h>

#include "core/FcsReader.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv::test {

RawLogParameter ChannelEdgeAxis::raw() const {
    RawLogParameter r;
    r.name = what;
    r.perDecade = perDecade;
    r.axisRange = axisRange;
    return r;
}

void PrintTo(const ChannelEdgeAxis& a, std::ostream* os) { *os << a.what; }

const std::vector<ChannelEdgeAxis>& ChannelEdgeAxes() {
    static const std::vector<ChannelEdgeAxis> axes = {
        {"FixedDecades", "FCS2.0", "FACSCalibur", "1024", 1024, 256, 10000},
        {"Range1024", "FCS3.0", "", "1024", 1024, 340, 1024},
        {"Range4096", "FCS3.0", "", "4096", 4096, 1134, 4096},
        // Channel places on the gates' 10000 units are whole numbers here
        // while a ten-thousandth of the axis is no binary fraction: a route
        // that divides by the length before it multiplies lands a hair below
        // some of them (channels 3, 6, 12, 24, ...), where on the axes of a
        // power-of-two range both orders give the same double.
        {"Range10000", "FCS3.0", "", "10000", 1024, 2500, 10000},
        {"Range65536", "FCS3.0", "", "65536", 1024, 13607, 65536},
        {"Range262144", "FCS3.0", "", "262144", 1024, 48379, 262144},
    };
    return axes;
}

FileRecord ChannelEdgeFile(const ChannelEdgeAxis& a, int parameters) {
    FcsTestFile f;
    f.Version = a.version;
    f.Cytometer = a.cytometer;
    f.DataType = "I";
    f.Bits = 16;
    for (int p = 1; p <= parameters; ++p) f.param("P" + std::to_string(p), a.declaredRange, "4,0");
    for (int32_t v = 0; v < a.channels; ++v) f.event(std::vector<double>(static_cast<size_t>(parameters), v));
    FileRecord r = ReadFcsData(FcsTestBytes(f), std::string("/data/") + a.what + ".fcs");
    EXPECT_TRUE(r.Loaded) << r.RefusalReason;
    if (!r.Loaded) return r;
    for (int p = 1; p <= parameters; ++p) {
        const ParameterInfo& info = r.Parameters[static_cast<size_t>(p)];
        EXPECT_TRUE(info.IsLog && info.WorkingHoldsChannels) << a.what << " P" << p;
        EXPECT_EQ(info.Range, a.axisRange) << a.what << " P" << p;
        EXPECT_EQ(info.ChannelsPerDecade, a.perDecade) << a.what << " P" << p;
    }
    EXPECT_EQ(r.EventCount, a.channels);
    return r;
}

ChannelPlace ChannelEdgePlace(const ChannelEdgeAxis& a, int64_t v, int64_t length) {
    return PlaceOfChannel(a.raw(), v, length);
}

int ChannelEdgeCompare(const ChannelEdgeAxis& a, int64_t v, int64_t w) {
    if (a.shifted()) return (v > w) - (v < w);
    const RawLogParameter raw = a.raw();
    const bool atOrAbove = AtOrAbove(raw, v, w), atOrBelow = AtOrAbove(raw, w, v);
    return atOrAbove && atOrBelow ? 0 : (atOrAbove ? 1 : -1);
}

int64_t ChannelEdgeWhole(const ChannelEdgeAxis& a, int64_t v, int64_t length) {
    const ChannelPlace p = ChannelEdgePlace(a, v, length);
    return p.num / p.den;
}

int64_t ChannelEdgeWholeFromTop(const ChannelEdgeAxis& a, int64_t v, int64_t length, int64_t top) {
    const ChannelPlace p = ChannelEdgePlace(a, v, length);
    // top - num / den = (top * den - num) / den, floored also when negative.
    const __int128 n = static_cast<__int128>(top) * p.den - p.num;
    __int128 q = n / p.den;
    if (n % p.den != 0 && n < 0) --q;
    return static_cast<int64_t>(q);
}

}  // namespace qv::test

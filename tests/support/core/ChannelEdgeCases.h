#pragma once
// Files of an instrument's log channels and where each channel lies, for
// tables that put a rule's edge at every channel's place and check the side
// the rule gives each channel. The places are fractions of whole numbers,
// never the program's floats (the shifted axis of Range 262144 excepted,
// whose places are no such fraction: see ChannelEdgeAxis::shifted).
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileRecord.h"
#include "tests/support/core/RawLogChannels.h"

namespace qv::test {

// One kind of log axis an instrument's channels are read onto.
struct ChannelEdgeAxis {
    const char* what;
    const char* version;
    const char* cytometer;
    const char* declaredRange;  // $PnR
    int32_t channels;           // channels 0..channels - 1 are in the file
    int32_t perDecade;          // c, the reader's channels per decade
    int32_t axisRange;          // Range of the parameter once read
    // The axis of Range 262144 adds a shift before the logarithm: a place
    // there is no fraction of whole numbers, so an edge "at channel w" is
    // the program's own place of channel w (which the core tests check
    // against the exact one) and the tables check that every route puts
    // the same double there and takes it to its rule's side.
    bool shifted() const { return axisRange == 262144; }
    // The channel as a raw parameter, for PlaceOfChannel and AtOrAbove.
    RawLogParameter raw() const;
};
void PrintTo(const ChannelEdgeAxis& a, std::ostream* os);

// c = 256 (four decades over 1024 channels, whatever the range says),
// c = 340, and the channels of the Range-based c of 4096, 10000, 65536 and
// 262144: every channel 0..1023 of each, and every channel of Range 4096.
const std::vector<ChannelEdgeAxis>& ChannelEdgeAxes();

// A file of `parameters` integer log parameters (1..parameters, each as the
// axis gives) in which event v + 1 holds channel v on every parameter, one
// event per channel; read by the program's reader (16 bits, so large files
// go through its channel table). Parameter names are "P1", "P2", ...
FileRecord ChannelEdgeFile(const ChannelEdgeAxis& a, int parameters = 2);

// Where channel v lies on the axis of the given length, as a fraction of
// whole numbers (unshifted axes).
ChannelPlace ChannelEdgePlace(const ChannelEdgeAxis& a, int64_t v, int64_t length);
// Channel v's place compared with channel w's, exactly: -1 below, 0 at, 1
// above (unshifted axes; on the shifted axis, by channel number).
int ChannelEdgeCompare(const ChannelEdgeAxis& a, int64_t v, int64_t w);
// Int(channel v's place) on an axis of the given length, in whole numbers
// (unshifted axes).
int64_t ChannelEdgeWhole(const ChannelEdgeAxis& a, int64_t v, int64_t length);
// Int(top - channel v's place) for a whole number `top`: the cell or pixel
// counted down from the top, in whole numbers (unshifted axes).
int64_t ChannelEdgeWholeFromTop(const ChannelEdgeAxis& a, int64_t v, int64_t length, int64_t top);

// Gathers the channels that break one rule on one axis: how many, and the
// first few.
class ChannelFaults {
public:
    explicit ChannelFaults(std::string rule) : rule_(std::move(rule)) {}
    void add(int64_t channel, const std::string& detail) {
        if (count_++ < 5) shown_ << "\n  channel " << channel << ": " << detail;
    }
    int count() const { return count_; }
    std::string report(const char* what) const {
        std::ostringstream s;
        s << what << ", " << rule_ << ": " << count_ << " faults" << shown_.str();
        return s.str();
    }
    std::string report(const ChannelEdgeAxis& a) const { return report(a.what); }

private:
    std::string rule_;
    int count_ = 0;
    std::ostringstream shown_;
};

}  // namespace qv::test

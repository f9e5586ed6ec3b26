#pragma once
// An FCS file's integer log parameters read straight from its bytes, apart
// from the program's reader, so tests can check what the program shows
// against the instrument's own channels; and where a channel lies on the
// program's log axis, as a fraction of whole numbers.
#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// The integer log parameters of an FCS file as its bytes hold them: the
// HEADER's offsets, the TEXT's keywords and each event's channels in the
// declared byte order, cut to the bits the range needs (instruments keep
// flags above them). Read here, apart from the program's reader.
struct RawLogParameter {
    std::string name;
    int64_t perDecade = 0;  // channels per decade the instrument means
    int64_t axisRange = 0;  // top of the log axis in the program
    std::vector<uint32_t> channels;  // events 1..$TOT
};

// Every integer log parameter of the file whose bytes are given (none for
// a float file or one too short to hold a HEADER).
std::vector<RawLogParameter> RawIntegerLogParameters(const std::string& bytes);
// Every integer log parameter of every FCS file in `folder` that the
// holds them, by path (sorted): the bytes and the parameters (the program
// may still refuse a file, as it refuses 24-bit integers).
struct RawLogFile {
    std::string path;
    std::string bytes;
    std::vector<RawLogParameter> parameters;
};
std::vector<RawLogFile> RawLogFilesIn(const std::string& folder);

// The axis's own whole channels per decade: Range / log10(Range), rounded.
int64_t AxisChannelsPerDecade(int64_t axisRange);
// Where channel v lies on the parameter's log axis of the given length (an
// unshifted axis): v / c decades, v x cpd x length / (c x range), as
// numerator and denominator; channel 0 (the value 1) where every value up
// to 1 lies, one channel of the axis up.
struct ChannelPlace {
    int64_t num = 0;
    int64_t den = 1;
    double nearest() const { return static_cast<double>(num) / static_cast<double>(den); }
};
ChannelPlace PlaceOfChannel(const RawLogParameter& raw, int64_t v, int64_t length);
// Whether channel v lies at or above channel w's place (compared exactly).
bool AtOrAbove(const RawLogParameter& raw, int64_t v, int64_t w);

}  // namespace qv::test

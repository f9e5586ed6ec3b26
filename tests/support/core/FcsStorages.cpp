/*
 * A table of FCS storage layouts (version, cytometer, data type, byte order, bit width, and each
 * parameter's declared range with its amplification pair) for tests to build files from.
 * FcsStorageFile turns one layout plus raw bytes into a test file of a chosen event count, and
 * RandomBytes supplies those bytes reproducibly from a seed.
 */
#include "tests/support/core/FcsStorages.h"

#include <random>

namespace qv::test {

// The table is built once, on first call, and returned by reference, so callers may keep the
// reference.
const std::vector<FcsStorage>& FcsStorages() {
    static const std::vector<FcsStorage> all = {
        {"float big-endian", "FCS3.0", "", "F", "4,3,2,1", 32, {{"1024", "0,0"}, {"262144", "0,0"}, {"1024", "4,0"}}},
        {"float little-endian", "FCS3.0", "", "F", "1,2,3,4", 32, {{"262144", "4,1"}, {"1024", "0,0"}}},
        {"16-bit \"2,1\"", "FCS2.0", "", "I", "2,1", 16, {{"1024", "0,0"}, {"65536", "0,0"}, {"1024", "4,0"}}},
        {"16-bit \"1,2\"", "FCS2.0", "", "I", "1,2", 16, {{"512", "0,0"}, {"0", "0,0"}, {"1024", "4,0"}}},
        {"16-bit \"4,3,2,1\"", "FCS3.0", "", "I", "4,3,2,1", 16, {{"4096", "4,0"}, {"1000", "0,0"}}},
        {"16-bit \"1,2,3,4\"", "FCS3.0", "", "I", "1,2,3,4", 16, {{"65536", "0,0"}, {"300", "5,0"}, {"8", "0,0"}}},
        {"16-bit log channels of fixed decades", "FCS2.0", "FACSCalibur", "I", "4,3,2,1", 16,
         {{"1024", "4,0"}, {"1024", "0,0"}, {"1024", "4,0"}}},
        {"32-bit big-endian", "FCS3.0", "", "I", "4,3,2,1", 32,
         {{"4294967296", "0,0"}, {"1000", "0,0"}, {"262144", "4,0"}}},
        {"32-bit little-endian", "FCS3.0", "", "I", "1,2,3,4", 32, {{"1048576", "0,0"}, {"1024", "4,0"}}},
    };
    return all;
}

// Every parameter in a layout shares one bit width, so three 16-bit parameters take 3·16/8 = 6
// bytes per event.
size_t FcsStorageEventBytes(const FcsStorage& s) { return s.params.size() * static_cast<size_t>(s.bits) / 8; }

FcsTestFile FcsStorageFile(const FcsStorage& s, size_t events, const std::string& data) {
    FcsTestFile f;
    f.Version = s.version;
    f.Cytometer = s.cytometer;
    f.DataType = s.type;
    f.ByteOrder = s.order;
    f.Bits = s.bits;
    for (size_t p = 0; p < s.params.size(); ++p)
        f.param("P" + std::to_string(p + 1), s.params[p].first, s.params[p].second);
    // Only the first events × event-bytes bytes are kept, so one long random buffer can serve any
    // event count.
    f.RawData = data.substr(0, events * FcsStorageEventBytes(s));
    f.RawEvents = events;
    return f;
}

std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    // mt19937 is deterministic, so the same seed always gives the same bytes. Each byte is the low
    // 8 bits of one draw.
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    return bytes;
}

}  // namespace qv::test

// Writes the FCS fuzz target's seeds into the folder given: every storage
// the reader takes, each as a file whose DATA is just over two megabytes
// (so the reader cuts it into runs itself and its 16-bit log channels go
// through a table) and as a file of a few dozen events cut by the input
// into small runs and blocks. The files come from the tests' own FCS writer
// at fuzz time; no instrument's file is kept for the fuzzer.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/FcsFuzzInput.h"
#include "tests/support/core/FcsStorages.h"
#include "tests/support/core/FcsTestWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace qv;
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    // Large files as the reader cuts them (an input's run through one takes
    // a fifth of a second, so there are few); small ones cut by the input
    // into runs of one event and more, blocks of one and more.
    struct Seed {
        const char* name;
        size_t dataBytes;
        FcsDecodeSplit split;
    };
    const Seed seeds[] = {
        {"large", (size_t{2} << 20) + 1, {0, 0}},
        {"small", 40 * 12, {3, 2}},
        {"small-single", 24 * 12, {8, 1}},
    };
    int written = 0;
    uint32_t seed = 1;
    for (const test::FcsStorage& s : test::FcsStorages()) {
        const size_t eventBytes = test::FcsStorageEventBytes(s);
        for (const Seed& kind : seeds) {
            const size_t events = (kind.dataBytes + eventBytes - 1) / eventBytes;
            const std::string data = test::RandomBytes(events * eventBytes, seed++);
            const std::string file = test::FcsTestBytes(test::FcsStorageFile(s, events, data));
            const fs::path path = folder / (std::to_string(written) + "-" + kind.name + ".fcs-input");
            test::WriteBytes(path.string(), fuzz::FcsFuzzInput(kind.split, file));
            ++written;
        }
    }
    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return 0;
}

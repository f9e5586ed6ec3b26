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
    // a fifth of a second, so there is one of each storage); small ones cut
    // by the input every way the decode tests cut theirs and into more
    // runs than the machine has cores. Mutations seldom reach an input's
    // first bytes, so the cuts are spread here.
    const size_t largeBytes = (size_t{2} << 20) + 1;
    const size_t smallEvents = 40;
    const FcsDecodeSplit smallSplits[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {8, 1}, {8, 0}, {0, 4}, {11, 2}, {15, 7}};
    int written = 0;
    uint32_t seed = 1;
    auto write = [&](const test::FcsStorage& s, size_t events, FcsDecodeSplit split) {
        const std::string data = test::RandomBytes(events * test::FcsStorageEventBytes(s), seed++);
        const std::string file = test::FcsTestBytes(test::FcsStorageFile(s, events, data));
        const std::string name = std::to_string(written++) + "-" + std::to_string(events) + "-events.fcs-input";
        test::WriteBytes((folder / name).string(), fuzz::FcsFuzzInput(split, file));
    };
    for (const test::FcsStorage& s : test::FcsStorages()) {
        const size_t eventBytes = test::FcsStorageEventBytes(s);
        write(s, (largeBytes + eventBytes - 1) / eventBytes, {0, 0});
        for (const FcsDecodeSplit& split : smallSplits) write(s, smallEvents, split);
    }
    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return 0;
}

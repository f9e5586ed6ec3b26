// Reads a byte of a large block that no user may read, so the address
// sanitizer's watch over the blocks can be seen: "kept" reads a block given
// back and kept for the next file, "tail" a byte past the request in the
// block's last page. A sanitized build stops at the read with its report;
// the program returns 0 when the read went unseen.
#include <cstdio>
#include <string>

#include "core/LargeBlocks.h"

int main(int argc, char** argv) {
    const std::string what = argc == 2 ? argv[1] : "";
    volatile char* block = nullptr;
    if (what == "kept") {
        // A block stays kept only while no more is kept than is in use.
        void* inUse = qv::TakeLargeBlock(size_t{1} << 20);
        block = static_cast<volatile char*>(qv::TakeLargeBlock(size_t{1} << 20));
        block[100] = 1;
        qv::GiveBackLargeBlock(const_cast<char*>(block));
        if (qv::CountLargeBlocks().keptBlocks != 1) {
            std::fprintf(stderr, "the block given back was not kept\n");
            return 2;
        }
        std::printf("read of a kept block: %d\n", block[100]);
        qv::GiveBackLargeBlock(inUse);
    } else if (what == "tail") {
        block = static_cast<volatile char*>(qv::TakeLargeBlock(1000));
        std::printf("read past the request: %d\n", block[1000]);
    } else {
        std::fprintf(stderr, "usage: %s kept|tail\n", argv[0]);
        return 2;
    }
    return 0;
}

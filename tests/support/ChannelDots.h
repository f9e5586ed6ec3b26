#pragma once
// Whether each channel's dot is drawn at the pixel its exact place gives:
// the dots are drawn a few at a time, apart enough that no two can be taken
// for each other, in the colour only the shown dots take.
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/core/ChannelEdgeCases.h"

namespace qv::test {

// A channel and the pixel its dot must be drawn at.
struct ChannelDot {
    int64_t channel, x, y;
};

// Draws `dots` in rounds whose x lie at least 3 pixels apart: `draw` gets a
// round's dots (to show them alone) and gives the picture; every dot not
// lit in `colour` at its pixel is a fault, named with a lit pixel beside it.
inline void CheckChannelDots(std::vector<ChannelDot> dots, QRgb colour,
                             const std::function<QImage(const std::vector<ChannelDot>&)>& draw,
                             ChannelFaults& faults) {
    while (!dots.empty()) {
        std::vector<ChannelDot> now, later;
        for (const ChannelDot& d : dots)
            (now.empty() || std::llabs(d.x - now.back().x) >= 3 ? now : later).push_back(d);
        dots = std::move(later);
        const QImage image = draw(now);
        std::set<std::pair<int64_t, int64_t>> lit;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == colour) lit.insert({x, y});
        }
        for (const ChannelDot& d : now) {
            if (lit.erase({d.x, d.y}) == 1) continue;
            std::string seen;
            for (const auto& [x, y] : lit)
                if (std::llabs(x - d.x) <= 1 && std::llabs(y - d.y) <= 1)
                    seen = " (drawn at " + std::to_string(x) + ", " + std::to_string(y) + ")";
            faults.add(d.channel, "not at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")" + seen);
        }
    }
}

}  // namespace qv::test

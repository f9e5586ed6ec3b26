/*
 * Holds windows to sane bounds and picks their places with plain rectangle arithmetic, keeping no
 * state between calls. A value from a sheet passes through TwipsToPixels and WithTwipsValueAsked,
 * and then BoundedWindowRect clamps its size and keeps its title bar in reach. NewWindowPlace,
 * OwnWindowPlace and PlaceClearOfTitleBars each build candidate top-left corners from the area's
 * edges and the edges of nearby rectangles. They score every candidate by overlap areas summed
 * with overlapArea and keep the lowest score. MovedIntoView is the fallback when no candidate lies
 * wholly inside.
 */
#include "app/model/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Bounds the rounded double before it is cast to int, so huge or infinite twips give a defined
// value far inside int's range.
constexpr double FarPixels = 1.0e6;

// When low exceeds high the result is low. Every caller here passes low ≤ high.
int clampInt(int v, int low, int high) { return std::max(low, std::min(v, high)); }

int64_t overlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    // The product is taken in int64_t, so two rectangles of screen-multiple size cannot overflow
    // int. An empty intersection counts as 0.
    return both.isEmpty() ? 0 : int64_t{both.width()} * both.height();
}

}  // namespace

int TwipsToPixels(double twips) {
    // Rounds halves upward. 22.5 twips is 1.5 px and gives 2; -7.5 twips is -0.5 px and gives 0.
    // An infinity stays infinite and is held at FarPixels below.
    const double px = std::floor(twips / TwipsPerPixel + 0.5);
    // Tested first because NaN fails both comparisons that follow.
    if (std::isnan(px)) return 0;
    if (px <= -FarPixels) return -static_cast<int>(FarPixels);
    if (px >= FarPixels) return static_cast<int>(FarPixels);
    return static_cast<int>(px);
}

QSize LargestWindowSize(const QSize& screen) {
    // A 1920x1080 screen gives 3840x2160. An empty screen still gives 16x16.
    return QSize(std::max(MinWindowPixels, MaxScreensPerWindow * screen.width()),
                 std::max(MinWindowPixels, MaxScreensPerWindow * screen.height()));
}

QRect BoundedWindowRect(const QRect& wanted, const QRect& area, const QSize& screen) {
    const QSize largest = LargestWindowSize(screen.isEmpty() ? area.size() : screen);
    const int w = clampInt(wanted.width(), MinWindowPixels, largest.width());
    const int h = clampInt(wanted.height(), MinWindowPixels, largest.height());

    // The window's left may lie up to w - reach pixels left of the area, so that reach pixels of
    // its title stay inside. With an area of 0..1000 and w = 300: reach = 64, xMin = -236, xMax =
    // 936.
    const int reach = std::min(w, ReachableTitleWidth);
    const int xMin = area.left() + reach - w;
    // Taking the max keeps xMax ≥ area.left() when the area is narrower than reach, so the clamp
    // range stays valid.
    const int xMax = std::max(area.left(), area.left() + area.width() - reach);
    const int yMin = area.top();
    const int yMax = std::max(area.top(), area.top() + area.height() - ReachableTitleHeight);
    return QRect(clampInt(wanted.x(), xMin, xMax), clampInt(wanted.y(), yMin, yMax), w, h);
}

QRect WorkspaceReach(const QPoint& origin, const QSize& screen) {
    return QRect(origin, QSize(std::max(MinWindowPixels, MaxScreensPerWorkspace * screen.width()),
                               std::max(MinWindowPixels, MaxScreensPerWorkspace * screen.height())));
}

QRect ReachedInWorkspace(const QRect& window, const QPoint& origin, const QSize& screen) {
    // Only the bounded top-left is used. The window keeps its own size even where
    // BoundedWindowRect would clamp it.
    return QRect(BoundedWindowRect(window, WorkspaceReach(origin, screen), screen).topLeft(), window.size());
}

QRect WithTwipsValueAsked(const QRect& current, WindowEdge which, double twips) {
    QRect wanted = current;
    // Width or height may be set negative or zero here; BoundedWindowRect later raises them to
    // MinWindowPixels.
    if (std::isfinite(twips)) {
        const int px = TwipsToPixels(twips);
        switch (which) {
        case WindowEdge::Left: wanted.moveLeft(px); break;
        case WindowEdge::Top: wanted.moveTop(px); break;
        case WindowEdge::Width: wanted.setWidth(px); break;
        case WindowEdge::Height: wanted.setHeight(px); break;
        }
    }
    return wanted;
}

QRect MovedIntoView(const QRect& window, const QRect& area) {
    // min is applied before max, so a window wider than the area ends at its left edge. With an
    // area of 0..800 and a width of 1000 at x = 50: min(50, -200) = -200, then max(0, -200) = 0.
    const int x = std::max(area.left(), std::min(window.x(), area.left() + area.width() - window.width()));
    const int y = std::max(area.top(), std::min(window.y(), area.top() + area.height() - window.height()));
    return QRect(QPoint(x, y), window.size());
}

QRect FittedIntoView(const QRect& window, const QMargins& frame, const QRect& area, const QSize& smallest) {
    // At least 1, so clampInt below gets a valid range even when the frame is larger than the
    // area.
    const int roomW = std::max(1, area.width() - frame.left() - frame.right());
    const int roomH = std::max(1, area.height() - frame.top() - frame.bottom());
    // Shrunk to the room, but never below what its controls need, nor
    // grown to that where it is smaller already.
    const auto fitted = [](int length, int room, int least) {
        // With length 900, room 600 and least 700: clamp gives 600, min(900, 700) gives 700, and
        // the result is 700. With length 500 it stays 500.
        return std::max(clampInt(length, 1, room), std::min(length, least));
    };
    const QRect client(window.topLeft(), QSize(fitted(window.width(), roomW, smallest.width()),
                                               fitted(window.height(), roomH, smallest.height())));
    // The frame is added before moving, so the frame too lands inside the area. It is removed
    // again to return the client rectangle.
    return MovedIntoView(client.marginsAdded(frame), area).marginsRemoved(frame);
}

QPoint NewWindowPlace(const QSize& size, const QRect& area, const std::vector<QRect>& others) {
    // The area's own corners, then the corners beside every other window.
    const int right = area.left() + area.width() - size.width();
    const int bottom = area.top() + area.height() - size.height();
    // When size exceeds the area, right or bottom lie before the area's start. The contains test
    // below rejects those corners.
    std::vector<QPoint> corners{area.topLeft(), {right, area.top()}, {area.left(), bottom}, {right, bottom}};
    for (const QRect& r : others) {
        // For each window: right of it at its top, below it at its left, at the area's left edge
        // below it, and at the area's top right of it.
        corners.emplace_back(r.x() + r.width(), r.y());
        corners.emplace_back(r.x(), r.y() + r.height());
        corners.emplace_back(area.left(), r.y() + r.height());
        corners.emplace_back(r.x() + r.width(), area.top());
    }
    std::optional<QPoint> best;
    int64_t bestCover = std::numeric_limits<int64_t>::max();
    for (const QPoint& corner : corners) {
        const QRect spot(corner, size);
        if (!area.contains(spot)) continue;
        int64_t cover = 0;
        for (const QRect& r : others) cover += overlapArea(spot, r);
        // Equal cover is broken by the smaller y, then the smaller x.
        const bool better = !best || cover < bestCover ||
                            (cover == bestCover && (corner.y() < best->y() || (corner.y() == best->y() && corner.x() < best->x())));
        if (better) {
            best = corner;
            bestCover = cover;
        }
    }
    if (best) return *best;
    // Reached only when no candidate fits wholly, so the window sits at the area's top-left.
    return MovedIntoView(QRect(area.topLeft(), size), area).topLeft();
}

QPoint OwnWindowPlace(const QSize& size, const QRect& screen, const std::vector<QRect>& others,
                      const std::vector<QRect>& keepClear, const std::vector<QRect>& titleBars) {
    const int w = size.width(), h = size.height();
    const int left = screen.left(), top = screen.top();
    const int right = screen.left() + screen.width() - w;
    const int bottom = screen.top() + screen.height() - h;
    std::vector<QPoint> corners{{right, top}, {left, top}, {right, bottom}, {left, bottom}};
    // Gives 36 candidates per rectangle. The x values are left of it, right of it, and aligned
    // with its left or right edge or the screen's; the y values are likewise.
    const auto besides = [&](const QRect& r) {
        const int rEnd = r.x() + r.width(), bEnd = r.y() + r.height();
        for (const int x : {r.x() - w, rEnd, r.x(), rEnd - w, left, right})
            for (const int y : {r.y(), bEnd, r.y() - h, bEnd - h, top, bottom}) corners.emplace_back(x, y);
    };
    for (const QRect& r : others) besides(r);
    for (const QRect& r : keepClear) besides(r);
    for (const QRect& r : titleBars) besides(r);

    // Compared in this order: kept-clear area covered, title bars covered,
    // other windows covered, distance from the screen's top right corner
    // (along the edges), height on the screen.
    using Score = std::tuple<int64_t, int64_t, int64_t, int64_t, int>;
    std::optional<QPoint> best;
    Score bestScore{};
    for (const QPoint& corner : corners) {
        const QRect spot(corner, size);
        if (!screen.contains(spot)) continue;
        int64_t clear = 0, bars = 0, cover = 0;
        for (const QRect& r : keepClear) clear += overlapArea(spot, r);
        for (const QRect& r : titleBars) bars += overlapArea(spot, r);
        for (const QRect& r : others) cover += overlapArea(spot, r);
        // Manhattan distance from the screen's top-right spot. A corner at (right-100, top+50)
        // scores 150.
        const int64_t distance = int64_t{corner.y() - top} + (right - corner.x());
        const Score score{clear, bars, cover, distance, corner.y()};
        // Tuples compare lexicographically, so any less kept-clear cover wins over any amount of
        // the later criteria.
        if (!best || score < bestScore) {
            best = corner;
            bestScore = score;
        }
    }
    if (best) return *best;
    // Larger than the screen: its top-left corner at the screen's.
    return MovedIntoView(QRect(QPoint(right, top), size), screen).topLeft();
}

QSize SizeClearOf(const QSize& size, const QRect& area, const std::vector<QRect>& keepClear, const QSize& smallest) {
    // Nothing to avoid, or nothing to scale; this also keeps the divisions below away from zero.
    if (keepClear.empty() || size.isEmpty()) return size;
    const int areaRight = area.left() + area.width(), areaBottom = area.top() + area.height();
    double scale = 0.0;
    for (const QRect& r : keepClear) {
        const int right = r.x() + r.width(), bottom = r.y() + r.height();
        // The four strips of the area above, below, left and right of r, each spanning the whole
        // area the other way. A strip with negative extent is empty and skipped.
        for (const QRect& part : {QRect(area.left(), area.top(), area.width(), r.y() - area.top()),
                                  QRect(area.left(), bottom, area.width(), areaBottom - bottom),
                                  QRect(area.left(), area.top(), r.x() - area.left(), area.height()),
                                  QRect(right, area.top(), areaRight - right, area.height())}) {
            if (part.isEmpty()) continue;
            bool clear = true;
            // A strip counts only if it avoids every kept-clear rectangle, not just r.
            for (const QRect& other : keepClear) clear = clear && !part.intersects(other);
            if (!clear) continue;
            // The factor that fits `size` into this strip, capped at 1. A size of 800x600 and a
            // strip of 1920x300 give min(1, 2.4, 0.5) = 0.5.
            scale = std::max(scale, std::min({1.0, double(part.width()) / size.width(),
                                              double(part.height()) / size.height()}));
        }
    }
    // A factor of 1 means some strip holds the window already. Below 0.5 the window is not shrunk
    // and covers what it must.
    if (scale >= 1.0 || scale < 0.5) return size;
    // expandedTo comes before boundedTo, so the result never exceeds the original size even when
    // `smallest` is larger.
    return QSize(std::max(MinWindowPixels, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(MinWindowPixels, static_cast<int>(std::lround(size.height() * scale))))
        .expandedTo(smallest)
        .boundedTo(size);
}

namespace {

// Compared in this order: kept-clear area covered, title bars covered
// (either way), distance moved.
using ClearScore = std::tuple<int64_t, int64_t, int64_t>;

// Distance is ignored: a place counts as clear by its cover alone.
bool hidesNothing(const ClearScore& score) { return std::get<0>(score) == 0 && std::get<1>(score) == 0; }

}  // namespace

QPoint PlaceClearOfTitleBars(const TitledRect& window, const QRect& area, const std::vector<TitledRect>& settled,
                             const std::vector<QRect>& keepClear) {
    const QRect& own = window.rect;
    const QSize size = own.size();
    const auto titleOf = [](const QRect& r, int height) {
        // The title height is clamped to 0..height, so a bad titleHeight never reaches outside the
        // window.
        return QRect(r.x(), r.y(), r.width(), std::clamp(height, 0, r.height()));
    };
    const auto scoreOf = [&](const QPoint& at) {
        const QRect spot(at, size);
        const QRect title = titleOf(spot, window.titleHeight);
        int64_t clear = 0, hidden = 0;
        for (const QRect& r : keepClear) clear += overlapArea(spot, r);
        for (const TitledRect& other : settled)
            hidden += overlapArea(spot, titleOf(other.rect, other.titleHeight)) + overlapArea(title, other.rect);
        const int64_t moved = std::abs(int64_t{at.x()} - own.x()) + std::abs(int64_t{at.y()} - own.y());
        return ClearScore{clear, hidden, moved};
    };
    ClearScore best = scoreOf(own.topLeft());
    // The own place is kept outright when it covers no kept-clear area and no title.
    if (hidesNothing(best)) return own.topLeft();

    // The places tried along each axis: its own, the area's edges, and
    // beside every other window and kept-clear rectangle. Where the window
    // is larger than the area that way, only its own.
    std::vector<int> xs{own.x()}, ys{own.y()};
    const bool fitsAcross = size.width() <= area.width();
    const bool fitsDown = size.height() <= area.height();
    const auto besides = [&](const QRect& r) {
        // Where the window does not fit across, no x is added, so only its own x is tried.
        if (fitsAcross) xs.insert(xs.end(), {r.x() - size.width(), r.x() + r.width(), r.x(), r.x() + r.width() - size.width()});
        if (fitsDown) ys.insert(ys.end(), {r.y() - size.height(), r.y() + r.height()});
    };
    if (fitsAcross) xs.insert(xs.end(), {area.left(), area.left() + area.width() - size.width()});
    if (fitsDown) ys.insert(ys.end(), {area.top(), area.top() + area.height() - size.height()});
    for (const TitledRect& other : settled) besides(other.rect);
    for (const QRect& r : keepClear) besides(r);
    // True when the span v..v+length lies wholly within low..low+room.
    const auto inside = [](int v, int low, int length, int room) { return v >= low && v + length <= low + room; };

    QPoint bestAt = own.topLeft();
    for (const int x : xs) {
        // The inside test applies only on an axis where the window fits. Otherwise the sole
        // candidate is its own coordinate.
        if (fitsAcross && !inside(x, area.left(), size.width(), area.width())) continue;
        for (const int y : ys) {
            if (fitsDown && !inside(y, area.top(), size.height(), area.height())) continue;
            const ClearScore score = scoreOf(QPoint(x, y));
            // Strictly less, and the start is the own place with moved = 0, so ties keep the own
            // place.
            if (score < best) {
                best = score;
                bestAt = QPoint(x, y);
            }
        }
    }
    return bestAt;
}

}  // namespace qv

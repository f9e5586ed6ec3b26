/*
 * Renders a histogram window's picture into a QImage. RenderHistogram first brings the state in
 * line with the file through FitHistogramToFile, then bins and smooths the counts.
 * DrawHistogramColumns writes the bins straight into RGB32 scan lines and records the highest top
 * of each pixel column. A QPainter then draws the outline over those tops, the axes and ticks, the
 * marker bars and names, and the texts. Counts, YMax and ColumnTops are stored back in the state,
 * so the outline has to come after the column pass of the same call.
 */
#include "plots/histogram/model/HistogramRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/model/FileSystemText.h"
#include "core/AxisTicks.h"
#include "core/Numbers.h"
#include "core/SharedState.h"
#include "core/picture/PictureText.h"
#include "core/picture/WindowPicture.h"
#include "plots/histogram/model/HistogramBins.h"
#include "plots/histogram/model/HistogramMarkers.h"

namespace qv {

namespace {

// Draws in two passes over slots 1..maxPop: every bar first in the axis pen, then every name in
// the foreground pen, so names land on top of bars.
void drawMarkers(QPainter& p, const HistogramState& state, const HistogramGeometry& geo, const QColor& grey,
                 const QColor& fore) {
    // The cap at PopulationTableSize - 1 keeps the index of slot k inside PopulationTable, even
    // when MaxPopulations is larger.
    const int maxPop = std::min<int>(g.MaxPopulations, PopulationTableSize - 1);
    // A slot is drawn when IsEligibleMarker accepts it and it is neither the population dragged by
    // a corner nor the one being moved. The dragged label is dropped only from the name pass.
    auto drawn = [&](int k) {
        const PopulationRecord& r = g.PopulationTable[static_cast<size_t>(k)];
        return IsEligibleMarker(r, k, state) && k != g.DragCornerPopulation && k != g.DragMovePopulation;
    };
    p.setPen(grey);
    for (int k = 1; k <= maxPop; ++k) {
        if (!drawn(k)) continue;
        DrawMarkerBar(p, g.PopulationTable[static_cast<size_t>(k)], geo);
    }
    p.setPen(fore);
    for (int k = 1; k <= maxPop; ++k) {
        if (!drawn(k) || k == g.DragLabelPopulation) continue;
        PopulationRecord& r = g.PopulationTable[static_cast<size_t>(k)];
        // The record is taken by non-const reference because SetMarkerLabelAnchor stores the label
        // anchor in it. A false result means the name is not printed.
        if (!SetMarkerLabelAnchor(r)) continue;
        const MarkerLabel l = MarkerLabelAt(r, geo);
        PrintAt(p, l.left(), l.top(), Latin1Text(r.Name));
    }
}

}  // namespace

int32_t FloorPixel(double v) {
    constexpr double kFar = 1.0e7;
    if (!(v > -kFar)) return -static_cast<int32_t>(kFar);
    if (v > kFar) return static_cast<int32_t>(kFar);
    return static_cast<int32_t>(std::floor(v));
}

// Uses double arithmetic, so k * plotW cannot overflow. For example, k = 3, n = 4, m = 10, plotW =
// 200 gives floor(10 + 150) = 160, and k = n gives m + plotW.
int32_t BinPixelColumn(int64_t k, int64_t n, int m, int plotW) {
    return FloorPixel(m + static_cast<double>(k) * plotW / static_cast<double>(n));
}

void DrawHistogramColumns(QImage& image, std::span<const double> counts, float f, int m,
                          std::optional<QRgb> colour, std::vector<int32_t>& tops) {
    const int W = image.width(), H = image.height();
    const int plotW = W - 2 * m;
    // counts[0] is not a bin, so counts of size 0 or 1 give n < 1 and nothing is drawn.
    const int64_t n = static_cast<int64_t>(counts.size()) - 1;
    // tops is sized before the early return, so callers always get max(0, plotW) + 1 entries, all
    // 0 when nothing is drawn.
    tops.assign(static_cast<size_t>(std::max(0, plotW)) + 1, 0);
    if (plotW <= 0 || n < 1) return;
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    const int bottom = H - m;
    for (int64_t k = 1; k <= n; ++k) {
        const int32_t x = BinPixelColumn(k, n, m, plotW);
        int32_t y = FloorPixel(static_cast<double>(bottom) - static_cast<double>(f) * counts[static_cast<size_t>(k)]);
        // Counts above the Y maximum are cut off at the top of the plot instead of running into
        // the margin.
        if (y < m) y = m;
        if (colour && x >= 0 && x < W) {
            // The image is RGB32, so each pixel is one uint32_t. The clamped row range keeps the
            // writes inside the image even when y or bottom falls outside it.
            for (int32_t row = std::max(0, std::min(y, bottom)); row <= std::min(bottom, H - 1); ++row)
                reinterpret_cast<uint32_t*>(bits + row * bpl)[x] = *colour;
        }
        const int32_t c = x - m;
        if (c < 0 || c > plotW) continue;
        int32_t& top = tops[static_cast<size_t>(c)];
        // When n > plotW, several bins share a pixel column. The smallest y, which is the tallest
        // column, wins, and 0 marks a column no bin reached.
        if (top == 0 || y < top) top = y;
    }
}

void DrawColumnOutline(QPainter& p, const std::vector<int32_t>& tops, int m) {
    // plotW is recovered from the size of tops. Starting at c = 1 means column 0 at x = m is never
    // joined, and an empty tops gives -1, so nothing is drawn.
    const int plotW = static_cast<int>(tops.size()) - 1;
    for (int c = 1; c <= plotW - 1; ++c) {
        const int32_t a = tops[static_cast<size_t>(c)], b = tops[static_cast<size_t>(c + 1)];
        if (a == 0 || b == 0) continue;  // a pixel column no bin reaches
        p.drawLine(m + c, a, m + c + 1, b);
    }
}

void DrawHistogramAxes(QPainter& p, int W, int H, int m, int gap, const std::vector<double>& ticks) {
    p.drawLine(m, m, m, H - m);
    p.drawLine(m, H - m, W - m, H - m);
    for (const double d : ticks) {
        const int x = PixelOf(m + d);
        p.drawLine(x, H - m, x, H - m + gap);
    }
}

void DrawMarkerBar(QPainter& p, const PopulationRecord& r, const HistogramGeometry& geo) {
    // e is 5 % of the plot height on each side of the bar height, giving end strokes 10 % tall at
    // the X positions of corners 1 and 2.
    const double e = geo.plotHeight() * 0.05;
    const double x1 = geo.px(r.CornerX[1]), x2 = geo.px(r.CornerX[2]), y = geo.py(r.CornerY[1]);
    p.drawLine(QPoint(PixelOf(x1), PixelOf(y - e)), QPoint(PixelOf(x1), PixelOf(y + e)));
    p.drawLine(QPoint(PixelOf(x2), PixelOf(y - e)), QPoint(PixelOf(x2), PixelOf(y + e)));
    p.drawLine(QPoint(PixelOf(x1), PixelOf(y)), QPoint(PixelOf(x2), PixelOf(y)));
}

int FitHistogramToFile(HistogramState& state, const FileRecord& file) {
    // Parameters index 0 is not a channel, hence size - 1. An empty list gives -1, which the
    // return clamps to 0.
    int params = std::min<int>(file.ParameterCount, static_cast<int>(file.Parameters.size()) - 1);
    params = std::min<int>(params, file.WorkingData.maxColumn());
    // Channel is reset only when there is at least one parameter, so a file without parameters
    // leaves it as it was.
    if (params >= 1 && (state.Channel < 1 || state.Channel > params)) state.Channel = 1;
    const int s = state.ShownPopulation;
    if (s != 0 && (s < 0 || s >= PopulationTableSize || !g.PopulationTable[static_cast<size_t>(s)].InUse))
        state.ShownPopulation = 0;
    return std::max(0, params);
}

void RenderHistogram(QImage& image, HistogramState& state, const FileRecord& file,
                     const HistogramRenderOptions& options) {
    if (image.isNull()) return;
    // DrawHistogramColumns writes 32-bit words into the scan lines, so any other format is
    // converted first.
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const int W = std::max(1, image.width());
    const int H = std::max(1, image.height());
    const int m = state.PlotMargin;
    const int gap = state.LabelGap;
    const int plotW = W - 2 * m;
    const HistogramGeometry geo{static_cast<double>(W), static_cast<double>(H), static_cast<double>(m)};

    state.BackgroundValue = state.DarkBackground ? 255 : 0;
    const uint8_t b = state.BackgroundValue;
    const QColor grey(b, b, b);
    const QColor fore = state.DarkBackground ? QColor(255, 255, 255) : QColor(0, 0, 0);
    image.fill(state.DarkBackground ? QColor(0, 0, 0) : QColor(255, 255, 255));

    const int params = FitHistogramToFile(state, file);
    // FitHistogramToFile has already brought Channel into 1..params, so this index is inside
    // Parameters whenever params > 0.
    const ParameterInfo* param = params > 0 ? &file.Parameters[static_cast<size_t>(state.Channel)] : nullptr;

    // The numbers: bins, moving mean, Y maximum.
    state.Resolution = std::max<int32_t>(1, state.Resolution);
    HistogramBinning binning;
    binning.channel = param ? state.Channel : 0;
    binning.resolution = state.Resolution;
    binning.step = state.DrawStep;
    binning.shownPopulation = state.ShownPopulation;
    state.YMax = BinnedSmoothedCounts(file, binning, state.effectiveSmoothing(), state.YScale, state.Counts);
    // f is in pixels per count. For example, H = 300, m = 20 and YMax = 520 give f = 260 / 520 =
    // 0.5.
    const float f = static_cast<float>(H - 2 * m) / state.YMax;

    const QRgb fill = qRgb(state.FillRed, state.FillGreen, state.FillBlue);
    if (plotW > 0) DrawHistogramColumns(image, state.Counts, f, m, fill, state.ColumnTops);
    else state.ColumnTops.clear();

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(PictureFont());
    p.setPen(fore);
    if (options.showFileName) PrintAt(p, m, 1, shownFileSystemText(file.FileName));
    if (param) PrintAt(p, W / 2.0 - CentringWidth(param->Name) / 2.0, H - m + gap, Latin1Text(param->Name));

    // The outline is drawn only when there are more bins than pixel columns, which is when several
    // columns merge into one.
    if (plotW > 0 && state.DrawOutline && plotW < state.Resolution) {
        // Each channel of the fill colour is reduced by 80, with a floor of 0, for the outline
        // pen.
        auto darker = [](uint8_t v) { return v > 80 ? v - 80 : 0; };
        p.setPen(QColor(darker(state.FillRed), darker(state.FillGreen), darker(state.FillBlue)));
        DrawColumnOutline(p, state.ColumnTops, m);
    }

    p.setPen(grey);
    DrawHistogramAxes(p, W, H, m, gap, param ? AxisTickDistances(*param, plotW) : std::vector<double>{});
    if (state.ShowRegionLines) drawMarkers(p, state, geo, grey, fore);

    p.setPen(fore);
    // The label sits 98 pixels left of the right margin, on the top margin line.
    if (state.FastDraw) PrintAt(p, (W - m) - 98, m, QStringLiteral("FAST DRAW MODE"));
    const std::string top = NumberText(Int(state.YMax));
    // The rotated Y maximum starts 7 pixels lower per digit, so longer numbers stay centred near
    // the top of the Y axis.
    DrawVerticalTitle(p, QPointF(m - 12 - gap, m + 7.0 * static_cast<double>(top.size())), Latin1Text(top), 13, 400);
}

}  // namespace qv

#include "plots/timeproj/model/FluxCurve.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "core/AxisScaling.h"
#include "core/CompensatedSum.h"
#include "core/FileTableOps.h"
#include "core/FiniteFloat.h"
#include "core/Numbers.h"
#include "core/SharedState.h"
#include "core/VectorState.h"
#include "core/picture/PictureText.h"

namespace qv {

int32_t CurveLastBin(double resolution) {
    if (!(resolution > 0)) return 0;
    return NearestInt32(std::min(resolution, MaxCurveResolution));
}

namespace {

bool hasParameter(const FileRecord& file, int p) {
    return p >= 1 && p <= file.ParameterCount && p < static_cast<int>(file.Parameters.size()) &&
           p <= file.WorkingData.maxColumn();
}

}  // namespace

FluxCurveBins ComputeFluxCurve(const FileRecord& file, int axisX, int axisY, const FluxCurveSettings& settings,
                               int32_t step, const uint8_t* shown) {
    FluxCurveBins bins;
    const double r = settings.CurveResolution;
    if (!hasParameter(file, axisX) || !hasParameter(file, axisY) || !(r > 0) || r > MaxCurveResolution) return bins;
    const int32_t R = file.Parameters[static_cast<size_t>(axisX)].Range;
    if (R <= 0) return bins;
    const int32_t B = CurveLastBin(r);
    bins.Value.assign(static_cast<size_t>(B) + 1, 0.0);
    bins.Count.assign(static_cast<size_t>(B) + 1, 0.0);

    const int32_t last = std::min(file.EventCount, file.WorkingData.maxEvent());
    step = std::max<int32_t>(1, step);
    const float* xs = file.WorkingData.column(axisX);
    const float* ys = file.WorkingData.column(axisY);
    double* value = bins.Value.data();
    double* count = bins.Count.data();
    // Each bin's sum keeps the small values beside a huge one.
    std::vector<CompensatedSum> sums(static_cast<size_t>(B) + 1);
    const double range = R;
    const double lastBin = B;
    const bool geometric = settings.GeometricMean;
    if (geometric) ClearUpperVectorHalves();  // one logarithm per event
    for (int64_t e = 1; e <= last; e += step) {
        if (shown && shown[e] != 1) continue;
        // The product first: a whole time value times a whole resolution is
        // exact, so a value on a bin edge is in the upper bin, not a hair
        // below it.
        const double at = static_cast<double>(xs[e]) * r / range;
        // Bin 0 (below one bin width), bins beyond B and values that are not
        // numbers are not counted. In 1 <= at < B + 1 the bin Int(at) is the
        // whole part, with no call to floor in the loop.
        if (!(at >= 1.0 && at < lastBin + 1.0)) continue;
        const double y = ys[e];
        const size_t k = static_cast<size_t>(at);
        sums[k].add(geometric ? Log10(y) : y);
        count[k] += 1.0;
    }
    for (int32_t b = 1; b <= B; ++b) {
        if (!(count[b] > 0)) continue;
        const double mean = sums[static_cast<size_t>(b)].value() / count[b];
        value[b] = geometric ? std::pow(10.0, mean) : mean;
    }
    SmoothCurve(bins.Value, r, settings.CurveSmoothing);
    return bins;
}

namespace {

// A window's sum in single precision: the sum of its values rounded once,
// and held at the largest float of its sign beyond the float range, as every
// value the program computes with is.
float windowSum(const CompensatedSum& sum) { return FiniteFloat(sum.value()); }

}  // namespace

void SmoothCurve(std::vector<double>& value, double r, int s) {
    if (s < 1 || value.empty()) return;
    const int64_t B = static_cast<int64_t>(value.size()) - 1;
    const int64_t width = static_cast<int64_t>(s) + 1;
    if (!(1 <= r - s - 1 && width <= B)) {
        // No window fits inside the curve: the width reaches every bin, so
        // every bin shows their common mean.
        if (B < 1) return;
        CompensatedSum sum;
        for (int64_t k = 1; k <= B; ++k) sum.add(value[static_cast<size_t>(k)]);
        std::fill(value.begin() + 1, value.end(), static_cast<double>(windowSum(sum) / static_cast<float>(B)));
        return;
    }
    // Windows start at 1 .. last. Each one's sum is the sum of its own
    // values, whatever lies beside them: no running sum gives back what it
    // took in (subtracting the value that leaves would lose every small
    // value behind a huge one). Instead the windows are cut at chunk ends E:
    // the sum of b .. E is one of the suffix sums made when the chunk
    // began, the sum of E + 1 .. b + s one that grows bin by bin. Every bin
    // enters each of them once, so any width costs the same.
    const int64_t last = std::min<int64_t>(B - s, static_cast<int64_t>(std::floor(r - s - 1)));
    std::vector<CompensatedSum> suffix(static_cast<size_t>(std::min(width, last)));
    int64_t chunkStart = 1, chunkEnd = 0;  // suffix[i] sums chunkStart + i .. chunkEnd
    CompensatedSum beyond;                 // chunkEnd + 1 .. b + s
    double lastMean = 0;
    for (int64_t b = 1; b <= last; ++b) {
        if (b > chunkEnd) {
            // The whole window becomes the chunk; the values are still the
            // unsmoothed ones, since every bin it reads lies at or after b.
            chunkStart = b;
            chunkEnd = b + s;
            CompensatedSum tail;
            for (int64_t k = chunkEnd; k >= b; --k) {
                tail.add(value[static_cast<size_t>(k)]);
                if (k <= last) suffix[static_cast<size_t>(k - b)] = tail;
            }
            beyond = CompensatedSum{};
        } else {
            beyond.add(value[static_cast<size_t>(b + s)]);
        }
        CompensatedSum sum = suffix[static_cast<size_t>(b - chunkStart)];
        sum.add(beyond);
        value[static_cast<size_t>(b)] = static_cast<double>(windowSum(sum) / static_cast<float>(width));
        lastMean = value[static_cast<size_t>(b)];
    }
    // The tail, where no full window of bins is left, repeats the last mean.
    for (int64_t b = static_cast<int64_t>(std::ceil(r - s + 1)); b <= r - 1 && b <= B; ++b)
        if (b >= 1) value[static_cast<size_t>(b)] = lastMean;
}

std::string FluxCurveText(const FluxCurveBins& bins, double resolution) {
    std::string text;
    const int32_t lines = std::min(CurveLastBin(resolution - 1), bins.lastBin());
    for (int32_t b = 1; b <= lines; ++b) {
        text += NumberText(bins.Value[static_cast<size_t>(b)]);
        text += '\n';
    }
    return text;
}

void DrawFluxCurve(QImage& image, const FluxCurveBins& bins, double resolution, const ParameterInfo& yParameter,
                   int m) {
    if (bins.empty() || image.isNull() || !(resolution > 0)) return;
    const double W = image.width(), H = image.height();
    const double plotW = W - 2 * m, plotH = H - 2 * m;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    p.setPen(pen);
    QPoint previous(PixelOf(m), PixelOf(H - m));
    double y = H - m;
    for (int32_t b = 1; b <= bins.lastBin(); ++b) {
        const double x = m + plotW * b / resolution;
        if (bins.Count[static_cast<size_t>(b)] > 0) {
            const double v = bins.Value[static_cast<size_t>(b)];
            if (yParameter.IsLog)
                y = H - m - ScaleValueToAxis(NearestInt32(v), yParameter.Range, plotH);
            else
                y = H - m - v / yParameter.Range * plotH;
        }
        const QPoint at(PixelOf(x), PixelOf(y));
        if (b == 1)
            p.drawPoint(at);
        else
            p.drawLine(previous, at);
        previous = at;
    }
}

std::optional<double> ResolutionAnswer(const std::string& answer, int32_t range) {
    const std::optional<double> v = ParseNumber(answer);
    if (!v || !(*v > 1) || *v > range || *v > MaxCurveResolution) return std::nullopt;
    return *v;
}

std::optional<int32_t> SmoothingAnswer(const std::string& answer) {
    const std::optional<double> v = ParseNumber(answer);
    if (!v || !(*v >= 0)) return std::nullopt;
    return NearestInt32(*v);
}

void FillTimeValues(float* column, int32_t n) {
    const double events = n;
    for (int32_t i = 1; i <= n; ++i) column[i] = static_cast<float>(std::floor(i / events * 1024.0));
}

bool CreateTimeAxis(int slot) {
    if (slot < 1 || slot >= static_cast<int>(g.FileTable.size()) || !g.FileTable[static_cast<size_t>(slot)].Loaded)
        return false;
    if (!AddParameterToFile(slot)) return false;
    FileRecord& f = g.FileTable[static_cast<size_t>(slot)];
    const int32_t p = f.ParameterCount;
    ParameterInfo& info = f.Parameters[static_cast<size_t>(p)];
    info.Name = "Time (generic)";
    info.IsLog = false;
    info.Range = 1023;
    info.LogLocked = false;
    const int32_t n = std::min({f.EventCount, f.WorkingData.maxEvent(), f.PristineData.maxEvent()});
    if (n < 1) return true;
    FillTimeValues(f.WorkingData.column(p), n);
    std::copy_n(f.WorkingData.column(p) + 1, n, f.PristineData.column(p) + 1);
    return true;
}

int32_t StretchFactor(double maximum, int32_t range) {
    if (!(maximum > 0)) return 1;
    return std::max<int32_t>(1, NearestInt32(range / maximum));
}

int32_t StretchXValues(FileRecord& file, int axisX) {
    if (!hasParameter(file, axisX)) return 0;
    const int32_t n = std::min(file.EventCount, file.WorkingData.maxEvent());
    float* x = file.WorkingData.column(axisX);
    double maximum = -100000;
    for (int32_t e = 1; e <= n; ++e)
        if (x[e] > maximum) maximum = x[e];
    const int32_t factor = StretchFactor(maximum, file.Parameters[static_cast<size_t>(axisX)].Range);
    for (int32_t e = 1; e <= n; ++e) x[e] = static_cast<float>(std::floor(static_cast<double>(x[e]) * factor));
    file.Parameters[static_cast<size_t>(axisX)].WorkingHoldsChannels = false;  // stretched: channels no more
    return factor;
}

}  // namespace qv

/*
 * Edits the modeller's curves. The mouse handlers mark one curve and one of its handles in
 * ModellerState (DraggedCurve plus DragPeak, DragPlateau, DragLeftFlank or DragRightFlank),
 * DragCurveHandle converts pointer positions into curve bins through the geometry, and
 * ReleaseCurve clears the marks. A curve whose Height is exactly 1 at release is reset, and both a
 * peak dragged to the floor and a new strip curve have that Height. The tool commands find their
 * curve through namedCurve, convert ten-thousandths of the axis with axisToCurveBins, and return a
 * CurveCommandError rather than throwing.
 */
#include "plots/modeller/model/CurveEditing.h"

#include <cmath>
#include <stdexcept>

#include "app/model/SheetLine.h"
#include "core/Numbers.h"

namespace qv {

namespace {

bool hits(const HandleCentre& h, double x, double y, double t) {
    // The bounds are strict. With a centre x of 100 and t of 5, only 95 < x < 105 hits, and a
    // point exactly t away misses.
    return h.x - t < x && x < h.x + t && h.y - t < y && y < h.y + t;
}

// The curve a tool names, or the error to report.
GaussCurve* namedCurve(ModellerState& state, const std::string& curve, CurveCommandError& error) {
    const std::optional<double> v = ParseNumber(curve);
    if (!v) {
        error = CurveCommandError::NotANumber;
        return nullptr;
    }
    // The magnitude limit keeps the value inside the range CLng can convert. A larger number is
    // reported as out of range.
    GaussCurve* c = std::fabs(*v) < 1.0e9 ? state.curve(CLng(*v)) : nullptr;
    error = c ? CurveCommandError::None : CurveCommandError::CurveOutOfRange;
    return c;
}

// A position in the tools' ten-thousandths of the axis as curve bins. The
// product comes first: a whole position times the resolution is exact, so
// the result is rounded once and a position on a bin edge or a half bin
// lies on it (5015 of 10000 is 501.5 of 1000 bins; dividing first gives
// 501.49999999999994, which rounds the other way).
double axisToCurveBins(double position, int32_t resolution) { return position * resolution / 10000.0; }

}  // namespace

bool GrabCurveHandle(ModellerState& s, const ModellerGeometry& geo, double x, double y, bool modifierHeld) {
    const double t = s.HandleSize;
    for (int k = 1; k <= s.MaxCurves; ++k) {
        const GaussCurve* c = s.curve(k);
        if (!c || !c->Active) continue;
        const auto handles = CurveHandles(*c, geo, s.HandleHeightDivisor);
        for (int h = 0; h < 4; ++h) {
            // With the modifier held, the peak is skipped, so the press falls through to the
            // plateau end at the same place.
            if (h == static_cast<int>(CurveHandle::Peak) && modifierHeld) continue;
            if (!hits(handles[static_cast<size_t>(h)], x, y, t)) continue;
            s.DraggedCurve = k;
            switch (static_cast<CurveHandle>(h)) {
            case CurveHandle::Peak: s.DragPeak = 1; break;
            case CurveHandle::PlateauEnd: s.DragPlateau = 1.0; break;
            case CurveHandle::LeftFlank: s.DragLeftFlank = 1.0; break;
            case CurveHandle::RightFlank: s.DragRightFlank = 1.0; break;
            }
            // The search stops at the first hit, so a later curve whose handle overlaps this one
            // is never grabbed.
            return true;
        }
    }
    return false;
}

void DragCurveHandle(ModellerState& s, const ModellerGeometry& geo, double x, double y) {
    GaussCurve* c = s.curve(s.DraggedCurve);
    if (!c) return;
    const double m = geo.m, Wp = geo.plotWidth(), Hp = geo.plotHeight(), R = geo.R;
    // A plot area of zero or negative size would make the divisions below meaningless, so the move
    // is ignored.
    if (!(Wp > 0.0) || !(Hp > 0.0)) return;
    const bool xInside = m < x && x < geo.W - m;
    if (s.DragPeak == 1 && xInside) {
        // For example, with m 10, Wp 500 and R 1000, an x of 260 gives (250 / 500) * 1000 = 500.
        c->Place = NearestInt32((x - m) / Wp * R);
        c->Height = (Hp - (y - m)) / Hp * R;
        // The floor of 1 also means that a peak pulled to the bottom ends at exactly 1, which
        // ReleaseCurve treats as removal.
        if (c->Height < 1.0) c->Height = 1.0;
    }
    if (s.DragPlateau == 1.0 && xInside) {
        // The plateau is measured rightward from the peak's pixel, so a pointer left of the peak
        // gives 0.
        c->Plateau = (x - geo.px(c->Place)) / Wp * R;
        if (c->Plateau < 0.0) c->Plateau = 0.0;
    }
    if (s.DragLeftFlank == 1.0) {
        c->LeftDeviation = (geo.px(c->Place) - x) / Wp * R;
        if (c->LeftDeviation < 1.0) c->LeftDeviation = 1.0;
    }
    if (s.DragRightFlank == 1.0) {
        // The right flank is measured from the plateau's end rather than from the peak.
        c->RightDeviation = (x - geo.px(c->Place + c->Plateau)) / Wp * R;
        if (c->RightDeviation < 1.0) c->RightDeviation = 1.0;
    }
}

int CreateCurveFromStrip(ModellerState& s) {
    for (int k = 1; k <= s.MaxCurves; ++k) {
        GaussCurve* c = s.curve(k);
        if (!c || c->Active) continue;
        s.DragPeak = 1;
        s.DraggedCurve = k;
        c->Active = true;
        // Height 1 makes a release without raising the peak remove the curve again.
        c->Height = 1.0;
        c->Name = "Curve " + std::to_string(k);
        s.Dragging = false;
        return k;
    }
    return 0;
}

bool ReleaseCurve(ModellerState& s) {
    s.Dragging = false;
    if (s.DraggedCurve <= 0) return false;
    // Only a held curve sitting at exactly 1 is reset. Any other height keeps the curve.
    if (GaussCurve* c = s.curve(s.DraggedCurve); c && c->Height == 1.0) ResetRemovedCurve(*c, s.CurveResolution);
    s.DragLeftFlank = s.DragRightFlank = s.DragPlateau = 0.0;
    s.DraggedCurve = 0;
    s.DragPeak = 0;
    return true;
}

int ActivateFirstInactiveCurve(ModellerState& s) {
    for (int k = 1; k <= s.MaxCurves; ++k) {
        GaussCurve* c = s.curve(k);
        if (c && !c->Active) {
            c->Active = true;
            return k;
        }
    }
    return 0;
}

CurveCommandError SetCurveProperty(ModellerState& s, const std::string& what, const std::string& curve,
                                   const std::string& value) {
    CurveCommandError error;
    GaussCurve* c = namedCurve(s, curve, error);
    if (!c) return error;
    if (what == "nimi") {
        if (HoldsLineBreak(value)) return CurveCommandError::LineBreakInName;
        c->Name = value;
        return CurveCommandError::None;
    }
    const bool known = what == "korkeus" || what == "paikka" || what == "tasanne" || what == "hajontavasen" ||
                       what == "hajontaoikea";
    // An unknown property word reports success and changes nothing.
    if (!known) return CurveCommandError::None;
    const std::optional<double> v = ParseNumber(value);
    if (!v) return CurveCommandError::NotANumber;
    // For example, a value of 5015 with a resolution of 1000 gives 501.5 bins.
    const double bins = axisToCurveBins(*v, s.CurveResolution);
    if (what == "korkeus") {
        c->Height = bins;
    } else if (what == "paikka") {
        // This keeps the CLng conversion within int32. Anything beyond is reported as NotANumber.
        if (!(std::fabs(bins) < 2147483647.5)) return CurveCommandError::NotANumber;
        c->Place = CLng(bins);
    } else if (what == "tasanne") {
        c->Plateau = bins;
    } else if (what == "hajontavasen") {
        c->LeftDeviation = UsableDeviation(bins);
    } else {
        c->RightDeviation = UsableDeviation(bins);
    }
    return CurveCommandError::None;
}

CurveCommandError CreateOrRemoveCurve(ModellerState& s, const std::string& action, const std::string& curve,
                                      const std::string& name) {
    CurveCommandError error;
    GaussCurve* c = namedCurve(s, curve, error);
    if (!c) return error;
    if (action == "luo") {
        if (HoldsLineBreak(name)) return CurveCommandError::LineBreakInName;
        c->Active = true;
        // Place and Height are set in bins directly and are not scaled from ten-thousandths.
        c->Place = 100;
        c->Height = 100.0;
        c->Name = name;
    } else if (action == "poista") {
        ResetRemovedCurve(*c, s.CurveResolution);
    }
    return CurveCommandError::None;
}

std::optional<int32_t> CurveSumBinAt(const ModellerState& s, const std::string& pos) {
    const std::optional<double> v = ParseNumber(pos);
    if (!v) return std::nullopt;
    const double bin = Int(axisToCurveBins(*v, s.CurveResolution));
    // The bin must lie within 0..CurveSum.size()-1. The negated test also rejects NaN.
    if (!(bin >= 0.0) || bin >= static_cast<double>(s.CurveSum.size())) return std::nullopt;
    return static_cast<int32_t>(bin);
}

int32_t CurveSumHeightAt(const ModellerState& s, int32_t bin, double plotHeight) {
    if (bin < 0 || static_cast<size_t>(bin) >= s.CurveSum.size() || !(plotHeight > 0.0)) return 0;
    // For example, a sum of 180 over a plot height of 360 gives 5000.
    return NearestInt32(s.CurveSum[static_cast<size_t>(bin)] / plotHeight * 10000.0);
}

}  // namespace qv

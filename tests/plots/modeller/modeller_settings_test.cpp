// The modeller's settings lines and the curve commands of tools, without a
// window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SharedState.h"
#include "plots/modeller/model/CurveEditing.h"
#include "plots/modeller/model/CurveStatistics.h"
#include "plots/modeller/model/ModellerSettings.h"

namespace qv {
namespace {

// Builds the settings lines from a fixed window frame, which comes back as the head lines
// location.x:15, location.y:30, size.x:4000, size.y:3000 and file:2. The first line returned is
// the count of the lines after it.
std::vector<std::string> linesOf(const ModellerState& s, const std::vector<std::string>& stats = {}) {
    return ModellerSettingsLines(s, WindowFrameTwips{15, 30, 4000, 3000, 2}, stats);
}

// Each key is loaded under the window.7. prefix. Going by the fast-draw check further down, 1000
// is the file's event count and 50000 the fast-draw limit.
void load(ModellerState& s, const std::string& key) { ApplyModellerSettingLine(s, "window.7." + key, 1000, 50000); }

TEST(ModellerSettings, LineCountsAndTheOrderOfTheCurveLines) {
    ModellerState s;
    s.Curves[2].Active = true;
    s.Curves[2].Name = "G1";
    s.Curves[5].Active = true;
    const std::vector<std::string> l = linesOf(s);
    // The count is 16 head lines + 6 for each of the two active curves + 1 statistics line = 29.
    // The vector also holds the count line itself, so its size is 30.
    ASSERT_EQ(l[0], "29");
    ASSERT_EQ(l.size(), 30u);
    const std::vector<std::string> head = {"location.x:15", "location.y:30", "size.x:4000", "size.y:3000", "file:2",
                                           "axis.x:1", "show:0", "fill.red:150", "fill.green:150", "fill.blue:150",
                                           "yscale:0", "smoothing:5", "fastdraw.enabled:0", "background:255",
                                           "printview.window.visible:0", "printview.stat.visible:0"};
    // The 16 head lines come straight after the count, in this fixed order, whatever the curves
    // are.
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i + 1], head[i]);
    const std::vector<std::string> curve2 = {"curve.2.name:G1", "curve.2.height:500", "curve.2.place:700",
                                             "curve.2.deviation.left:50", "curve.2.deviation.right:50",
                                             "curve.2.plateau:0"};
    for (size_t i = 0; i < curve2.size(); ++i) EXPECT_EQ(l[17 + i], curve2[i]);
    // An active curve with an empty name still writes its name line. Curve 5's block starts at 17
    // + 6 = 23.
    EXPECT_EQ(l[23], "curve.5.name:");
    // statistics.enabled comes after every curve block.
    EXPECT_EQ(l[29], "statistics.enabled:0");

    // Twenty curves with the statistics open: 16 + 120 + 1 + 10 lines, none lost.
    for (int k = 1; k <= 20; ++k) s.Curves[static_cast<size_t>(k)].Active = true;
    // With 20 curves and the statistics open, the count is 16 + 20 × 6 + 1 + 10 = 147. The 10
    // statistics lines passed in (2 places + 8 columns) are appended after statistics.enabled.
    s.StatisticsOpen = true;
    std::vector<std::string> stats = {"statistics.x:0", "statistics.y:0"};
    for (int c = 1; c <= 8; ++c) stats.push_back("statistics.column." + std::to_string(c) + ".visible:1");
    const std::vector<std::string> full = linesOf(s, stats);
    EXPECT_EQ(full[0], "147");
    EXPECT_EQ(full.back(), "statistics.column.8.visible:1");
}

// Writes the lines and reads them back. The name holds colons, so the reader must take everything
// after the first colon as the value.
TEST(ModellerSettings, CurvesRoundTripWithANameHoldingColons) {
    ModellerState s;
    GaussCurve& c = s.Curves[3];
    c.Active = true;
    c.Name = "G2: late, 4:1";
    c.Height = 412.75;
    c.Place = 333;
    c.LeftDeviation = 17.5;
    c.RightDeviation = 0.25;
    c.Plateau = 61.125;
    s.Curves[11].Active = true;
    s.Curves[11].Name = "second";
    s.Channel = 4;
    s.FillRed = 10;
    s.YScale = 250;
    s.Smoothing = 0;

    ModellerState back;
    const std::vector<std::string> l = linesOf(s);
    // Starts at 1 to skip the count line, which is no key:value line.
    for (size_t i = 1; i < l.size(); ++i) load(back, l[i]);
    for (int k = 1; k <= 20; ++k) {
        const GaussCurve& a = s.Curves[static_cast<size_t>(k)];
        const GaussCurve& b = back.Curves[static_cast<size_t>(k)];
        EXPECT_EQ(b.Active, a.Active) << k;
        // Inactive curves write no lines, so only their Active flag can be compared.
        if (!a.Active) continue;
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.Height, a.Height);
        EXPECT_EQ(b.Place, a.Place);
        EXPECT_EQ(b.LeftDeviation, a.LeftDeviation);
        EXPECT_EQ(b.RightDeviation, a.RightDeviation);
        EXPECT_EQ(b.Plateau, a.Plateau);
    }
    EXPECT_EQ(back.Channel, 4);
    EXPECT_EQ(back.FillRed, 10);
    EXPECT_EQ(back.YScale, 250);
    EXPECT_EQ(back.Smoothing, 0);
}

// Each line either names no curve from 1 to 20, uses a key in the wrong case, holds an unknown key
// or no colon, or has a value out of range. The accepted ranges are show 0..100, colours and
// background 0..255, yscale not negative, and fastdraw 0 or 1.
TEST(ModellerSettings, LinesThatNameNoCurveOrHoldNoNumberChangeNothing) {
    ModellerState s;
    const ModellerState before = s;
    const char* ignored[] = {"curve.0.height:250",    "curve.21.height:250",   "curve.x.height:250",
                             "Curve.3.height:250",
                             "show:101",              "show:-1",               "fill.red:256",
                             "yscale:-5",             "fastdraw.enabled:yes",  "background:300",
                             "nothing.at.all:1",      "nocolon"};
    for (const char* line : ignored) {
        load(s, line);
        // The state is checked after every line, so a failure names the line that changed
        // something.
        for (int k = 1; k <= 20; ++k) EXPECT_FALSE(s.Curves[static_cast<size_t>(k)].Active) << line;
        EXPECT_EQ(s.Curves[3].Height, before.Curves[3].Height) << line;
        EXPECT_EQ(s.ShownPopulation, 0) << line;
        EXPECT_EQ(s.FillRed, before.FillRed) << line;
        EXPECT_EQ(s.YScale, 0) << line;
        EXPECT_FALSE(s.FastDraw) << line;
        EXPECT_EQ(s.BackgroundLevel, 255) << line;
    }
}

// Any single curve line makes its curve active, with no name line needed.
TEST(ModellerSettings, OneCurveLineActivatesItsCurve) {
    ModellerState s;
    load(s, "curve.3.height:250");
    EXPECT_TRUE(s.Curves[3].Active);
    EXPECT_EQ(s.Curves[3].Height, 250);
    // 12.5 lies exactly between 12 and 13, and the even 12 is kept.
    load(s, "curve.4.place:12.5");  // halves to even
    EXPECT_EQ(s.Curves[4].Place, 12);
    load(s, "curve.4.deviation.left:0");  // a flank of no width is taken as 1
    load(s, "curve.4.deviation.right:-3");  // the flank squares it
    EXPECT_EQ(s.Curves[4].LeftDeviation, 1);
    // A negative width is stored as it stands, while 0 becomes 1.
    EXPECT_EQ(s.Curves[4].RightDeviation, -3);
    load(s, "curve.4.deviation.right:0.5");
    EXPECT_EQ(s.Curves[4].RightDeviation, 0.5);
    load(s, "show:100");
    EXPECT_EQ(s.ShownPopulation, 100);
    load(s, "background:128");
    EXPECT_EQ(s.BackgroundLevel, 128);
    EXPECT_TRUE(s.DarkBackground);
    load(s, "background:0");
    EXPECT_FALSE(s.DarkBackground);
    // With 1000 events against a limit of 50000, fast draw still draws every event.
    load(s, "fastdraw.enabled:1");  // 1000 events, limit 50000: every event
    EXPECT_TRUE(s.FastDraw);
    // Once fast draw is on, the menu item offers the other mode.
    EXPECT_EQ(s.caption(ModellerMenuFastDraw), "Full draw mode");
}

// A curve line whose value does not read still makes its curve active; the
// value it names keeps what it held.
struct UnreadableCurveLine {
    // The test name gtest shows for the case, so it must be letters only.
    const char* name;
    // The settings line loaded, without the window.7. prefix.
    const char* line;
};

// Lets gtest print a case by its name rather than by the raw struct.
void PrintTo(const UnreadableCurveLine& c, std::ostream* out) { *out << c.name; }

class ModellerUnreadableCurveLine : public ::testing::TestWithParam<UnreadableCurveLine> {};

TEST_P(ModellerUnreadableCurveLine, ActivatesTheCurveAndKeepsItsValues) {
    ModellerState s;
    // A copy of the untouched defaults, to compare against after the load.
    const GaussCurve before = s.Curves[3];
    load(s, GetParam().line);
    const GaussCurve& c = s.Curves[3];
    EXPECT_TRUE(c.Active);
    EXPECT_EQ(c.Height, before.Height);
    EXPECT_EQ(c.Place, before.Place);
    EXPECT_EQ(c.Plateau, before.Plateau);
    EXPECT_EQ(c.LeftDeviation, before.LeftDeviation);
    EXPECT_EQ(c.RightDeviation, before.RightDeviation);
    // No other curve becomes active, so the curve number is taken from the key before the value is
    // read.
    for (int k = 1; k <= 20; ++k)
        if (k != 3) { EXPECT_FALSE(s.Curves[static_cast<size_t>(k)].Active) << k; }
}

// The cases cover infinity, NaN, overflow of a double, a word, a place too large for 32 bits, an
// empty value, an unknown flank side and an unknown field.
INSTANTIATE_TEST_SUITE_P(
    Lines, ModellerUnreadableCurveLine,
    ::testing::Values(UnreadableCurveLine{"InfiniteHeight", "curve.3.height:inf"},
                      UnreadableCurveLine{"NanHeight", "curve.3.height:nan"},
                      UnreadableCurveLine{"HeightBeyondDouble", "curve.3.height:1e400"},
                      UnreadableCurveLine{"WordHeight", "curve.3.height:abc"},
                      UnreadableCurveLine{"PlaceBeyond32Bits", "curve.3.place:1e12"},
                      UnreadableCurveLine{"EmptyDeviation", "curve.3.deviation.left:"},
                      UnreadableCurveLine{"DeviationOfNoSide", "curve.3.deviation.up:20"},
                      UnreadableCurveLine{"UnknownField", "curve.3.colour:12"}),
    [](const ::testing::TestParamInfo<UnreadableCurveLine>& info) { return std::string(info.param.name); });

// A deviation from a sheet or a tool: one whose square is no positive
// normal number is taken as 1, a negative one is kept (the flank squares it),
// and the statistics of every curve stay finite either way.
struct DeviationCase {
    const char* name;
    bool fromTool;        // a tool's value in ten-thousandths of the axis, else a sheet line's
    const char* value;
    double kept;          // the left deviation the curve then has
    double flankAt450;    // the curve's value 50 bins left of its place 500
};

void PrintTo(const DeviationCase& c, std::ostream* out) { *out << c.name; }

class ModellerDeviation : public ::testing::TestWithParam<DeviationCase> {};

TEST_P(ModellerDeviation, GivesAUsableFlankAndFiniteStatistics) {
    const DeviationCase& c = GetParam();
    ModellerState s;
    // Holds CurveResolution + 1 bins, so bins 0 through CurveResolution can be indexed. Bin b
    // holds the value b.
    s.BinValues.resize(static_cast<size_t>(s.CurveResolution) + 1);
    for (size_t b = 0; b < s.BinValues.size(); ++b) s.BinValues[b] = static_cast<double>(b);
    load(s, "curve.1.place:500");
    load(s, "curve.1.height:500");
    load(s, "curve.2.height:500");  // a second curve, at its starting place 700
    // A tool gives tenths of a bin here, so the tool's -500 becomes -50, matching the sheet case.
    if (c.fromTool) ASSERT_EQ(SetCurveProperty(s, "hajontavasen", "1", c.value), CurveCommandError::None);
    else load(s, std::string("curve.1.deviation.left:") + c.value);
    EXPECT_EQ(s.Curves[1].LeftDeviation, c.kept);
    // A flank of width 1 has fallen to 0 (within 0.005) fifty bins away. A width of 50 or -50
    // gives the same 302.46, because the flank squares it.
    EXPECT_NEAR(CurveValue(s.Curves[1], 450), c.flankAt450, 0.005);

    SumActiveCurves(s, 200.0);
    // Fills CurveStatistics for each active curve from the summed curves.
    ComputeCurvePercentages(s);
    double shares = 0.0;
    for (int k = 1; k <= 2; ++k) {
        const HistogramStatistics& st = s.CurveStatistics[static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_GT(st.Number, 0);
        EXPECT_TRUE(std::isfinite(st.Mean) && std::isfinite(st.GeoMean) && std::isfinite(st.CV));
        EXPECT_GT(st.Fraction, 0.0);
        shares += st.Fraction;
    }
    // The two curves' shares of the sum must add to exactly one whole.
    EXPECT_DOUBLE_EQ(shares, 1.0);
    // The sum is indexed from 1 to CurveResolution, and every bin must be finite.
    for (int i = 1; i <= s.CurveResolution; ++i) ASSERT_TRUE(std::isfinite(s.CurveSum[static_cast<size_t>(i)])) << i;
}

// In the first three cases the square of the value underflows, is subnormal, or overflows past a
// double, so the value is taken as 1.
INSTANTIATE_TEST_SUITE_P(
    Values, ModellerDeviation,
    ::testing::Values(DeviationCase{"TinyFromASheet", false, "1e-300", 1.0, 0.0},
                      DeviationCase{"SubnormalFromASheet", false, "4e-320", 1.0, 0.0},
                      DeviationCase{"SquareBeyondDoubleFromASheet", false, "1e200", 1.0, 0.0},
                      DeviationCase{"NegativeFromASheet", false, "-50", -50.0, 302.46},
                      DeviationCase{"PositiveFromASheet", false, "50", 50.0, 302.46},
                      DeviationCase{"TinyFromATool", true, "1e-300", 1.0, 0.0},
                      DeviationCase{"NegativeFromATool", true, "-500", -50.0, 302.46}),
    [](const ::testing::TestParamInfo<DeviationCase>& info) { return std::string(info.param.name); });

// Keys shared with other windows do not change the modeller state. They come back as a request
// whose kind tells the window what to do.
TEST(ModellerSettings, SharedKeysBecomeRequestsForTheWindow) {
    ModellerState s;
    using Kind = WindowSettingRequest::Kind;
    EXPECT_EQ(ApplyModellerSettingLine(s, "window.7.file:3", 0, 1).kind, Kind::File);
    EXPECT_EQ(ApplyModellerSettingLine(s, "window.7.statistics.enabled:1", 0, 1).kind, Kind::Statistics);
    EXPECT_EQ(ApplyModellerSettingLine(s, "window.7.statistics.column.2.visible:0", 0, 1).kind, Kind::StatisticsLine);
    EXPECT_EQ(ApplyModellerSettingLine(s, "window.7.printview.window.visible:1", 0, 1).kind, Kind::Preview);
}

TEST(ModellerCurveCommands, ToolValuesAreTenThousandthsOfTheAxis) {
    ModellerState s;
    struct Case {
        const char* what;
        const char* value;
        double GaussCurve::*field;
        double want;
    };
    // Tool values are ten-thousandths of a 1000-bin axis, so each is divided by 10: 5000 gives
    // 500, -250 gives -25, and 5 gives 0.5. A 0 width becomes 1.
    const Case cases[] = {{"korkeus", "5000", &GaussCurve::Height, 500},
                          {"tasanne", "-250", &GaussCurve::Plateau, -25},
                          {"hajontavasen", "5", &GaussCurve::LeftDeviation, 0.5},
                          {"hajontaoikea", "0", &GaussCurve::RightDeviation, 1},
                          {"hajontavasen", "-40", &GaussCurve::LeftDeviation, -4}};  // the flank squares it
    for (const Case& c : cases) {
        EXPECT_EQ(SetCurveProperty(s, c.what, "1", c.value), CurveCommandError::None);
        EXPECT_EQ(s.Curves[1].*c.field, c.want) << c.what << " " << c.value;
    }
    // A place on a half bin rounds half to even, as the exact half does.
    const std::pair<const char*, int32_t> places[] = {{"2505", 250}, {"1235", 124}, {"5015", 502},
                                                      {"5025", 502}, {"7005", 700}, {"9995", 1000}};
    // 2505 gives 250.5, which becomes 250. 1235 gives 123.5, which becomes 124. Both 5015 and 5025
    // become 502, and 9995 gives 999.5, which becomes 1000.
    for (const auto& [value, place] : places) {
        SetCurveProperty(s, "paikka", "1", value);
        EXPECT_EQ(s.Curves[1].Place, place) << value;
    }
    SetCurveProperty(s, "nimi", "1", "G0/G1");
    EXPECT_EQ(s.Curves[1].Name, "G0/G1");
    // Setting a name alone does not activate the curve.
    EXPECT_FALSE(s.Curves[1].Active);
    // An unknown property name is not reported as an error.
    EXPECT_EQ(SetCurveProperty(s, "leveys", "1", "x"), CurveCommandError::None);

    // The curve numbers 21 and 0 both fall outside 1..20.
    EXPECT_EQ(SetCurveProperty(s, "korkeus", "21", "10"), CurveCommandError::CurveOutOfRange);
    EXPECT_EQ(SetCurveProperty(s, "nimi", "0", "a"), CurveCommandError::CurveOutOfRange);
    EXPECT_EQ(SetCurveProperty(s, "korkeus", "one", "10"), CurveCommandError::NotANumber);
    EXPECT_EQ(SetCurveProperty(s, "korkeus", "2", "high"), CurveCommandError::NotANumber);
    // A place of 1e300 does not fit the integer place, so it counts as not a number.
    EXPECT_EQ(SetCurveProperty(s, "paikka", "2", "1e300"), CurveCommandError::NotANumber);
}

TEST(ModellerCurveCommands, CreatedDeletedAndCreatedAgain) {
    ModellerState s;
    // This width is overwritten by the removal below.
    s.Curves[4].LeftDeviation = 9;
    EXPECT_EQ(CreateOrRemoveCurve(s, "poista", "4", ""), CurveCommandError::None);
    EXPECT_EQ(CreateOrRemoveCurve(s, "luo", "4", "S phase"), CurveCommandError::None);
    const GaussCurve& c = s.Curves[4];
    EXPECT_TRUE(c.Active);
    EXPECT_EQ(c.Place, 100);
    EXPECT_EQ(c.Height, 100);
    EXPECT_EQ(c.Name, "S phase");
    EXPECT_EQ(c.LeftDeviation, 50);  // left by the removal
    EXPECT_EQ(c.Plateau, 0);
    // Command words match case-sensitively, so LUO returns None but creates nothing.
    EXPECT_EQ(CreateOrRemoveCurve(s, "LUO", "5", "x"), CurveCommandError::None);
    EXPECT_FALSE(s.Curves[5].Active);
    EXPECT_EQ(CreateOrRemoveCurve(s, "luo", "25", "x"), CurveCommandError::CurveOutOfRange);
}

// A curve's name is one line of every sheet: a name a tool gives with a
// line break in it (a lone carriage return in a script line, a file name in
// a variable) is refused, and the curve keeps its name and state.
TEST(ModellerCurveCommands, ANameHoldingALineBreakChangesNothing) {
    // Each name holds a carriage return or a newline. The third would otherwise write a second,
    // foreign settings line.
    for (const char* name : {"a\rb", "peak\r", "a\nwindow.1.type:DAD", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        ModellerState s;
        ASSERT_EQ(CreateOrRemoveCurve(s, "luo", "2", "kept"), CurveCommandError::None);
        EXPECT_EQ(SetCurveProperty(s, "nimi", "2", name), CurveCommandError::LineBreakInName);
        EXPECT_EQ(s.Curves[2].Name, "kept");
        EXPECT_EQ(CreateOrRemoveCurve(s, "luo", "3", name), CurveCommandError::LineBreakInName);
        EXPECT_FALSE(s.Curves[3].Active);
        // The refused create leaves curve 3's name at its default.
        EXPECT_EQ(s.Curves[3].Name, ModellerState().Curves[3].Name);
    }
}

// A position in ten-thousandths maps to bin position / 10, rounded down: 5009.9 lands in bin 500
// and 9 in bin 0.
TEST(ModellerCurveCommands, SumHeightAtAPosition) {
    ModellerState s;
    s.CurveSum[500] = 115.5;
    const std::optional<int32_t> bin = CurveSumBinAt(s, "5000");
    ASSERT_TRUE(bin);
    EXPECT_EQ(*bin, 500);
    // The sum at bin 500 is 115.5, which is half of 231, so the height is 5000 ten-thousandths.
    EXPECT_EQ(CurveSumHeightAt(s, *bin, 231), 5000);
    EXPECT_EQ(CurveSumBinAt(s, "5009.9"), 500);
    EXPECT_EQ(CurveSumBinAt(s, "9"), 0);
    EXPECT_EQ(CurveSumBinAt(s, "10000"), 1000);
    // 10020 lies past the last bin, 1000, so it has no bin. The same holds for a negative position
    // or a word.
    EXPECT_FALSE(CurveSumBinAt(s, "10020"));
    EXPECT_FALSE(CurveSumBinAt(s, "-1"));
    EXPECT_FALSE(CurveSumBinAt(s, "here"));
    // A reference of 0 gives a height of 0.
    EXPECT_EQ(CurveSumHeightAt(s, 500, 0), 0);
}

// Every bin edge, 10 x k of 10000 at 1000 bins, is in bin k: a position on
// an edge lies in the upper bin, also where k / 1000 has no exact double.
TEST(ModellerCurveCommands, APositionOnABinEdgeIsInTheUpperBin) {
    ModellerState s;
    int wrong = 0;
    // Checks every edge from 0 to 10000 in steps of 10, and counts the edges that land below bin
    // k.
    for (int k = 0; k <= s.CurveResolution; ++k) {
        const std::optional<int32_t> bin = CurveSumBinAt(s, std::to_string(10 * k));
        if (!bin || *bin != k) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "bin edges read as the bin below";
}

}  // namespace
}  // namespace qv

// The projector's numbers: projected values at positive, negative and zero
// angles with their clamping, the parameter's name, the angle answers, a
// projection with no length, the file left alone without a loaded file, and
// a projected parameter saved as FCS and read back.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "app/model/FcsFileSave.h"
#include "core/FcsReader.h"
#include "core/SharedState.h"
#include "plots/timeproj/model/Projection.h"
#include "tests/plots/dotplot/DotPlotTestFiles.h"
#include "tests/support/core/FcsTestWriter.h"

namespace qv {
namespace {

using test::MakeFile;
using test::PutFile;

// Every test starts and ends with the shared state reset, because PutFile and MakeProjection write
// into g.FileTable and a file left in a slot would carry over into the next test.
class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};

// Each case is one event with FL1 = x and FL2 = y on two axes of range 1024. The projection is
// added as parameter 3, and its working and pristine values must both equal expected. The
// zero-angle cases show the fraction being dropped (100.7 gives 100, 1023.9 gives 1023). Values
// past either end are held at 0 or 1024.
TEST_F(ProjectionTest, ValuesAlongTheLineAtPositiveNegativeAndZeroAngles) {
    struct Case {
        int angle;
        float x, y;
        float expected;
    };
    const std::vector<Case> cases = {
        {30, 500, 200, 618},   {30, 300, 900, 235},   {30, 0, 1024, 0},     {30, 1024, 0, 1024},
        {-30, 500, 200, 390},  {-30, 0, 0, 0},        {-30, 1024, 1024, 1024},
        {0, 100.7f, 999, 100}, {0, 1023.9f, 0, 1023},
        // beyond the ranges and below 0: held at the ends
        {30, 2000, 0, 1024},   {-30, -300, -10, 0},   {0, -5, 0, 0},         {0, 5000, 0, 1024},
        {90, 100, 300, 724},   {-90, 100, 300, 300},
    };
    for (const Case& c : cases) {
        // A fresh two-parameter file replaces slot 1 on every pass, so each projection lands at
        // parameter 3 rather than piling up.
        FileRecord f = MakeFile({{"FL1", 1024}, {"FL2", 1024}}, {{c.x, c.y}});
        PutFile(1, f);
        ASSERT_TRUE(MakeProjection(1, 1, 2, c.angle));
        const FileRecord& out = g.FileTable[1];
        EXPECT_EQ(out.WorkingData(1, 3), c.expected) << c.angle << " " << c.x << "," << c.y;
        EXPECT_EQ(out.PristineData(1, 3), c.expected);
    }
}

TEST_F(ProjectionTest, TheNewParameterIsNamedByItsAxesAndAngle) {
    PutFile(2, MakeFile({{"FL1", 1024}, {"FL2", 256}}, {{1, 1}, {2, 2}}));
    ASSERT_TRUE(MakeProjection(2, 1, 2, -35));
    // Names are not made unique: two projections with the same axes and angle give parameters 3
    // and 4 the same name, and the compensation matrix grows to column 4 to match.
    ASSERT_TRUE(MakeProjection(2, 1, 2, -35));  // again: a second parameter of the same name
    const FileRecord& f = g.FileTable[2];
    ASSERT_EQ(f.ParameterCount, 4);
    EXPECT_EQ(f.Parameters[3].Name, "FL1,FL2 (-35 degr)");
    EXPECT_EQ(f.Parameters[4].Name, "FL1,FL2 (-35 degr)");
    EXPECT_EQ(f.Parameters[3].Range, 1024);
    EXPECT_FALSE(f.Parameters[3].IsLog);
    EXPECT_EQ(f.CompensationMatrix.maxColumn(), 4);
    EXPECT_EQ(ProjectionName("FSC", "SSC", 0), "FSC,SSC (0 degr)");
}

// Slot 0 and the empty slot 3 are both refused. A file whose two axes both have range 0 has no
// projection length, and an out-of-range parameter number is refused too. In every case the
// parameter count stays as it was.
TEST_F(ProjectionTest, NothingIsAddedWithoutAFileOrALength) {
    EXPECT_FALSE(MakeProjection(0, 1, 2, 20));
    EXPECT_FALSE(MakeProjection(3, 1, 2, 20));  // empty slot
    EXPECT_EQ(g.FileTable[0].ParameterCount, 0);
    EXPECT_EQ(g.FileTable[3].ParameterCount, 0);

    PutFile(1, MakeFile({{"A", 0}, {"B", 0}, {"C", 1024}}, {{1, 1, 1}}));
    EXPECT_FALSE(MakeProjection(1, 1, 2, 30));  // both ranges 0: no length
    EXPECT_FALSE(MakeProjection(1, 1, 9, 30));  // no parameter 9
    EXPECT_EQ(g.FileTable[1].ParameterCount, 3);
    EXPECT_FALSE(ProjectionFor(30, 0, 0).valid);
    EXPECT_TRUE(ProjectionFor(30, 1024, 0).valid);
}

TEST_F(ProjectionTest, AnglesAreHeldWithinNinetyDegrees) {
    struct Case {
        const char* answer;
        int expected;  // 999: no answer taken
    };
    // Answers beyond ±90 are clamped, including 1e9. Halves round to even (12.5 gives 12, 13.5
    // gives 14). A comma is read as the decimal point and surrounding spaces are trimmed, so " 7,5
    // " gives 8. Empty or non-numeric text gives no answer, which the table marks as 999.
    for (const Case& c : std::vector<Case>{{"120", 90}, {"-200", -90}, {"12.5", 12}, {"13.5", 14}, {"", 999},
                                           {"abc", 999}, {"1e9", 90}, {"-45", -45}, {" 7,5 ", 8}}) {
        const auto a = AngleAnswer(c.answer);
        EXPECT_EQ(a ? *a : 999, c.expected) << c.answer;
    }
    EXPECT_EQ(ClampAngle(500), 90);
    EXPECT_EQ(ClampAngle(-91), -90);
}

// A hit needs the distance on each axis to be under 3: 2 to the side hits, while exactly 3 in x or
// y misses.
TEST_F(ProjectionTest, TheHandleIsHitStrictlyInsideThreeUnits) {
    EXPECT_TRUE(HandleHit(102, 50, 100, 50));
    EXPECT_FALSE(HandleHit(103, 50, 100, 50));  // exactly 3 to the right: a rotation
    EXPECT_FALSE(HandleHit(100, 47, 100, 50));
    EXPECT_TRUE(HandleHit(98, 52, 100, 50));
}

TEST_F(ProjectionTest, TheCentreKeepsItsPlaceAcrossResizes) {
    // The centre scales by new size over last size: 200·800/400 = 400, and 5·300/400 = 3.75 rounds
    // to 4. A last size of 0 leaves the centre unchanged.
    EXPECT_EQ(RescaledCentre(200, 800, 400), 400);
    EXPECT_EQ(RescaledCentre(5, 300, 400), 4);   // 3.75 -> 4
    EXPECT_EQ(RescaledCentre(200, 800, 0), 200);  // no last size: nothing to divide by
}

// The three events project to 618, 0 and 1024, matching the single-event cases at 30 degrees.
// Writing and reading the file back must keep those values along with the name and range of
// parameter 3.
TEST_F(ProjectionTest, AProjectedParameterIsSavedAsFcsAndReadBack) {
    test::TempFolder folder;
    PutFile(1, MakeFile({{"FL1", 1024}, {"FL2", 1024}}, {{500, 200}, {0, 1024}, {1024, 0}}, "cells.fcs",
                        folder.path()));
    ASSERT_TRUE(MakeProjection(1, 1, 2, 30));
    const std::string path = folder.file("projected.fcs");
    ASSERT_TRUE(WriteFcsFile(path, g.FileTable[1]));

    const FileRecord back = ReadFcsFile(path);
    ASSERT_TRUE(back.Loaded) << back.RefusalReason;
    ASSERT_EQ(back.ParameterCount, 3);
    EXPECT_EQ(back.Parameters[3].Name, "FL1,FL2 (30 degr)");
    EXPECT_EQ(back.Parameters[3].Range, 1024);
    EXPECT_EQ(back.WorkingData(1, 3), 618);
    EXPECT_EQ(back.WorkingData(2, 3), 0);
    EXPECT_EQ(back.WorkingData(3, 3), 1024);
}

}  // namespace
}  // namespace qv

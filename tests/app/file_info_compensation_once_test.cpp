// A file opened is compensated once: the loader's pass is the only one,
// whether File info, which shows the file's compensation box, is hidden or
// shown; a user's change of that box still compensates and recomputes, and
// global values kept in a sheet reach a file opened later in one pass.
#include <QCheckBox>
#include <QString>

#include <cstdint>
#include <string>

#include "app/FileInfo.h"
#include "app/model/PopulationRecompute.h"
#include "core/Compensation.h"
#include "tests/app/SheetStoreFixture.h"

namespace qv::test {
namespace {

// Two events of FSC-H and SSC-H; the SPILL subtracts 10 % of FSC-H from
// SSC-H and 20 % of SSC-H from FSC-H.
FcsTestFile spillFile() {
    FcsTestFile f;
    f.param("FSC-H").param("SSC-H");
    f.event({1000, 500}).event({200, 800});
    f.Spill = "2,FSC-H,SSC-H,1,0.1,0.2,1";
    return f;
}

// A file without compensation, shown first so the box changes state.
FcsTestFile plainFile() {
    FcsTestFile f;
    f.param("FSC-H").param("SSC-H");
    f.event({10, 20});
    return f;
}

// The working values of the file's events, compensated once with the
// shares (1, 2) and (2, 1) from their pristine values.
void expectCompensatedOnce(const FileRecord& f, float share12, float share21) {
    ASSERT_TRUE(f.Loaded);
    EXPECT_TRUE(f.CompensationOn);
    EXPECT_EQ(f.CompensationMatrix(1, 2), share12);
    EXPECT_EQ(f.CompensationMatrix(2, 1), share21);
    for (int e = 1; e <= f.EventCount; ++e) {
        SCOPED_TRACE(e);
        const double fsc = f.PristineData(e, 1), ssc = f.PristineData(e, 2);
        EXPECT_EQ(f.WorkingData(e, 1), static_cast<float>(fsc - static_cast<double>(share21) * ssc));
        EXPECT_EQ(f.WorkingData(e, 2), static_cast<float>(ssc - static_cast<double>(share12) * fsc));
    }
}

// Passes over the events counted from the moment it is made.
struct Passes {
    uint64_t compensation = CompensationPassCount();
    unsigned long recompute = RecomputeAllPopulationsCount();
    uint64_t compensations() const { return CompensationPassCount() - compensation; }
    unsigned long recomputes() const { return RecomputeAllPopulationsCount() - recompute; }
};

class CompensatedOnce : public SheetStoreTest {
protected:
    // The slot of the file the window shows.
    int openInNewPlot(const std::string& path) {
        const int id = main->createFromMenu("DotPlot");
        EXPECT_NE(id, 0);
        openFile(path);
        return g.WindowRegistry[static_cast<size_t>(id)].FileIndex;
    }
};

// Opened into a dot plot after a file without compensation, with File info
// hidden and shown: one compensation of the new file, one recompute.
TEST_F(CompensatedOnce, OpeningASpillFileWithFileInfoHiddenOrShown) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "File info shown" : "File info hidden");
        restartWithoutRecovery();
        WriteFcsTestFile(dataDir.file("plain.fcs"), plainFile());
        WriteFcsTestFile(dataDir.file("spill.fcs"), spillFile());
        if (shown) main->mainMenu().NaytaFileInfo->trigger();
        openInNewPlot(dataDir.file("plain.fcs"));
        FileInfo* info = main->fileInfo();
        ASSERT_FALSE(info->compensateBox()->isChecked());

        const Passes passes;
        const int slot = openInNewPlot(dataDir.file("spill.fcs"));
        ASSERT_NE(slot, 0);
        EXPECT_EQ(passes.compensations(), 1u);
        EXPECT_EQ(passes.recomputes(), 1u);
        EXPECT_EQ(info->shownFileSlot(), slot);
        EXPECT_TRUE(info->compensateBox()->isChecked());
        EXPECT_EQ(info->isVisible(), shown);
        expectCompensatedOnce(g.FileTable[static_cast<size_t>(slot)], 0.1f, 0.2f);
    }
}

// The user's change of the box takes the compensation off and puts it back,
// each time with one pass and one recompute.
TEST_F(CompensatedOnce, TheUsersChangeOfTheBoxCompensatesAndRecomputes) {
    WriteFcsTestFile(dataDir.file("spill.fcs"), spillFile());
    main->mainMenu().NaytaFileInfo->trigger();
    const int slot = openInNewPlot(dataDir.file("spill.fcs"));
    FileRecord& f = g.FileTable[static_cast<size_t>(slot)];
    QCheckBox* box = main->fileInfo()->compensateBox();
    {
        const Passes passes;
        box->click();
        EXPECT_EQ(passes.compensations(), 1u);
        EXPECT_EQ(passes.recomputes(), 1u);
    }
    EXPECT_FALSE(f.CompensationOn);
    for (int e = 1; e <= f.EventCount; ++e)
        for (int p = 1; p <= 2; ++p) EXPECT_EQ(f.WorkingData(e, p), f.PristineData(e, p));
    {
        const Passes passes;
        box->click();
        EXPECT_EQ(passes.compensations(), 1u);
        EXPECT_EQ(passes.recomputes(), 1u);
    }
    expectCompensatedOnce(f, 0.1f, 0.2f);
}

// A sheet of a SPILL file with File info shown on it, without global
// values: its lines change no compensation, so the loader's pass is the
// only one, and the populations are worked out once.
TEST_F(CompensatedOnce, ASheetWithFileInfoOnASpillFile) {
    WriteFcsTestFile(dataDir.file("spill.fcs"), spillFile());
    main->mainMenu().NaytaFileInfo->trigger();
    openInNewPlot(dataDir.file("spill.fcs"));
    saveSheet(sheetDir.file("shown.quorvane"));

    restartWithoutRecovery();
    const Passes passes;
    loadSheet(sheetDir.file("shown.quorvane"));
    ASSERT_EQ(main->fileInfo()->shownFileSlot(), 1);
    EXPECT_EQ(passes.compensations(), 1u);
    EXPECT_EQ(passes.recomputes(), 1u);
    expectCompensatedOnce(g.FileTable[1], 0.1f, 0.2f);
}

// Global values with a changed coefficient kept in a sheet: loaded, the
// sheet's file holds the sheet's matrix, compensated once from its pristine
// values and recomputed once; a SPILL file opened afterwards into the plot
// File info shows takes the global matrix instead of its own.
TEST_F(CompensatedOnce, GlobalValuesOfASheetReachAFileOpenedLater) {
    WriteFcsTestFile(dataDir.file("spill.fcs"), spillFile());
    WriteFcsTestFile(dataDir.file("later.fcs"), spillFile());
    main->mainMenu().NaytaFileInfo->trigger();
    openInNewPlot(dataDir.file("spill.fcs"));
    FileInfo* info = main->fileInfo();
    info->globalBox()->setChecked(true);
    {
        ScriptedDialogs dlg;
        dlg.expectInput("Give a new value for compensation", "New compensation value", QString("25"));
        info->editCompensationCell(1, 2);
        dlg.finish();
    }
    const std::string sheet = saveSheet(sheetDir.file("global.quorvane"));
    ASSERT_NE(sheet.find("fileinfo.compensation.table.1.2:0.25\r\n"), std::string::npos);

    restartWithoutRecovery();
    {
        const Passes passes;
        loadSheet(sheetDir.file("global.quorvane"));
        EXPECT_EQ(passes.recomputes(), 1u);
    }
    info = main->fileInfo();
    ASSERT_TRUE(g.GlobalParameterValues);
    ASSERT_EQ(info->shownFileSlot(), 1);
    expectCompensatedOnce(g.FileTable[1], 0.25f, 0.2f);

    // Into the plot File info shows, whose values are the global ones.
    ASSERT_TRUE(g.WindowRegistry[1].Selected);
    openFile(dataDir.file("later.fcs"));
    const int slot = g.WindowRegistry[1].FileIndex;
    ASSERT_NE(slot, 1);
    ASSERT_EQ(info->shownFileSlot(), slot);
    expectCompensatedOnce(g.FileTable[static_cast<size_t>(slot)], 0.25f, 0.2f);
    EXPECT_TRUE(info->compensateBox()->isChecked());
}

}  // namespace
}  // namespace qv::test

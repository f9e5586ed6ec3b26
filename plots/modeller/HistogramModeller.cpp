/*
 * Runs the histogram modeller window: it holds one ModellerState, draws it onto picture_ through
 * RenderModeller, and turns tool commands for the channel, draw mode, curves, curve-sum heights
 * and statistics into calls on the model functions, with a redraw after each. Alusta resets the
 * state and places the window, LatauksenJalkeen builds the bin value table after a file load, and
 * Piirra does the full draw. Piirra also rebuilds the bin table when its source has changed. The
 * statistics panel is built with a reference to state_, so that member is reset in place and never
 * replaced.
 */
#include "plots/modeller/HistogramModeller.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

#include "app/FileInfo.h"
#include "app/MainServices.h"
#include "app/WindowRegistry.h"
#include "app/model/WaitCursor.h"
#include "core/FastDraw.h"
#include "core/FileTableOps.h"
#include "core/Numbers.h"
#include "core/SharedState.h"
#include "output/PrintPreview.h"
#include "output/Statistics.h"
#include "plots/modeller/ModellerStatisticsPanel.h"
#include "plots/modeller/model/BinValueTable.h"
#include "plots/modeller/model/CurveEditing.h"
#include "plots/modeller/model/ModellerRenderer.h"
#include "plots/modeller/model/ModellerSettings.h"
#include "plots/modeller/model/ModellerStatistics.h"

namespace qv {

namespace {

// Passed as both the width and the height in twips to placeAtStartSize, after the remembered
// default size for this kind.
constexpr int32_t FirstSizeTwips = 4000;

// Never returns. CurveOutOfRange and NotANumber (and any other non-None value) put `what` into the
// message; LineBreakInName uses a fixed text.
[[noreturn]] void reportCurveCommand(CurveCommandError error, const std::string& what) {
    if (error == CurveCommandError::CurveOutOfRange) throw WindowOperationError("Subscript out of range: " + what);
    if (error == CurveCommandError::LineBreakInName)
        throw WindowOperationError("The curve name holds a line break, which an analysis sheet cannot keep");
    throw WindowOperationError("Type mismatch: " + what);
}

}  // namespace

void registerHistogramModellerKind() {
    registerWindowKind("Histogram Modeller", [] { return new HistogramModeller(); });
}

// The panel keeps a reference to state_, so later changes to the state are what the statistics
// read.
HistogramModeller::HistogramModeller(QWidget* parent)
    : StatisticsOwnerWindow(parent), statistics_(std::make_unique<ModellerStatisticsPanel>(state_)) {}

HistogramModeller::~HistogramModeller() = default;

// ---------------------------------------------------------------- lifecycle

void HistogramModeller::Alusta(int id) {
    // Assigning into the existing object keeps the panel's reference valid. ID, Title and
    // Initialised must be set after the reset.
    state_ = ModellerState();
    state_.ID = static_cast<int16_t>(id);
    state_.Title = NoFileTitle(id, "Histogram Modeller");
    if (WindowRecord* r = record()) {
        r->Selected = true;
        r->ShowsFile = true;
    }
    updateCaption();
    // The remembered defaults come from rememberKindSize, so a new modeller opens at the size of
    // the last one sized.
    placeAtStartSize(g.DefaultModellerWidth, g.DefaultModellerHeight, FirstSizeTwips, FirstSizeTwips);
    state_.Initialised = true;

    showLastLoadedFile();
    update();
}

void HistogramModeller::LatauksenJalkeen() {
    // The table first, also while a sheet loads: the curves' means are read
    // in the new file's channel units from the first draw on.
    BuildBinValueTable();
    // While a sheet loads, only the table is built: the draw mode is not derived from the event
    // count and the window does not follow the file.
    if (g.SheetLoading) return;
    // Fast drawing and its step come from comparing the file's event count with g.FastDrawLimit.
    applyDrawMode(DrawModeAfterLoad(fileEventCount(), g.FastDrawLimit));
    FollowFileWindow(state_.ID, true);
}

void HistogramModeller::applyDrawMode(const DrawMode& mode) {
    state_.FastDraw = mode.fast;
    state_.DrawStep = mode.step;
    // The menu caption is changed along with the mode, so the menu matches the drawing.
    state_.setCaption(ModellerMenuFastDraw, mode.caption);
}

void HistogramModeller::rememberKindSize(int32_t widthTwips, int32_t heightTwips) {
    g.DefaultModellerWidth = widthTwips;
    g.DefaultModellerHeight = heightTwips;
}

void HistogramModeller::UnloadWindow() {
    if (statistics_) statistics_->closeWithWindow();
    // Clears every drag mark, so no handle stays held once the window is gone.
    state_.DraggedCurve = 0;
    state_.DragPeak = 0;
    state_.DragLeftFlank = state_.DragRightFlank = state_.DragPlateau = 0.0;
    state_.Dragging = false;
    // Only while the slot is still this window's: a second unload must not
    // free a slot another window has taken since.
    if (WindowRecord* r = record(); r && r->Form == this) releaseWindowSlot(state_.ID);
    // The file slot is cleared only after unused files are released.
    ReleaseUnusedFiles();
    state_.FileSlot = 0;
    closeFrame();
}

// ---------------------------------------------------------------- bin values

void HistogramModeller::BuildBinValueTable() {
    const int slot = fileIndex();
    const FileRecord& file = fileRecord(slot);
    // Slot 0 means no file is shown, so the table is left as it stands.
    if (slot == 0 || !file.Loaded) return;
    // A channel the file lacks is brought into range before the table is read.
    if (FitModellerToFile(state_, file) < 1) return;
    const ParameterInfo& parameter = file.Parameters[static_cast<size_t>(state_.Channel)];
    state_.BinValues = qv::BuildBinValueTable(parameter, state_.CurveResolution);
    // This key of slot, channel, log flag and range is what rebuildBinValuesWhenStale compares
    // against.
    state_.BinValuesBuiltFrom = {static_cast<int16_t>(slot), state_.Channel, parameter.IsLog, parameter.Range};
    // Every build also puts the table as text on the clipboard. The clipboard can be null, and
    // then this step is skipped.
    if (QClipboard* clip = QGuiApplication::clipboard()) {
        const std::string text = BinValuesText(state_.BinValues);
        clip->clear();
        // The explicit length copies the bytes as they are, without relying on a terminating null.
        clip->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void HistogramModeller::rebuildBinValuesWhenStale() {
    const int slot = fileIndex();
    const FileRecord& file = fileRecord(slot);
    if (FitModellerToFile(state_, file) < 1) return;
    const ParameterInfo& p = file.Parameters[static_cast<size_t>(state_.Channel)];
    const ModellerState::BinTableSource now{static_cast<int16_t>(slot), state_.Channel, p.IsLog, p.Range};
    // The table is rebuilt only when the key differs. For example, a change from channel 3 to
    // channel 4, or a change in the log flag, triggers a rebuild.
    if (!(now == state_.BinValuesBuiltFrom)) BuildBinValueTable();
}

// ---------------------------------------------------------------- drawing

void HistogramModeller::forgetShownFile() {
    state_.Title = NoFileTitle(state_.ID, "Histogram Modeller");
    state_.FileSlot = 0;
}


void HistogramModeller::Piirra() {
    const int slot = fileIndex();
    // Nothing is drawn without a file or while a sheet loads, so fullDraws_ counts only real
    // draws.
    if (slot == 0 || g.SheetLoading) return;
    WaitCursor wait;
    ++fullDraws_;

    state_.FileSlot = static_cast<int16_t>(slot);
    const FileRecord& file = fileRecord(slot);
    fitPictureToClient();
    // The table is brought up to date before rendering, so the curve means are read in the current
    // channel's units.
    rebuildBinValuesWhenStale();
    // For example, ID 3 and file "a.fcs" give "(3): Histogram Modeller - a.fcs".
    state_.Title = "(" + std::to_string(state_.ID) + "): Histogram Modeller - " + file.FileName;
    updateCaption();

    // The file name is drawn only when this window sits on the print preview page being shown.
    const bool onShownPage = state_.InPreview && printPreviewShown();
    ModellerRenderOptions options;
    options.showFileName = onShownPage;
    RenderModeller(picture_, state_, file, options);
    update();

    // Statistics refresh and autosave run only when the full draw was not postponed.
    if (!fullDrawPostponed()) {
        if (statistics_) statistics_->afterFullDraw();
        if (MainServices* services = mainServices()) services->TalletaNakyma(QStringLiteral("Autosave"));
    }
    // The print page is redrawn when the plot itself, or its open statistics marked for preview,
    // is on the shown page.
    if (onShownPage || (state_.StatInPreview && state_.StatisticsOpen && printPreviewShown())) redrawPrintPage();
}

void HistogramModeller::NaytaPopulaatio(int slot) {
    // Clamped to the int16 range, so 40000 is stored as 32767 and -40000 as -32768.
    state_.ShownPopulation = static_cast<int16_t>(std::clamp(slot, int(INT16_MIN), int(INT16_MAX)));
    Piirra();
}

void HistogramModeller::CopyToClipboard() {
    // The draw with Copying set produces the image that is copied. The second draw restores the
    // normal look, so the order of these steps matters.
    state_.Copying = true;
    Piirra();
    FilePlotWindow::CopyToClipboard();
    state_.Copying = false;
    Piirra();
}

// ---------------------------------------------------------------- print page

void HistogramModeller::AsetaPreviewissa(bool flag) {
    state_.InPreview = flag;
    state_.setCaption(ModellerMenuPrintPreview,
                      flag ? "Don't show in print preview page" : "Show in print preview page");
    // Turning preview on draws, and that draw redraws the page (onShownPage is true). Turning it
    // off only redraws the page, which then leaves this window out.
    if (flag) Piirra();
    else redrawPrintPage();
}

// ---------------------------------------------------------------- statistics

double HistogramModeller::AnnaStatistiikka(const std::string& curve, const std::string& stat) {
    const std::optional<double> value = LookUpCurveStatistic(state_, curve, stat);
    if (!value) throw WindowOperationError("Subscript out of range: " + curve);
    return *value;
}

StatisticsPanel* HistogramModeller::statisticsBase() const { return statistics_.get(); }

// ---------------------------------------------------------------- channel, drawing mode, curves

std::string HistogramModeller::AnnaKanava(const std::string& axis) {
    // Only axis "x" has a channel. Any other axis gives an empty string.
    return axis == "x" ? std::to_string(state_.Channel) : std::string();
}

void HistogramModeller::AsetaKanava(const std::string& axis, const std::string& value) {
    if (axis == "x") {
        // The bin table is rebuilt at once for the new channel. A redraw follows whatever axis was
        // named.
        state_.Channel = channelArgument(value);
        BuildBinValueTable();
    }
    Piirra();
}

void HistogramModeller::AsetaPiirtoMoodi(const std::string& mode) {
    // The mode is switched only when the requested mode differs from the current FastDraw setting.
    if (AsksForOtherDrawMode(mode, state_.FastDraw)) switchDrawMode();
}

void HistogramModeller::SiirraKayraa(const std::string& what, const std::string& curve, const std::string& value) {
    const CurveCommandError error = SetCurveProperty(state_, what, curve, value);
    // The message names the value when the curve parsed as a number but the value did not;
    // otherwise it names the curve. For example, curve "2" with value "abc" gives "Type mismatch:
    // abc", while curve "x" gives "Type mismatch: x".
    if (error != CurveCommandError::None) reportCurveCommand(error, error == CurveCommandError::NotANumber &&
                                                                            ParseNumber(curve) ? value : curve);
    Piirra();
}

void HistogramModeller::LuoTaiPoista(const std::string& action, const std::string& curve, const std::string& name) {
    const CurveCommandError error = CreateOrRemoveCurve(state_, action, curve, name);
    if (error != CurveCommandError::None) reportCurveCommand(error, curve);
    Piirra();
}

int32_t HistogramModeller::AnnaSummanKorkeus(double position) {
    // The position is formatted as text and then handled like a tool argument.
    std::string pos = NumberText(position);
    return AnnaSummanKorkeus(pos);
}

int HistogramModeller::AnnaSummanKorkeus(std::string& pos) {
    const std::optional<int32_t> bin = CurveSumBinAt(state_, pos);
    if (!bin) throw WindowOperationError("Subscript out of range: " + pos);
    // pos is an in-out argument: on success it holds the bin number in place of the position.
    pos = std::to_string(*bin);
    // The plot height is the picture height minus both margins. For example, a height of 400 with
    // a margin of 20 gives 360.
    return CurveSumHeightAt(state_, *bin, static_cast<double>(picture_.height()) - 2.0 * state_.Margin);
}

// ---------------------------------------------------------------- settings lines

std::vector<std::string> HistogramModeller::SaveInfo() {
    return ModellerSettingsLines(state_, frameTwips(), statistics_->settingsLines());
}

void HistogramModeller::LoadInfo(const std::string& line) {
    // Applying the line needs the event count and the limit, so that a draw-mode line can be
    // resolved at once.
    const WindowSettingRequest req = ApplyModellerSettingLine(state_, line, fileEventCount(), g.FastDrawLimit);
    applySettingRequest(req, line);
    // After each line, a file reference that is not loaded is dropped.
    dropFileNotLoaded();
}

}  // namespace qv

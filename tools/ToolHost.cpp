/*
 * Connects the tool interpreter to the running program: it shows messages and dialogs, redraws
 * windows, recomputes populations, keeps the printer and pumps the event loop during long runs.
 * The run hooks (`onRunStarted`, `onRunEnded`, `onVariables`, `onShowToolWindow`, `pendingEvents`)
 * are optional and skipped when unset. `keepWorking` and `processEvents` share one timer, so
 * events are pumped at most about once per `workEventInterval`.
 */
#include "tools/ToolHost.h"

#include <QCoreApplication>

#include "app/Dialogs.h"
#include "app/FileOpening.h"
#include "app/MainServices.h"
#include "app/PlotWindow.h"
#include "app/TypedText.h"
#include "app/WindowRegistry.h"
#include "app/model/PopulationRecompute.h"
#include "core/SharedState.h"
#include "core/picture/PictureText.h"
#include "tools/model/ScriptInterpreter.h"

namespace qv {

namespace {

// Both the open and save dialogs use this filter, so the tool may pick a file of any name.
const QString AnyFile = QStringLiteral("All files (*)");

}  // namespace

// `choosePrinter` edits this same printer, which the print-page command reaches through
// `printer()`.
ToolHost::ToolHost() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The print page is an A4 page upright.
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
}
ToolHost::~ToolHost() = default;

void ToolHost::runStarted() {
    // Each run lists the folders it walks afresh.
    ForgetWalkListing();
    if (onRunStarted) onRunStarted();
}

void ToolHost::runEnded() {
    if (onRunEnded) onRunEnded();
    // However the run ended (its last line, "end", an error or Stop), the
    // files its walks passed as unreadable are named once, together.
    if (!g.ProgramClosing) ReportPassedFiles();
}

void ToolHost::autosave() {
    if (MainServices* services = mainServices()) services->TalletaNakyma(QStringLiteral("Autosave"));
}

void ToolHost::processEvents() {
    // When set, `pendingEvents` replaces Qt's own event processing.
    if (pendingEvents)
        pendingEvents();
    else
        QCoreApplication::processEvents();
    // Restarted after every pump, so `keepWorking` measures from the latest pump, whichever caller
    // made it.
    sinceEvents_.start();
}

bool ToolHost::keepWorking() {
    // A timer that was never started counts as overdue, so the first call pumps. The run's state
    // is returned whether or not events were pumped.
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= workEventInterval) processEvents();
    return runGoesOn();
}

void ToolHost::showVariables(const std::string& paneText) {
    if (onVariables) onVariables(paneText);
}

void ToolHost::message(const std::string& text, const std::string& title) {
    showMessage(Latin1Text(text), Latin1Text(title), MsgButtons::Ok);
}

bool ToolHost::confirm(const std::string& text, const std::string& title) {
    // Only Ok confirms; Cancel or any other answer gives false.
    return showMessage(Latin1Text(text), Latin1Text(title), MsgButtons::OkCancel) == MsgAnswer::Ok;
}

std::optional<std::string> ToolHost::input(const std::string& prompt, const std::string& title) {
    return AskLatin1Text(Latin1Text(prompt), Latin1Text(title), QString());
}

std::optional<std::string> ToolHost::openFile(const std::string& title, const std::string& presetName) {
    return AskOpenPath(Latin1Text(title), AnyFile, presetName);
}

std::optional<std::string> ToolHost::saveFile(const std::string& title) {
    return AskSavePath(Latin1Text(title), AnyFile, {}, OverwriteQuestion::ByDialog);
}

bool ToolHost::choosePrinter() { return ChoosePrinter(*printer_); }

void ToolHost::redrawAll() {
    if (MainServices* services = mainServices()) services->PiirraKaikki();
}

void ToolHost::redrawWindow(int id) {
    PlotWindow* window = windowAt(id);
    // An empty slot is a script error, while `redrawAll` does nothing when there are no main
    // services.
    if (!window) throw ScriptError("no window in slot " + std::to_string(id));
    window->Piirra();
}

void ToolHost::recomputeAllPopulations() { RecomputeAllPopulations(); }

void ToolHost::recomputePopulation(int slot) { RecomputePopulation(slot); }

void ToolHost::showToolWindow() {
    if (onShowToolWindow) onShowToolWindow();
}

}  // namespace qv

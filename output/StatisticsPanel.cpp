/*
 * Keeps one plot window's statistics window open or closed, using an open flag and owner ID that
 * the owner holds and this panel reaches by reference. AvaaTaiSuljeStatistics creates the window,
 * marks it in the statistics registry, has it build its menu entries with Alusta and fills it
 * through PaivitaStatistiikka; closing clears the flag and registry slot before unloading the
 * window. A destroyed connection catches a window that goes on its own, so the flag and menu
 * caption still follow it. settingsLines writes the position and entry visibility, and
 * loadSettingsLine reads them back; position and column lines only take effect once an "enabled"
 * line has opened the window.
 */
#include "output/StatisticsPanel.h"

#include <cmath>

#include "app/PlotWindow.h"
#include "app/model/WindowSettingsLine.h"
#include "core/Numbers.h"
#include "core/SharedState.h"
#include "output/Statistics.h"

namespace qv {

// The ID and open flag are references, so the owner's fields must outlive the panel; savedEntries
// is how many entries settingsLines writes.
StatisticsPanel::StatisticsPanel(const int16_t& ownerId, bool& open, std::function<void(const char*)> setMenuCaption,
                                 int savedEntries)
    : ownerId_(ownerId), open_(open), setMenuCaption_(std::move(setMenuCaption)), savedEntries_(savedEntries) {}

StatisticsPanel::~StatisticsPanel() {
    // Dropped first, so the window's later deletion cannot call windowDestroyed on a panel that is
    // already gone.
    QObject::disconnect(destroyedConnection_);
    // A statistics window still up when its owner goes (shutdown) goes too.
    if (window_) window_->unload();
}

void StatisticsPanel::windowDestroyed() {
    // Gone without being closed (its workspace went first): the statistics
    // count as closed, so nothing is written for a window that is not there.
    if (!open_) return;
    open_ = false;
    const size_t id = static_cast<size_t>(ownerId_);
    // A negative or out-of-range ID leaves the registry untouched.
    if (ownerId_ >= 0 && id < g.StatisticsRegistry.size()) g.StatisticsRegistry[id].InUse = false;
    setMenuCaption_("Open statistics");
}

int StatisticsPanel::fileIndex() const {
    const int id = ownerId_;
    // IDs below 1 or past the registry give index 0, which fileToFill treats as no file.
    if (id < 1 || static_cast<size_t>(id) >= g.WindowRegistry.size()) return 0;
    return g.WindowRegistry[static_cast<size_t>(id)].FileIndex;
}

const FileRecord* StatisticsPanel::fileToFill() const {
    if (!open_ || !window()) return nullptr;
    const int slot = fileIndex();
    // Slot 0, a slot past the table, or a file not yet loaded all give nullptr, so nothing is
    // filled.
    if (slot < 1 || static_cast<size_t>(slot) >= g.FileTable.size()) return nullptr;
    const FileRecord& file = g.FileTable[static_cast<size_t>(slot)];
    return file.Loaded ? &file : nullptr;
}

void StatisticsPanel::readWindowChoice(const FileRecord& file, StatisticsGridChoice& choice,
                                       std::span<bool> columnShown, int firstInfoEntry) {
    Statistics& w = *window();
    w.showFileTitle(ownerId_, file.FileName);
    // Index 0 is left as it is; a span of size 5 reads entries 1 to 4.
    for (size_t c = 1; c < columnShown.size(); ++c) columnShown[c] = w.OnkoNakyvissa(static_cast<int>(c));
    // The three information rows are the three entries from firstInfoEntry on, after the columns.
    choice.fileNameRow = w.OnkoNakyvissa(firstInfoEntry);
    choice.sampleIdRow = w.OnkoNakyvissa(firstInfoEntry + 1);
    choice.commentsRow = w.OnkoNakyvissa(firstInfoEntry + 2);
    choice.copying = g.CopyingStatistics;
    choice.maxPopulations = g.MaxPopulations;
    choice.maxDefinitions = g.MaxDefinitions;
}

void StatisticsPanel::AvaaTaiSuljeStatistics(const std::string& mode) {
    // "open" and "close" do nothing when already in that state; any other mode, such as "" from
    // the plot menu, toggles.
    if (mode == "open" && open_) return;
    if (mode == "close" && !open_) return;
    const size_t id = static_cast<size_t>(ownerId_);
    const bool inRegistry = ownerId_ >= 0 && id < g.StatisticsRegistry.size();
    if (open_) {
        // The flag goes first, so the window's own close notice finds the
        // statistics closed and does nothing; the window is deleted once.
        open_ = false;
        if (inRegistry) g.StatisticsRegistry[id].InUse = false;
        setMenuCaption_("Open statistics");
        QObject::disconnect(destroyedConnection_);
        if (window_) window_->unload();
        window_.clear();
        return;
    }
    open_ = true;
    setMenuCaption_("Close statistics");
    // Created without a parent; showStatisticsWindow decides whether it joins the workspace or
    // stands alone.
    auto* window = new Statistics;
    window_ = window;
    // Connected before the window is shown, so a window destroyed at any later point still resets
    // the flag.
    destroyedConnection_ = QObject::connect(window, &QObject::destroyed, [this] { windowDestroyed(); });
    showStatisticsWindow(*window);
    if (inRegistry) g.StatisticsRegistry[id].InUse = true;
    // Alusta must come before PaivitaStatistiikka: the entries it builds decide which columns and
    // rows the grid gets.
    window->Alusta(ownerId_);
    PaivitaStatistiikka();
    // It opens where the user can see its rows, once they have sized it.
    if (window_) window_->placeInViewOnceSized();
}

std::string StatisticsPanel::AnnaKokoStatistiikka(const std::string& mode) const {
    // Asking with no window open is an error, not an empty text.
    if (!open_ || !window_) throw WindowOperationError("Object variable or With block variable not set");
    return window_->AnnaKokoStatistiikka(mode);
}

void StatisticsPanel::LiikutaStatistiikkaLaatikkoa(const std::string& axis, const std::string& value) {
    if (!open_ || !window_) return;
    // An unknown axis returns quietly, before the value is checked; only a bad number for x or y
    // throws.
    if (axis != "x" && axis != "y") return;
    const std::optional<double> twips = ParseNumber(value);
    if (!twips) throw WindowOperationError("Type mismatch");
    if (axis == "x") window_->setLeft(*twips);
    else window_->setTop(*twips);
}

void StatisticsPanel::afterFullDraw() {
    PaivitaStatistiikka();
    // Taken after the refresh, so the picture matches the grid just written.
    if (open_ && window_) statPicture_ = window_->gridPicture();
}

void StatisticsPanel::closeWithWindow() {
    // At shutdown nothing is closed here; the destructor unloads the window instead.
    if (!open_ || g.ProgramClosing) return;
    AvaaTaiSuljeStatistics("close");
}

std::vector<std::string> StatisticsPanel::settingsLines() const {
    std::vector<std::string> lines;
    if (!open_ || !window_) return lines;
    lines.push_back("statistics.x:" + NumberText(window_->Left()));
    lines.push_back("statistics.y:" + NumberText(window_->Top()));
    // With savedEntries 3, three lines follow, such as "statistics.column.2.visible:0".
    for (int c = 1; c <= savedEntries_; ++c)
        lines.push_back("statistics.column." + std::to_string(c) +
                        ".visible:" + (window_->OnkoNakyvissa(c) ? "1" : "0"));
    return lines;
}

bool StatisticsPanel::loadSettingsLine(const std::string& line) {
    const WindowSettingsLine parsed = ParseWindowSettingsLine(line);
    auto piece = [&](size_t i) { return i < parsed.pieces.size() ? parsed.pieces[i] : std::string(); };
    // Lines for other panels return false so their own reader can take them.
    if (piece(2) != "statistics") return false;
    const std::string& value = parsed.value;
    const std::string what = piece(3);
    if (what == "enabled") {
        if (value == "1") AvaaTaiSuljeStatistics("open");
        else if (value == "0") AvaaTaiSuljeStatistics("close");
        return true;
    }
    if (what == "x" || what == "y") {
        const std::optional<double> twips = ParseNumber(value);
        // Position lines read while no window is open are taken but change nothing.
        if (window_ && twips) {
            if (what == "x") window_->setLeft(*twips);
            else window_->setTop(*twips);
        }
        return true;
    }
    if (what == "column" && piece(5) == "visible") {
        // The bound keeps the cast to int in range: "2.5" or "1e9" names no entry, yet the line
        // still counts as handled.
        const std::optional<double> column = ParseNumber(piece(4));
        // Entry numbers are whole; anything else names no entry.
        if (window_ && column && *column == std::floor(*column) && std::fabs(*column) < 1e6)
            window_->AsetaNakyvyys(static_cast<int>(*column), value);
        return true;
    }
    return false;
}

}  // namespace qv

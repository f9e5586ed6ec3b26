#include "app/SheetStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Dialogs.h"
#include "app/FileInfo.h"
#include "app/FileOpening.h"
#include "app/MenuBar.h"
#include "app/PaaIkkuna.h"
#include "app/PlotWindow.h"
#include "app/SheetSections.h"
#include "app/WindowRegistry.h"
#include "app/WorkspacePlacement.h"
#include "app/model/AutosaveRecovery.h"
#include "app/model/FileSystemText.h"
#include "app/model/PopulationRecompute.h"
#include "app/model/ProgramFolder.h"
#include "app/model/SaveFailure.h"
#include "app/model/SheetLine.h"
#include "app/model/SheetReader.h"
#include "app/model/SheetWriter.h"
#include "app/model/WaitCursor.h"
#include "app/model/WritingDate.h"
#include "core/AtomicFile.h"
#include "core/FileKey.h"
#include "core/FileTableOps.h"
#include "core/RegularFile.h"
#include "core/SharedState.h"
#include "core/picture/PictureText.h"
#include "output/Statistics.h"

namespace qv {

namespace {

const char* const SaveFailedText = "An error occured during the saving!";
const char* const MakerAddress = "https://quorvane.example.org/";
const char* const SheetFilter = "Quorvane files (*.quorvane)";

QString pathText(const std::string& path) { return shownFileSystemText(path); }

int lastSlot(const std::vector<WindowRecord>& table, int limit) {
    return std::min<int>(limit, static_cast<int>(table.size()) - 1);
}

std::string dateText() { return WritingDateText(QDate::currentDate()); }

SheetLimits runningLimits() {
    SheetLimits limits;
    limits.maxPopulations = g.MaxPopulations;
    limits.maxDefinitions = g.MaxDefinitions;
    limits.maxFiles = std::min<int>(g.MaxFiles, static_cast<int>(g.FileTable.size()) - 1);
    limits.maxWindows = lastSlot(g.WindowRegistry, g.MaxWindows);
    return limits;
}

bool isWindowTypeName(const std::string& type) {
    for (const char* name : WindowTypeNames)
        if (type == name) return true;
    return false;
}

// Pending window events, without the user's clicks and keys: those wait
// until the load is over, so they can neither start another load nor
// change the tables under it.
void processPendingEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The whole workspace as sheet text; a package's data follows its marker,
// an autosave carries the mark of the run writing it. Throws when a window's lines or a package's data file cannot be had.
std::string workspaceText(SheetMode mode, const MainMenu& menu, const std::string& runMark = {}) {
    SheetContent c;
    c.mode = mode;
    c.runMark = runMark;
    c.versionText = g.VersionText;
    c.date = dateText();
    c.maxPopulations = g.MaxPopulations;
    c.maxDefinitions = g.MaxDefinitions;
    c.populations = &g.PopulationTable;

    std::string data;
    const int lastFile = std::min<int>(g.MaxFiles, static_cast<int>(g.FileTable.size()) - 1);
    for (int f = 1; f <= lastFile; ++f) {
        const FileRecord& file = g.FileTable[static_cast<size_t>(f)];
        if (!file.Loaded) continue;
        SheetFileEntry entry{f, file.fullPath(), file.FileName, 0};
        if (mode == SheetMode::Package) {
            FileBytes bytes;
            std::string reason;
            if (!ReadWholeFile(file.fullPath(), bytes, reason))
                throw SheetWriteError("data file unreadable: " + file.fullPath() + ": " + reason);
            entry.length = static_cast<int64_t>(bytes.Data.size());
            data += bytes.view();
        }
        c.files.push_back(std::move(entry));
    }

    for (int w = 1; w <= lastSlot(g.WindowRegistry, g.MaxWindows); ++w) {
        const WindowRecord& rec = g.WindowRegistry[static_cast<size_t>(w)];
        if (!rec.InUse) continue;
        c.windows.push_back({w, rec.Type, rec.Form ? rec.Form->SaveInfo() : std::vector<std::string>{"0"}});
    }

    c.printViewVisible = menu.AvaaPrintPreviewPage && menu.AvaaPrintPreviewPage->isChecked();
    if (const auto& save = sheetSection(SheetSectionKind::PrintView).saveInfo) c.printViewInfo = save();
    c.fileInfoVisible = menu.NaytaFileInfo && menu.NaytaFileInfo->isChecked();
    if (const auto& save = sheetSection(SheetSectionKind::FileInfo).saveInfo; save && c.fileInfoVisible)
        c.fileInfoInfo = save();

    std::string text = SheetText(c);
    if (mode == SheetMode::Package) {
        text.reserve(text.size() + PackageDataMarker.size() + data.size());
        text += PackageDataMarker;
        text += data;
    }
    return text;
}

// Shows or hides a service window as a sheet's "visible" line says, with its
// menu item's tick (and "Print..." for the print page).
void setServiceShown(PaaIkkuna& main, ServiceWindow which, bool shown) {
    // Shown the way the menu shows it: in view, at a free spot when the
    // sheet gives no place.
    if (shown)
        main.showServiceWindow(which);
    else
        main.hideServiceWindow(which);
    MainMenu& menu = main.mainMenu();
    QAction* item = which == ServiceWindow::PrintPreview ? menu.AvaaPrintPreviewPage : menu.NaytaFileInfo;
    if (item) item->setChecked(shown);
    if (which == ServiceWindow::PrintPreview && menu.Printtaa) menu.Printtaa->setEnabled(shown);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void showLoadError() {
    showMessage(QStringLiteral("The file was not valid flow cytometry file"), QStringLiteral("Load error"));
}

// What a name beside the package holds, seen without following a link.
enum class PackedName { Free, RegularFile, Taken, TooLong };

PackedName packedNameState(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return PackedName::Free;
        return errno == ENAMETOOLONG ? PackedName::TooLong : PackedName::Taken;
    }
    return S_ISREG(info.st_mode) ? PackedName::RegularFile : PackedName::Taken;
}

// True when the plain file `path` names (itself, never a link's file) is
// the user's own and holds exactly `data`. Another user's file (one put in
// a folder everyone may write) could be changed by its owner right after
// this look, and what is read from it then would pass for the packed data.
bool holdsBytes(const std::string& path, std::string_view data) {
    const RegularFile file(path, RegularOpen::ReadNotThroughALink);
    struct stat info {};
    if (!file.isOpen() || file.size() != data.size() || ::fstat(file.fd(), &info) != 0 ||
        info.st_uid != ::geteuid())
        return false;
    std::string bytes(data.size(), '\0');
    // Still under its name: what is read is what the name is used for.
    return ReadFromFile(file.fd(), bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()) &&
           bytes == data && NamesOpenFile(path, file.fd());
}

// How writing a packed file under a free name ended.
enum class PackedWrite { Written, NameTaken, Failed };

// Writes `data` as a new file under the free name `path`, through the
// descriptor that made it: a link or a file put in its place meanwhile
// gets nothing, and the name then counts as taken. Nothing is written
// either unless the file was made at `reached`, where the write rules
// resolved the path to (a link put on the folder's way meanwhile, such as
// another user's in a shared folder, would have led the making elsewhere).
// On a failure `why` and `error` say why.
PackedWrite writeUnderFreeName(const std::string& path, const std::string& reached, std::string_view data,
                               FileWriteResult& why, int& error) {
    const int fd = CreateNewFile(path, 0666, error);
    why = FileWriteResultOf(error);
    if (fd < 0) return error == EEXIST ? PackedWrite::NameTaken : PackedWrite::Failed;
    PackedWrite result = PackedWrite::Written;
    if (!OpenFileLiesAt(fd, reached)) {
        // Said as a look at the way now says it, where it can be.
        std::string target;
        why = ResolveWriteTarget(path, target, &error);
        if (why == FileWriteResult::Ok) {
            why = FileWriteResult::Failed;
            error = EAGAIN;
        }
        result = PackedWrite::Failed;
    } else if (!WriteAllTo(fd, data) || ::fsync(fd) != 0) {
        error = errno;
        why = FileWriteResultOf(error);
        result = PackedWrite::Failed;
    } else if (!NamesOpenFile(path, fd)) {
        result = PackedWrite::NameTaken;
    }
    if (result == PackedWrite::Failed) RemoveIfNamesOpenFile(path, fd);
    ::close(fd);
    return result;
}

// Takes one file out of the package into the sheet's folder and returns its
// path: the file of that name when its bytes are the packed ones (an earlier
// extraction), else the first free name beside it. A name that is a link of
// any kind or anything but a plain file is not free and never reused: what
// the package brings lands in its folder, never where a link points. Empty
// when it cannot be written.
std::string extractPackedFile(const std::string& folder, const std::string& name, std::string_view data) {
    // The folder is reached by the write rules: a link of another user in a
    // shared folder on its way is not followed for what the package brings.
    std::string reached;
    int error = 0;
    if (const FileWriteResult reach = ResolveWriteTarget(folder.empty() ? std::string(".") : folder, reached, &error);
        reach != FileWriteResult::Ok) {
        showSaveError(pathText(folder + name), FileWriteReason(reach, error));
        return {};
    }
    const std::string reachedFolder = reached.back() == '/' ? reached : reached + "/";
    for (int k = 1; k <= 1000; ++k) {
        const std::string target = folder + PackageCopyName(name, k);
        const PackedName state = packedNameState(target);
        if (state == PackedName::RegularFile && holdsBytes(target, data)) return target;
        if (state == PackedName::RegularFile || state == PackedName::Taken) continue;
        // A name too long for the file system (a long name given a number)
        // is said to be so: no later number makes it shorter.
        error = ENAMETOOLONG;
        FileWriteResult why = FileWriteResult::Failed;
        const PackedWrite written = state == PackedName::Free
                                        ? writeUnderFreeName(target, reachedFolder + PackageCopyName(name, k), data,
                                                             why, error)
                                        : PackedWrite::Failed;
        if (written == PackedWrite::Written) return target;
        if (written == PackedWrite::NameTaken) continue;  // taken since it was looked at
        showSaveError(pathText(target), FileWriteReason(why, error));
        return {};
    }
    showSaveError(pathText(folder + name), "Every free name beside it is taken");
    return {};
}

// Clears SheetLoading and the store's running flag on every way out of a load.
class LoadScope {
public:
    explicit LoadScope(bool& running) : running_(running) { running_ = true; }
    ~LoadScope() {
        g.SheetLoading = false;
        running_ = false;
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    bool& running_;
};

void clearWorkspace() {
    for (int s = 1; s <= g.MaxPopulations + g.MaxDefinitions && s < PopulationTableSize; ++s)
        g.PopulationTable[static_cast<size_t>(s)].InUse = false;
    const int lastFile = std::min<int>(g.MaxFiles, static_cast<int>(g.FileTable.size()) - 1);
    for (int f = 1; f <= lastFile; ++f)
        if (g.FileTable[static_cast<size_t>(f)].Loaded) ClearFileSlot(f);
    for (int w = 1; w <= lastSlot(g.WindowRegistry, g.MaxWindows); ++w) {
        PlotWindow* window = windowAt(w);
        if (!window) {
            // A slot left in use without a window is freed as well.
            releaseWindowSlot(w);
            continue;
        }
        window->hide();
        try {
            window->UnloadWindow();
        } catch (...) {
            // The slot is dropped below whatever the window did.
        }
        if (g.WindowRegistry[static_cast<size_t>(w)].Form == window) releaseWindowSlot(w);
    }
}

// A statistics window stands where its owner's lines put it when the
// bounds took that place as it came, its title bar in reach: its rows may
// reach past the workspace's edge, where the workspace scrolls to them, as
// they did when it was saved.
bool standsWhereItsOwnerPutIt(const QMdiSubWindow& sub) {
    const auto* statistics = qobject_cast<const Statistics*>(sub.widget());
    return statistics && statistics->standsAtTheGivenPlace();
}

// Every window the sheet brought back can be reached, also when the sheet
// was written on a larger screen: the workspace's windows where its scroll
// bars reach their title bars, at their saved places and sizes, those that
// had to move with their title bars clear of the others' where there is
// room; the windows of their own at their saved places and sizes, moved
// only onto the screen.
void keepRestoredWindowsInView(PaaIkkuna& main) {
    processPendingEvents();
    std::vector<QWidget*> subs;
    for (QMdiSubWindow* sub : main.workspace()->subWindowList())
        if (!standsWhereItsOwnerPutIt(*sub)) subs.push_back(sub);
    fitRestoredWindowsIntoView(subs);
    std::vector<QWidget*> own;
    for (const ServiceWindow which : AllServiceWindows) own.push_back(main.serviceWindow(which));
    fitRestoredWindowsIntoView(own);
}

// The folder of the file `path` names, ending in "/"; empty for none.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Keeps a recovered workspace as it was left as soon as one of its files
// does not come back, before the load's end autosaves only what did: the
// bytes the load read become a sheet of their own, or, when no copy can be
// written, the recovered autosave is let go of for a later start. Says so
// once, in the message about the first file that did not come back, or in
// one of its own after the files were read.
class LeftWorkspaceKeeper {
public:
    LeftWorkspaceKeeper(AutosaveFiles& autosaves, SheetLoad kind, const std::string& sheetPath,
                        std::string_view bytes)
        : autosaves_(autosaves), recovering_(kind == SheetLoad::Recovered), sheetPath_(sheetPath), bytes_(bytes) {}

    // How the next file of the sheet came back; the first that did not in
    // a recovery has the workspace kept (untold() then says so).
    void cameBack(SheetFileReturn how) {
        returns_.push_back(how);
        // A sheet the user opened keeps nothing (KeepingOfLoad): its folders
        // are not even looked up, which may make one.
        if (done_ || !recovering_ || how == SheetFileReturn::Loaded) return;
        const std::string leftFolder = folderOf(sheetPath_);
        std::vector<std::string> autosaveFolderBytes;
        for (const QString& folder : autosaveFolders())
            if (const std::optional<std::string> bytes = FileSystemPathOf(folder)) autosaveFolderBytes.push_back(*bytes);
        const WorkspaceKeeping keeping = KeepingOfLoad(recovering_, returns_, leftFolder,
                                                       folderWritable(pathText(leftFolder)), autosaveFolderBytes);
        if (!keeping.keep) return;
        done_ = true;
        const KeptWorkspace kept = KeepLeftWorkspace(keeping.folders, bytes_);
        if (kept.sheet) {
            told_ = QStringLiteral("The workspace as it was left is kept in the analysis sheet\r'") + *kept.sheet +
                    QStringLiteral("'.\rOpen it once the file is back.");
        } else {
            told_ = QStringLiteral("The workspace as it was left could not be kept in the analysis sheet\r'") +
                    kept.tried + QStringLiteral("':\r") + QString::fromLocal8Bit(kept.reason.c_str()) +
                    QStringLiteral("\rIts autosave\r'") + pathText(sheetPath_) +
                    QStringLiteral("'\rstays as it is, and the next start offers it again.");
        }
        if (RecoveredAutosaveAfter(keeping, kept.sheet.has_value()) == RecoveredAutosave::LetGo)
            autosaves_.letGoOfRecovered(pathText(sheetPath_));
    }
    // The file the reader just read into `slot` came back, or was refused
    // with the reader's own message.
    void read(int slot) {
        const bool loaded = slot > 0 && static_cast<size_t>(slot) < g.FileTable.size() &&
                            g.FileTable[static_cast<size_t>(slot)].Loaded;
        cameBack(loaded ? SheetFileReturn::Loaded : SheetFileReturn::Refused);
    }
    // The words of the keeping no message has told yet; then nothing more.
    QString untold() {
        QString text;
        text.swap(told_);
        return text;
    }

private:
    AutosaveFiles& autosaves_;
    const bool recovering_;
    const std::string sheetPath_;
    const std::string_view bytes_;
    std::vector<SheetFileReturn> returns_;
    bool done_ = false;
    QString told_;
};

void loadFiles(const ParsedSheet& sheet, const std::string& sheetPath, std::string_view bytes,
               LeftWorkspaceKeeper& keeper) {
    const std::string folder = folderOf(sheetPath);
    for (const SheetFile& f : sheet.files) {
        std::string path = f.path;
        if (sheet.package) {
            if (f.refused) {
                showLoadError();
                keeper.cameBack(SheetFileReturn::NotUnpacked);
                continue;
            }
            // A name no sheet line can hold is refused by the load below,
            // before anything is written under it.
            if (HoldsLineBreak(folder + f.name)) {
                TiedostonLukuToimenPiteet(folder + f.name, 0, f.slot);
                keeper.read(f.slot);
                continue;
            }
            WaitCursor wait;
            path = extractPackedFile(folder, f.name, bytes.substr(f.offset, static_cast<size_t>(f.length)));
            if (path.empty()) {
                keeper.cameBack(SheetFileReturn::NotUnpacked);
                continue;
            }
        } else if (!exists(path)) {
            QString text =
                QStringLiteral("The file '") + pathText(path) + QStringLiteral("'\rwas not in its original location.");
            keeper.cameBack(SheetFileReturn::Away);
            if (const QString kept = keeper.untold(); !kept.isEmpty()) text += QStringLiteral("\r") + kept;
            showMessage(text);
            continue;
        }
        TiedostonLukuToimenPiteet(path, 0, f.slot);
        keeper.read(f.slot);
    }
    // A file refused or not unpacked was told of by its own message.
    if (const QString kept = keeper.untold(); !kept.isEmpty()) showMessage(kept);
}

void createWindows(const ParsedSheet& sheet) {
    for (const SheetWindow& block : sheet.windows) {
        if (windowAt(block.id) || !createWindowInSlot(block.type, block.id)) continue;
        g.WindowRegistry[static_cast<size_t>(block.id)].Selected = false;
        processPendingEvents();
        for (const std::string& line : block.lines) {
            // Looked up for every line: a window gone meanwhile is never called.
            if (PlotWindow* window = windowAt(block.id)) {
                try {
                    window->LoadInfo(line);
                } catch (...) {
                    // A line the window cannot take changes nothing; the rest still apply.
                }
            }
            processPendingEvents();
        }
    }
}

template <class Member>
void callSection(SheetSectionKind kind, Member member, const std::vector<std::string>& lines) {
    const auto& load = sheetSection(kind).*member;
    if (!load) return;
    for (const std::string& line : lines) {
        try {
            load(line);
        } catch (...) {
        }
    }
}

// "An error occured during the saving!", the file and the reason, as a load
// error names its file.
QString saveFailedText(const QString& path, const std::string& reason) {
    return SaveFailureMessage(path, reason, SaveFailedText);
}

}  // namespace

QString SheetStore::autosaveTarget() const { return autosaves_.target(); }

void SheetStore::write(const QString& modeText) {
    const std::optional<SheetMode> mode = SheetModeOf(modeText.toStdString());
    if (!mode) return;
    if (*mode == SheetMode::Autosave) {
        std::string text;
        try {
            text = workspaceText(SheetMode::Autosave, main_.mainMenu(), autosaves_.runMark());
        } catch (const std::exception& e) {
            reportAutosaveFailure(saveFailedText(autosaveTarget(), e.what()), QStringLiteral("Quorvane"));
            return;
        }
        writeAutosave(text);
        return;
    }

    const std::optional<std::string> chosen =
        AskExportPath(QStringLiteral("Save analysis file"), QString::fromLatin1(SheetFilter));
    if (!chosen) return;
    std::string reason;
    {
        WaitCursor wait;
        try {
            const std::string text = workspaceText(*mode, main_.mainMenu());
            int error = 0;
            const FileWriteResult result = WriteFileAtomically(*chosen, text, true, &error);
            if (result != FileWriteResult::Ok) reason = FileWriteReason(result, error);
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    // A save the user asked for never fails silently, and never turns the autosave off.
    if (!reason.empty()) {
        showMessage(saveFailedText(pathText(*chosen), reason));
        return;
    }
    if (onWritten) onWritten(modeText, pathText(*chosen));
}

void SheetStore::reportAutosaveFailure(const QString& text, const QString& title) {
    // One message for a run of failures: every later action tries again in
    // silence until a write succeeds.
    if (autosaveFailing_) return;
    autosaveFailing_ = true;
    showMessage(text, title);
}

bool SheetStore::writeAutosave(const std::string& text) {
    const AutosaveWriting written = autosaves_.write(text);
    if (written.target) {
        autosaveFailing_ = false;
        if (onWritten) onWritten(QStringLiteral("Autosave"), *written.target);
        return true;
    }
    if (written.allDenied) {
        // Folders the user may not write stay so: autosave is off for the run.
        main_.AutosaveEnabled = false;
        showMessage(written.failure, QStringLiteral("Save error"));
        return false;
    }
    // Anything else (a full disk, a missing folder) may pass: autosave stays
    // on and the next action writes again.
    reportAutosaveFailure(written.failure, QStringLiteral("Save error"));
    return false;
}

void SheetStore::load(const QString& path, SheetLoad kind) {
    if (loading_) return;
    // A recovered autosave this run turns down (a newer version's, one it
    // cannot read now) is left as it is for a later start: the run's first
    // autosave would otherwise remove the only copy of that workspace.
    const auto refused = [&] {
        if (kind == SheetLoad::Recovered) autosaves_.letGoOfRecovered(path);
    };
    // A sheet is read from exactly the file named; its own folder, where a
    // package's files land, is that file's.
    const std::optional<std::string> exactPath = ExactPathOrRefuse(path);
    if (!exactPath) {
        refused();
        return;
    }
    const std::string& sheetPath = *exactPath;
    FileBytes sheetBytes;
    std::string reason;
    // A file that cannot be read, or an empty one, holds no workspace: the
    // one in use stays, and the message says why.
    if (!ReadWholeFile(sheetPath, sheetBytes, reason) || sheetBytes.Data.empty()) {
        // An empty file holds nothing to keep.
        if (reason.empty())
            reason = "the file is empty";
        else
            refused();
        showMessage(QStringLiteral("The analysis sheet could not be read:\n") + path + QLatin1Char('\n') +
                        QString::fromLocal8Bit(reason.c_str()),
                    QStringLiteral("Load error"));
        return;
    }
    const std::string_view bytes = sheetBytes.view();
    const SheetLimits limits = runningLimits();
    const ParsedSheet sheet = ParseSheet(bytes, limits, [](const std::string& type) {
        return isWindowTypeName(type) && hasWindowKind(type);
    });

    if (SheetIsNewer(sheet, g.ProgramVersion[1], g.ProgramVersion[2])) {
        showMessage(QStringLiteral("The analysis sheet you trying to open has been created with newer version of "
                                   "Quorvane than you have.\rPlease, download the newest version from the address ") +
                        QString::fromLatin1(MakerAddress),
                    QStringLiteral("Wrong version"));
        refused();
        return;
    }
    if (const std::optional<std::string> unsafe = UnsafePackageName(sheet)) {
        showMessage(QStringLiteral("The package names a file outside its folder:\n") + Latin1Text(*unsafe),
                    QStringLiteral("Load error"));
        refused();
        return;
    }

    {
        LoadScope scope(loading_);
        try {
            g.SheetLoading = true;
            clearWorkspace();
            for (const ServiceWindow which : AllServiceWindows)
                if (QWidget* window = main_.serviceWindow(which)) beginRestoringPlace(*window);
            ApplyPopulationLines(sheet, g.PopulationTable, limits);
            LeftWorkspaceKeeper keeper(autosaves_, kind, sheetPath, bytes);
            loadFiles(sheet, sheetPath, bytes, keeper);
            createWindows(sheet);

            // Each window of its own takes its place before it is shown: one
            // whose place was never chosen opens where a new one opens.
            callSection(SheetSectionKind::PrintView, &SheetSection::loadInfo, sheet.printViewLines);
            if (sheet.printViewVisible) setServiceShown(main_, ServiceWindow::PrintPreview, *sheet.printViewVisible);
            callSection(SheetSectionKind::FileInfo, &SheetSection::loadInfo, sheet.fileInfoLines);
            if (sheet.fileInfoVisible) setServiceShown(main_, ServiceWindow::FileInfo, *sheet.fileInfoVisible);

            for (int w = 1; w <= limits.maxWindows; ++w) {
                if (PlotWindow* window = windowAt(w)) window->LatauksenJalkeen();
                processPendingEvents();
            }
            // The file window with the highest ID is the one selected.
            DeselectAllWindows();
            for (int w = limits.maxWindows; w >= 1; --w) {
                WindowRecord& rec = g.WindowRegistry[static_cast<size_t>(w)];
                if (rec.InUse && rec.ShowsFile) {
                    rec.Selected = true;
                    showSelectionCaption(rec.Form, true);
                    break;
                }
            }
            main_.PaivitaRegionLista();
            // The populations are worked out once, and every window is drawn
            // once, at the end: a million events make each pass a wait.
            // File info, when shown, brings its file in line with its lines
            // first and works the populations out itself.
            const SheetSection& fileInfo = sheetSection(SheetSectionKind::FileInfo);
            const bool fileInfoAfterLoad =
                fileInfo.afterLoad && main_.mainMenu().NaytaFileInfo && main_.mainMenu().NaytaFileInfo->isChecked();
            if (!fileInfoAfterLoad) RecomputeAllPopulations();
            g.SheetLoading = false;
            if (fileInfoAfterLoad) fileInfo.afterLoad();
            // The window the workspace shows active became so while its
            // activation was skipped, and a click on it activates nothing:
            // its activation step runs now, so that what acts on the active
            // window (Save FCS, File info) acts on the one the user sees.
            // The workspace's current window is the one, also while the main
            // window itself is not active yet (a recovery at start-up).
            // File info brought back by the sheet goes on showing the file
            // its lines name: this step is no user's choice of a window.
            const QMdiSubWindow* current = main_.workspace()->currentSubWindow();
            auto* active = current ? qobject_cast<PlotWindow*>(current->widget()) : nullptr;
            const bool fileInfoRestored = fileInfoAfterLoad && !sheet.fileInfoLines.empty();
            KeepSheetFileBeside(fileInfoRestored && active ? active->AnnaID() : 0);
            if (active) active->onActivated();
            keepRestoredWindowsInView(main_);
            main_.PiirraKaikki();
        } catch (...) {
            // Whatever failed, the workspace holds what was loaded so far
            // and the windows draw again.
        }
    }
    // The autosave file holds the loaded workspace from now on.
    main_.TalletaNakyma(QStringLiteral("Autosave"));
}

}  // namespace qv

#pragma once
// The main window's analysis sheets: writing the workspace (the autosave
// file, a sheet the user saves, an analysis package) and reading a sheet or
// package back in its place. The text itself is built and taken apart by
// app/model/SheetWriter and SheetReader; this class gathers the windows'
// lines, asks the dialogs, writes the files and rebuilds the workspace.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "app/AutosaveFiles.h"

namespace qv {

class PaaIkkuna;

// How a sheet comes to be loaded: a sheet the user opens, or an autosave a
// run left that the user recovers at the start.
enum class SheetLoad { Opened, Recovered };

class SheetStore {
public:
    explicit SheetStore(PaaIkkuna& main) : main_(main) {}

    // TalletaNakyma: "Autosave", "Sheet" or "Paketti". Every file is written
    // whole to a temporary file that then replaces the target.
    void write(const QString& mode);
    // LataaNakyma: replaces the workspace with the sheet or package at path.
    // Does nothing while a load is running. A recovery of which a file does
    // not come back keeps the autosave as it was left, as a sheet of its own
    // (AutosaveRecovery's rule), before anything can write over it.
    void load(const QString& path, SheetLoad kind = SheetLoad::Opened);

    // True from the start to the end of a load (nothing is autosaved then).
    bool loading() const { return loading_; }
    // Where the last autosave was written (next to the program, or the
    // application data folder when that failed); next to the program before
    // the first one.
    QString autosaveTarget() const;
    // The autosave's files: the left ones a start offers, this run's own.
    AutosaveFiles& autosaves() { return autosaves_; }

    // Called with the mode and path of every file the writer has written
    // (tests count the autosaves with it).
    std::function<void(const QString& mode, const QString& path)> onWritten;

private:
    bool writeAutosave(const std::string& text);
    // Shows a failed autosave, once for each run of failures.
    void reportAutosaveFailure(const QString& text, const QString& title);

    PaaIkkuna& main_;
    bool loading_ = false;
    AutosaveFiles autosaves_;
    // True from a failed autosave until the next one that is written.
    bool autosaveFailing_ = false;
};

}  // namespace qv

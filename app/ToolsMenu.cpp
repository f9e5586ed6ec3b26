/*
 * Fills a menu with one action per script listed from a folder, and runs the chosen one.
 * BuildScriptMenu removes and deletes the previous actions before listing again, so items_ and
 * table_ share indices. A click checks that index, does nothing while g.ScriptRunning is set,
 * reads the script and hands the entry, path and text to launcher_.
 */
#include "app/ToolsMenu.h"

#include <QAction>
#include <QMenu>

#include "app/Dialogs.h"
#include "app/model/CaptionAsWritten.h"
#include "core/SharedState.h"

namespace qv {

ToolsMenu::ToolsMenu(QMenu& menu, QObject* parent) : QObject(parent), menu_(menu) {}

void ToolsMenu::BuildScriptMenu(const QString& folder) {
    for (QAction* item : items_) {
        menu_.removeAction(item);
        delete item;
    }
    items_.clear();
    folder_ = folder;
    // A folder such as "tools" becomes "tools/", so folder_ + FileName is a path; an empty folder
    // stays empty.
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
    table_ = listScripts(folder_);
    for (size_t i = 0; i < table_.size(); ++i) {
        auto* item = new QAction(CaptionAsWritten(table_[i].Caption), &menu_);
        item->setObjectName(QStringLiteral("SkriptiLista"));
        item->setData(static_cast<int>(i));
        // Each action captures its own index, so a click reaches the entry it was built from.
        const int index = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [this, index] { SkriptiLista_Click(index); });
        menu_.addAction(item);
        items_.push_back(item);
    }
    // An empty menu would open onto nothing: it is greyed while no tool is there.
    menu_.menuAction()->setEnabled(!items_.empty());
}

// Out of range, such as -1 or items_.size(), gives nullptr.
QAction* ToolsMenu::SkriptiLista(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void ToolsMenu::SkriptiLista_Click(int index) {
    if (index < 0 || index >= static_cast<int>(table_.size())) return;
    if (g.ScriptRunning) return;
    const ScriptMenuEntry entry = table_[static_cast<size_t>(index)];
    const QString path = folder_ + entry.FileName;
    // Listed only from a folder whose name passes through text, so it does.
    const std::optional<std::string> file = scriptPathIn(folder_, entry);
    // Without a path the click ends silently.
    if (!file) return;
    std::string reason;
    const std::optional<std::string> text = readScriptText(*file, &reason);
    if (!text) {
        showMessage(QStringLiteral("The file could not be read:\n") + path + QLatin1Char('\n') +
                        QString::fromLocal8Bit(reason),
                    QStringLiteral("Load error"));
        return;
    }
    // With no launcher set, the read text is dropped.
    if (launcher_) launcher_(entry, path, *text);
}

}  // namespace qv

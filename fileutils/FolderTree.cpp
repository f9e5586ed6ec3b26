/*
 * Keeps one folder text, always ending in "/", for a tree of the file system's folders, and
 * reports it through folderChanged when setFolder runs or when the current item moves to a
 * different folder. A mouse press notes whether it landed on the folder already shown, and the
 * click that follows turns that note into shownFolderClicked. The free functions turn a folder
 * text into its bytes and fill a list with the folder's files, keeping each name's bytes in the
 * item for FileNameOf.
 */
#include "fileutils/FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>

#include "app/Dialogs.h"
#include "app/NameOnlyIconProvider.h"
#include "app/model/FileSystemText.h"
#include "app/model/FolderListing.h"

namespace qv {

// cleanPath collapses "a//b/../c" and drops a closing slash, so "/home/u" and "/home/u/" both give
// "/home/u/", while "/" stays "/" without a second slash.
QString FolderText(const QString& path) {
    QString text = QDir::cleanPath(path);
    if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
    return text;
}

std::optional<std::string> FolderBytes(const QString& folder) { return ExactPathOrRefuse(folder); }

std::optional<std::string> FillFileList(QListWidget& list, const QString& folder) {
    // Cleared first, so a refused folder leaves an empty list rather than the previous folder's
    // files.
    list.clear();
    std::optional<std::string> bytes = FolderBytes(folder);
    if (!bytes) return std::nullopt;
    for (const std::string& name : ListFolderFiles(*bytes)) {
        // The item's text is only for showing; FileNameOf reads the name back from the UserRole
        // bytes set below.
        auto* item = new QListWidgetItem(shownFileSystemText(name), &list);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    return bytes;
}

std::string FileNameOf(const QListWidgetItem& item) { return item.data(Qt::UserRole).toByteArray().toStdString(); }

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
    // Listing a folder must never open its files (a device or /proc entry can block for good).
    model_->setIconProvider(NameOnlyIconProvider::shared());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    setModel(model_);
    setRootIndex(model_->index(QStringLiteral("/")));
    // The name column only.
    for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
    header()->hide();
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid()) return;
        const QString picked = FolderText(model_->filePath(current));
        // setFolder's own setCurrentIndex lands here too; by then folder_ already equals picked,
        // so setFolder is not entered a second time.
        if (picked != folder_) setFolder(picked);
    });
    // A click that chooses another folder lists it through the change
    // above; one on the folder already shown tells so instead.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Read and cleared together, so a press noted earlier cannot count for a later click.
        const bool onShown = pressOnShownFolder_;
        pressOnShownFolder_ = false;
        if (onShown && index.isValid() && FolderText(model_->filePath(index)) == folder_) emit shownFolderClicked(folder_);
    });
    // This emits folderChanged before any owner can connect to it, so the first listing comes from
    // the owner, not from this signal.
    setFolder(QDir::homePath());
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Decided before the base handler moves the current item, because after that folder_ already
    // is the pressed folder and every click would look like one on the shown folder.
    pressOnShownFolder_ = at.isValid() && FolderText(model_->filePath(at)) == folder_;
    QTreeView::mousePressEvent(event);
}

void FolderTree::setFolder(const QString& path) {
    folder_ = FolderText(path);
    // The model looks folders up without the closing slash, so "/home/u/" becomes "/home/u"; "/"
    // is kept whole. An invalid index still changes folder_ and reports it.
    const QModelIndex index = model_->index(folder_ == QStringLiteral("/") ? folder_ : folder_.chopped(1));
    if (index.isValid()) {
        setCurrentIndex(index);  // same folder: no second report
        scrollTo(index);
    }
    emit folderChanged(folder_);
}

}  // namespace qv

#include "fileutils/FileBrowser.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "fileutils/FolderTree.h"

namespace qv {

FileBrowser::FileBrowser(QWidget* parent) : UtilityWindow(parent) {
    setWindowTitle(QStringLiteral("File browser"));
    dir1_ = new FolderTree(this);
    file1_ = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dir1_, 1);
    layout->addWidget(file1_, 1);
    resize(260, 480);
    listFolderOf(*dir1_);
    connect(file1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { loadRow(file1_->row(item)); });
    // The folder is listed when the window is shown, not while it waits hidden.
    watchMouseMoves();
}

void FileBrowser::listFolder() { listed_ = FillFileList(*file1_, dir1_->folder()); }

void FileBrowser::loadRow(int row) {
    const QListWidgetItem* item = file1_->item(row);
    if (!item || !listed_) return;
    // The folder the list was made from, as its bytes.
    LoadIntoSelectedWindows(*listed_ + FileNameOf(*item));
}

TiedostoLista::TiedostoLista(QWidget* parent) : UtilityWindow(parent) {
    setWindowTitle(QStringLiteral("File list"));
    lista_ = new QListWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lista_);
    watchMouseMoves();
}

}  // namespace qv

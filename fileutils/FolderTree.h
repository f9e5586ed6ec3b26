#pragma once
// The folder list of the file utilities: the folders of the file system from
// "/" down, starting at the user's home folder. Tells when the user picks
// another folder.
#include <QString>
#include <QTreeView>

#include <optional>
#include <string>

class QFileSystemModel;
class QListWidget;
class QListWidgetItem;

namespace qv {

class FolderTree final : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent = nullptr);

    // The folder shown, ending with "/".
    const QString& folder() const { return folder_; }
    QFileSystemModel* folderModel() const { return model_; }
    // Goes to `path` (with or without the closing "/") and tells it with
    // folderChanged, also when it is the folder shown already.
    void setFolder(const QString& path);

signals:
    void folderChanged(const QString& folder);
    // The user clicked the folder already shown (to see what it holds now).
    void shownFolderClicked(const QString& folder);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFileSystemModel* model_ = nullptr;
    QString folder_;
    // The press of the click being made was on the folder then shown.
    bool pressOnShownFolder_ = false;
};

// `path` as a folder text ending with "/".
QString FolderText(const QString& path);

// The folder a folder tree shows as the file system's bytes. A folder whose
// name cannot pass through text byte for byte (named in another encoding)
// is refused with a message and gives nothing: no other folder is listed,
// searched or written in its place.
std::optional<std::string> FolderBytes(const QString& folder);

// Fills `list` with every file of `folder` (folders' own listing order), the
// name as the file system holds it kept with each item, and returns the
// folder's bytes; an empty list and nothing for a folder FolderBytes refuses.
std::optional<std::string> FillFileList(QListWidget& list, const QString& folder);
// The file system's name of an item of such a list.
std::string FileNameOf(const QListWidgetItem& item);

}  // namespace qv

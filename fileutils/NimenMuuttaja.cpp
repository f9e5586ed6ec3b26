/*
 * Batch renamer window: a folder tree and its file list on the left, rule controls, a preview list
 * and two buttons on the right. A preview lists the folder again, reads the rules, lets
 * PreviewRenames work out every new name and refusal, keeps the result in preview_ and turns on
 * the apply button. Every change of folder, checkbox or text goes through disableApply, which
 * drops preview_ and turns the button off. Applying lists the folder again and renames only when
 * it still matches the preview; otherwise it makes the preview again and says so.
 */
#include "fileutils/NimenMuuttaja.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/Dialogs.h"
#include "app/model/FileSystemText.h"
#include "app/model/WaitCursor.h"
#include "fileutils/FolderTree.h"

namespace qv {
namespace {

const QString WindowTitle = QStringLiteral("File name handler");
const QString FolderChangedText =
    QStringLiteral("The folder has changed since the preview: no file was renamed.\nThe preview has been made again.");

QString text(const std::string& s) { return shownFileSystemText(s); }

// Each pair begins with its own newline, so the lines follow a heading: a pair a to b adds "\na ->
// b".
QString pairLines(const std::vector<RenamePair>& pairs) {
    QString lines;
    for (const RenamePair& p : pairs) lines += QStringLiteral("\n") + text(p.from) + QStringLiteral(" -> ") + text(p.to);
    return lines;
}

}  // namespace

NimenMuuttaja::NimenMuuttaja(QWidget* parent) : UtilityWindow(parent) {
    setWindowTitle(WindowTitle);

    auto* original = new QGroupBox(QStringLiteral("Original files"), this);
    dir1_ = new FolderTree(original);
    file1_ = new QListWidget(original);
    auto* originalLayout = new QVBoxLayout(original);
    originalLayout->addWidget(dir1_, 1);
    originalLayout->addWidget(file1_, 1);

    auto* actions = new QGroupBox(QStringLiteral("Actions"), this);
    a1ToA01_ = new QCheckBox(QStringLiteral("Change \"A1\" --> \"A01\" etc."), actions);
    muutaStringToiseksi_ = new QCheckBox(QStringLiteral("Replace"), actions);
    string1_ = new QLineEdit(actions);
    string2_ = new QLineEdit(actions);
    auto* actionsLayout = new QGridLayout(actions);
    actionsLayout->addWidget(a1ToA01_, 0, 0, 1, 4);
    actionsLayout->addWidget(muutaStringToiseksi_, 1, 0);
    actionsLayout->addWidget(string1_, 1, 1);
    actionsLayout->addWidget(new QLabel(QStringLiteral("-->"), actions), 1, 2);
    actionsLayout->addWidget(string2_, 1, 3);

    auto* preview = new QGroupBox(QStringLiteral("Preview"), this);
    list1_ = new QListWidget(preview);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(list1_);

    command1_ = new QPushButton(QStringLiteral("Make the preview"), this);
    toteutaMuutokset_ = new QPushButton(QStringLiteral("Make the changes!"), this);
    toteutaMuutokset_->setEnabled(false);

    auto* right = new QVBoxLayout;
    right->addWidget(actions);
    right->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command1_);
    buttons->addWidget(toteutaMuutokset_);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(original, 1);
    layout->addLayout(right, 1);
    resize(640, 480);

    const auto disableApply = [this] { this->disableApply(); };
    connect(dir1_, &FolderTree::folderChanged, this, &NimenMuuttaja::folderChanged);
    // clicked comes from the user's clicks only, not from setChecked in code.
    connect(a1ToA01_, &QCheckBox::clicked, this, disableApply);
    connect(muutaStringToiseksi_, &QCheckBox::clicked, this, disableApply);
    connect(string1_, &QLineEdit::textChanged, this, disableApply);
    connect(string2_, &QLineEdit::textChanged, this, disableApply);
    // Muuta compares the mode to "Preview" alone; any other text, "Muuta" here, goes on to
    // renaming.
    connect(command1_, &QPushButton::clicked, this, [this] { Muuta(QStringLiteral("Preview")); });
    connect(toteutaMuutokset_, &QPushButton::clicked, this, [this] { Muuta(QStringLiteral("Muuta")); });
    // The folder is listed when the window is shown, not while it waits hidden.
    watchMouseMoves();
}

void NimenMuuttaja::folderChanged(const QString& folder) {
    // listed_ holds nothing when FolderBytes refuses the folder, and preview and rename then stop.
    listed_ = FillFileList(*file1_, folder);
    disableApply();
}

void NimenMuuttaja::disableApply() {
    toteutaMuutokset_->setEnabled(false);
    // Dropping the preview together with the button means "Make the changes!" can only carry out a
    // preview made after the last change.
    preview_.reset();
}

void NimenMuuttaja::listFolder() { listed_ = FillFileList(*file1_, dir1_->folder()); }

std::optional<RenameRules> NimenMuuttaja::rules() const {
    // The texts a name is searched for and replaced with become part of file
    // names: they go in as the bytes they stand for, or not at all.
    RenameRules rules{a1ToA01_->isChecked(), muutaStringToiseksi_->isChecked(), {}, {}};
    // With replacing off, the typed texts are not read and find and replacement stay empty.
    if (!rules.replaceText) return rules;
    for (auto [field, bytes] : {std::pair{string1_, &rules.find}, std::pair{string2_, &rules.replacement}}) {
        // An empty field keeps empty bytes without passing through ExactPathOrRefuse.
        if (field->text().isEmpty()) continue;
        const std::optional<std::string> exact = ExactPathOrRefuse(field->text());
        // One field that cannot become bytes leaves no rules at all, and the preview stops with an
        // empty list.
        if (!exact) return std::nullopt;
        *bytes = *exact;
    }
    return rules;
}

std::vector<std::string> NimenMuuttaja::listedNames() const {
    std::vector<std::string> names;
    // The names in row order, the same order whose indexes preview reads the plan's refusals with.
    for (int row = 0; row < file1_->count(); ++row) names.push_back(FileNameOf(*file1_->item(row)));
    return names;
}

void NimenMuuttaja::Muuta(const QString& mode) {
    if (mode == QStringLiteral("Preview")) {
        preview();
        return;
    }
    // Without a preview there is nothing to carry out: one is made first.
    if (!preview_) {
        preview();
        return;
    }
    // False means the folder changed since the preview; the preview is made again from the folder
    // as it is now, then the message explains why nothing was renamed.
    if (!rename()) {
        preview();
        showMessage(FolderChangedText, WindowTitle);
        return;
    }
    // Reached after renaming, a reported failure or a refused plan alike: the button goes off and
    // the list shows the folder's names as they are now.
    disableApply();
    listFolder();
    if (file1_->count() > 0) file1_->setCurrentRow(0);
}

void NimenMuuttaja::preview() {
    // Emptied and turned off before any check, so a refused folder or typed text leaves no old
    // preview behind.
    list1_->clear();
    disableApply();
    listFolder();
    if (!listed_) return;
    const std::optional<RenameRules> typed = rules();
    if (!typed) return;
    const std::vector<std::string> names = listedNames();
    // The same checks as the renaming makes, so a name that would be
    // refused or would clash shows before "Make the changes!".
    preview_ = PreviewRenames(*listed_, names, *typed);
    for (size_t row = 0; row < names.size(); ++row) {
        // The row's new name is shown even when refused; the refusal only marks the row.
        auto* item = new QListWidgetItem(text(NewFileName(names[row], preview_->rules)), list1_);
        const std::string& refusal = preview_->plan.refusals[row];
        // An empty refusal means the new name would be taken, and the row stays plain.
        if (refusal.empty()) continue;
        // The reason is kept in RefusalRole and shown as tooltip, red text and a warning icon.
        item->setData(RefusalRole, text(refusal));
        item->setToolTip(text(refusal));
        item->setForeground(QColor(200, 0, 0));
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    if (file1_->count() > 0) file1_->setCurrentRow(0);
    // On even with refusals: rename then reports the plan's problems and renames nothing.
    toteutaMuutokset_->setEnabled(true);
}

// Only called with preview_ set, as Muuta checks it first.
bool NimenMuuttaja::rename() {
    // Only the batch the preview showed is renamed, and only while the
    // folder is as the preview saw it: a file that came or changed since
    // would otherwise be renamed unseen.
    const std::string folder = preview_->folder;
    listFolder();
    // An optional compares equal to a string only when it holds the same bytes, so a refused
    // listing (nothing) also counts as changed.
    if (listed_ != folder || !StillAsPreviewed(*preview_, folder, listedNames())) return false;
    // Every new name was worked out and checked before any file is touched,
    // so a clash leaves the whole folder as it was.
    const RenamePlan& plan = preview_->plan;
    // A refused plan renames nothing but returns true, since the folder still matched the preview.
    if (!plan.problems.empty()) {
        QString lines;
        for (const std::string& p : plan.problems) lines += QStringLiteral("\n") + text(p);
        showMessage(QStringLiteral("No file was renamed:") + lines, WindowTitle);
        return true;
    }
    RenameOutcome outcome;
    {
        // Its own block, so the pointer is back to normal before any message box opens.
        WaitCursor wait;
        outcome = ApplyRenames(folder, plan.renames);
    }
    if (outcome.error.empty()) return true;
    // The first pair not done is the one that failed; the error text is read with the local 8-bit
    // encoding.
    const RenamePair& failed = outcome.notDone.front();
    QString message = QStringLiteral("The file ") + text(failed.from) + QStringLiteral(" could not be renamed to ") +
                      text(failed.to) + QStringLiteral(": ") + QString::fromLocal8Bit(outcome.error.c_str());
    if (!outcome.done.empty()) message += QStringLiteral("\n\nRenamed:") + pairLines(outcome.done);
    message += QStringLiteral("\n\nNot renamed:") + pairLines(outcome.notDone);
    showMessage(message, WindowTitle);
    // True after a partial failure too, as the folder was as previewed; this message replaces the
    // folder-changed one.
    return true;
}

}  // namespace qv

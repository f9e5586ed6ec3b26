/*
 * Builds a print dialog from Qt's public widgets: a list of the system's printers with a last
 * entry for PDF output, a file-name field with a browse button, a copies box and a page set-up
 * button. The constructor picks the starting entry, and choiceChanged keeps the controls in step
 * with it. takePrinter writes the current choice into the caller's QPrinter, and both the page
 * set-up and "Print" call it first, so each acts on what is chosen. For PDF output only the file
 * name is stored; nothing here opens the file.
 */
#include "app/PrinterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "app/Dialogs.h"

namespace qv {

namespace {

// A PDF file name that names no file: nothing typed, or a folder.
bool namesNoFile(const QString& name) {
    // The trailing-slash test catches a folder that does not exist yet, which isDir would not
    // report: "out/" with no such folder still names no file.
    return name.trimmed().isEmpty() || name.endsWith(QLatin1Char('/')) || QFileInfo(name).isDir();
}

}  // namespace

QString PrinterDialog::fileChoiceCaption() { return QStringLiteral("Print to File (PDF)"); }

PrinterDialog::PrinterDialog(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer) {
    setWindowTitle(QStringLiteral("Print"));
    printers_ = new QComboBox(this);
    printers_->setObjectName(QStringLiteral("printers"));
    const QStringList names = QPrinterInfo::availablePrinterNames();
    printers_->addItems(names);
    printers_->addItem(fileChoiceCaption());
    // The printer given, else the system's default one; the file where no
    // printer is there or the printer given prints to a file.
    int chosen = static_cast<int>(names.indexOf(printer->printerName()));
    // Fallback order: the printer's own name, then the system default. For example, a printer
    // named "Lab" that is not listed, with the default at index 2, gives index 2.
    if (chosen < 0) chosen = static_cast<int>(names.indexOf(QPrinterInfo::defaultPrinterName()));
    // A printer already set to PDF output always starts on the file entry, whichever name it
    // holds.
    if (chosen < 0 || printer->outputFormat() == QPrinter::PdfFormat) chosen = printers_->count() - 1;
    printers_->setCurrentIndex(chosen);

    fileName_ = new QLineEdit(printer->outputFileName(), this);
    fileName_->setObjectName(QStringLiteral("filename"));
    // Room for a path of some length.
    fileName_->setMinimumWidth(fileName_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setObjectName(QStringLiteral("fileBrowser"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(browse_);

    copies_ = new QSpinBox(this);
    copies_->setObjectName(QStringLiteral("copies"));
    copies_->setRange(1, 999);
    // Raises a copy count below 1 to 1, so the box starts within its 1–999 range.
    copies_->setValue(std::max(1, printer->copyCount()));
    auto* setUp = new QPushButton(QStringLiteral("Page Setup..."), this);
    setUp->setObjectName(QStringLiteral("pageSetup"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Printer:"), printers_);
    form->addRow(QStringLiteral("Output file:"), fileRow);
    form->addRow(QStringLiteral("Copies:"), copies_);
    form->addRow(QString(), setUp);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { choiceChanged(); });
    connect(browse_, &QPushButton::clicked, this, [this] { askFileName(); });
    connect(setUp, &QPushButton::clicked, this, [this] { pageSetUp(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { printChosen(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The index was set before the signal was connected, so the controls are enabled here once for
    // the starting choice.
    choiceChanged();
}

// This relies on the file entry being added after every printer name, as the last item.
bool PrinterDialog::fileChosen() const { return printers_->currentIndex() == printers_->count() - 1; }

void PrinterDialog::choiceChanged() {
    fileName_->setEnabled(fileChosen());
    browse_->setEnabled(fileChosen());
    copies_->setEnabled(!fileChosen());
}

bool PrinterDialog::askFileName() {
    const std::optional<QString> chosen = dialogs().saveFileName(
        QStringLiteral("Print To File ..."), QStringLiteral("PDF files (*.pdf);;All files (*)"), fileName_->text(),
        OverwriteQuestion::ByCaller);
    // On a cancel or an empty name the field keeps its text.
    if (!chosen || chosen->isEmpty()) return false;
    // The field shows native separators, and printChosen converts them back before handing the
    // name to the printer.
    fileName_->setText(QDir::toNativeSeparators(*chosen));
    return true;
}

void PrinterDialog::takePrinter() {
    if (fileChosen()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        // For a file, the printer name and copy count are left as they were, since the copies box
        // is disabled for PDF output.
        return;
    }
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(printers_->currentText());
    printer_->setCopyCount(copies_->value());
}

void PrinterDialog::pageSetUp() {
    // The page is set up for what is chosen: the printer's own paper and
    // options, or a PDF page. Qt's page set-up opens no file.
    takePrinter();
    QPageSetupDialog setUp(printer_, this);
    setUp.exec();
}

void PrinterDialog::printChosen() {
    if (fileChosen()) {
        // A field naming no file opens the save dialog; a cancel there keeps this dialog open.
        if (namesNoFile(fileName_->text()) && !askFileName()) return;
        takePrinter();
        // This comes after takePrinter, so the name is set on a printer already switched to PDF
        // output.
        printer_->setOutputFileName(QDir::fromNativeSeparators(fileName_->text()));
    } else {
        takePrinter();
    }
    accept();
}

}  // namespace qv

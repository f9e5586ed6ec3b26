#pragma once
// The printer dialog: a printer of the system or a PDF file. Qt's own
// printer dialog opens the file it is given to test it when "Print" is
// pressed (a named pipe hangs the program there, a dangling link is
// replaced by an empty file at its target) and asks its questions about it
// around the dialog layer; this one is made of Qt's public parts only and
// names the file without opening it. The browse button asks through the
// layer's save dialog, and "Print" with the PDF file chosen closes the
// dialog with the name alone; the program then checks the file by its own
// write rules before anything opens it (ChoosePrinter). A printer's page
// and its own options are set in Qt's page set-up dialog.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace qv {

class PrinterDialog final : public QDialog {
public:
    explicit PrinterDialog(QPrinter* printer, QWidget* parent = nullptr);

    // The caption of the choice of a PDF file, the last in the list.
    static QString fileChoiceCaption();

private:
    bool fileChosen() const;
    // The file's controls are usable exactly while the file is chosen.
    void choiceChanged();
    // "Print": the choice goes into the printer; a file is taken by its name.
    void printChosen();
    // The layer's save dialog for the PDF file, starting at the name in the
    // field; false when cancelled.
    bool askFileName();
    void pageSetUp();
    // The printer chosen, set up for printing on it.
    void takePrinter();

    QPrinter* printer_;
    QComboBox* printers_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QPushButton* browse_ = nullptr;
    QSpinBox* copies_ = nullptr;
};

}  // namespace qv

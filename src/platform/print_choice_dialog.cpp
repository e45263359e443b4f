/*
 * Builds a small form that asks for a printer and a number of copies, its buttons tied to
 * QDialog's accept and reject. An empty printer list gives a message and a cancel button instead,
 * with no button that accepts. The two field pointers then stay null, and printer() and copies()
 * answer from that state.
 */
#include "platform/print_choice_dialog.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include "l10n/areas/platform.h"

namespace tamvio::platform {

PrintChoiceDialog::PrintChoiceDialog(const QStringList& printers, const QString& preferred,
                                     const l10n::PlatformTexts& texts, QWidget* parent)
    : QDialog(parent) {
  setObjectName("print-choice");
  setWindowTitle(QString::fromStdString(texts.printDialogTitle()));
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // The stretch takes the spare width, pushing the buttons to the right. The row joins the column
  // last, so it sits under the form or the message.
  row->addStretch(1);
  auto* cancel = new QPushButton(QString::fromStdString(texts.filesCancel()), this);
  cancel->setObjectName("print-cancel");
  cancel->setProperty("kind", "text");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  if (printers.isEmpty()) {
    auto* none = new QLabel(QString::fromStdString(texts.printNoPrinter()), this);
    none->setObjectName("print-no-printer");
    none->setWordWrap(true);
    column->addWidget(none);
  } else {
    auto* form = new QFormLayout;
    printers_ = new QComboBox(this);
    printers_->setObjectName("print-printer");
    printers_->addItems(printers);
    // Without a match the first printer stays chosen: with A and B listed and C preferred, A
    // remains.
    if (printers.contains(preferred)) printers_->setCurrentText(preferred);
    form->addRow(QString::fromStdString(texts.printer()), printers_);
    copies_ = new QSpinBox(this);
    copies_->setObjectName("print-copies");
    // The range also sets the starting value, raising the spin box's initial 0 to 1.
    copies_->setRange(1, 99);
    form->addRow(QString::fromStdString(texts.copies()), copies_);
    column->addLayout(form);
    auto* print = new QPushButton(QString::fromStdString(texts.print()), this);
    print->setObjectName("print-go");
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(print);
  }
  column->addLayout(row);
}

QString PrintChoiceDialog::printer() const { return printers_ != nullptr ? printers_->currentText() : QString(); }

// 0 means that there was no printer to choose, since the spin box cannot go below 1.
int PrintChoiceDialog::copies() const { return copies_ != nullptr ? copies_->value() : 0; }

}  // namespace tamvio::platform

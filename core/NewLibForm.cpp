/*
 * Builds the library-name dialog and finishes setting it up on its first show. Depending on
 * DM->FontLarge the font is enlarged, and depending on IsNew either the server's proposed file
 * name and the explanation are shown, or the rename title and button. IsNew is read in showEvent,
 * so the caller must set it before showing the dialog. Both Create and the Enter key go through
 * accept, which keeps the dialog open until a name is typed.
 */
#include "core/NewLibForm.h"

#include "core/DataModule.h"
#include "platform/error/AppError.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNewLibForm::TNewLibForm(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(u"Library Name:"_s, this)), LibNameEd(new QLineEdit(this)),
      Label2(new QLabel(u"Library File Name:"_s, this)), FileNameEd(new QLineEdit(this)),
      UseQtyCB(new QCheckBox(u"Use Quantity"_s, this)),
      Label3(new QLabel(u"This function will create a separate library with all needed tables (BORROWERS, "
                        u"LIBRARY, LOAN, etc.) and separate data options (reports, labels, view templates, "
                        u"etc.)."_s,
                        this)),
      BitBtn1(new QPushButton(u"Create"_s, this)), BitBtn2(new QPushButton(u"Cancel"_s, this)) {
    setObjectName(u"NewLibForm"_s);
    setWindowTitle(u"Create New Library"_s);
    setMinimumSize(535, 231);
    // The file name is filled in from the server, never typed by the user.
    FileNameEd->setReadOnly(true);
    FileNameEd->setEnabled(false);
    UseQtyCB->setVisible(false);
    Label3->setWordWrap(true);
    Label3->setVisible(false);
    // As the default button, Create is also triggered by Enter.
    BitBtn1->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(Label1, LibNameEd);
    fields->addRow(Label2, FileNameEd);
    fields->addRow(QString(), UseQtyCB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label3);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TNewLibForm::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewLibForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown makes a later show, after the dialog was hidden, skip enlarging the font again and
    // asking the server again.
    if (m_shown)
        return;
    m_shown = true;
    if (DM && DM->FontLarge) {
        QFont enlarged = font();
        // Two points are added to the current size, so a 9-point font becomes 11 points.
        enlarged.setPointSizeF(enlarged.pointSizeF() + 2);
        enlarged.setBold(false);
        setFont(enlarged);
    }
    if (IsNew) {
        // Without an answer the name stays empty, and creating reports the failure.
        try {
            FileNameEd->setText(DM->GetUniqueDbName());
        } catch (const AppError&) {
            FileNameEd->clear();
        }
        Label3->setVisible(true);
    } else {
        // The title reads "Edit Library Name".
        setWindowTitle(u"Edit "_s + u"Library"_s + u" Name"_s);
        BitBtn1->setText(u"Change"_s);
    }
}

void TNewLibForm::accept() {
    if (LibNameEd->text().isEmpty()) {
        // With an empty name the dialog beeps and stays open; nothing is returned to the caller.
        QApplication::beep();
        return;
    }
    QDialog::accept();
}

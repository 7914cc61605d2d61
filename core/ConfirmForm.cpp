/*
 * Lays out the Confirm Action prompt: a wrapping message, a centred check box, and centred OK and
 * Cancel buttons. OK and Cancel both go through done(), so ConfirmAction returns true only when OK
 * is pressed with the box ticked.
 */
#include "core/ConfirmForm.h"

#include "core/Routines.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TConfirmForm::TConfirmForm(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(u"Prompt"_s, this)),
      CheckBox1(new QCheckBox(u"Check This Box to CONFIRM the action"_s, this)),
      BitBtn1(new QPushButton(u"OK"_s, this)), BitBtn2(new QPushButton(u"Cancel"_s, this))
{
    setWindowTitle(u"Confirm Action"_s);
    // Customising the hints with only the title hint leaves the title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(484);
    Label1->setWordWrap(true);
    BitBtn1->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto* checkRow = new QHBoxLayout;
    checkRow->addStretch();
    checkRow->addWidget(CheckBox1);
    checkRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(checkRow);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfirmForm::done(int result)
{
    // Without the tick, every result becomes Rejected. For example, OK with the box clear gives
    // Rejected, while Cancel stays Rejected either way.
    QDialog::done(CheckBox1->isChecked() ? result : int(QDialog::Rejected));
}

bool ConfirmAction(const QString& message)
{
    TConfirmForm form;
    form.Label1->setText(message);
    // The dialog is shown through Dialogs::execModal, and only an Accepted result counts as
    // confirmation.
    return Dialogs::execModal(&form) == QDialog::Accepted;
}

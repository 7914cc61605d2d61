/*
 * Builds the login dialog: a user-id field, a masked password field, and OK and Cancel buttons. OK
 * runs BitBtn1Click, which only warns when the user id is empty and then accepts. The caller reads
 * Edit1 and Edit2 after the dialog closes.
 */
#include "core/LoginForm1.h"

#include "core/DataModule.h"
#include "core/Routines.h"
#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginForm1::TLoginForm1(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Remote Login"));
    setObjectName(QStringLiteral("LoginForm1"));
    resize(386, 130);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(241);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The password is shown masked as it is typed.
    Edit2->setEchoMode(QLineEdit::Password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoginForm1::BitBtn1Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("User Id :"), this));
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this));
    layout->addWidget(Edit2);
    layout->addWidget(buttons);
    // The user id field takes the keyboard focus first.
    Edit1->setFocus();

    // Without DM the dialog keeps the default font.
    if (DM)
        SetFormFont(this, DM->FontLarge);
}

void TLoginForm1::BitBtn1Click()
{
    // The warning does not block: an empty user id still closes the dialog with OK, and "\r\r"
    // puts a blank line between the two sentences.
    if (Edit1->text().isEmpty())
        Dialogs::warning(this, QStringLiteral("WARNING! It is strongly recommended that you set Userid and Password!"
                                              "\r\r"
                                              "To do that click on Options/Users in the main window."));
    accept();
}

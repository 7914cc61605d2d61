/*
 * Tests the scripted mode of Dialogs, in which no window waits for a user. Each question takes the
 * next queued answer, and every message, question and input that is shown is recorded with its
 * text and caption. The fixture turns scripted mode on for each test and off afterwards, and the
 * last test shows that setting the mode clears the record, the queue and the quit flag. NameDialog
 * stands in for an input form that validates on OK, so the modal tests can check that a queued
 * answer passes through the dialog's own accept().
 */
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { Dialogs::setScripted(true); }
    void TearDown() override { Dialogs::setScripted(false); }
};

// A dialog that stays open on OK while its field is empty, as input forms do.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        setWindowTitle(u"Name"_s);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Counts every try but closes the dialog only once the field has text, so a test can see how
    // many OKs it took.
    void accept() override
    {
        ++acceptTries;
        if (!edit->text().isEmpty())
            QDialog::accept();
    }
    void showEvent(QShowEvent* event) override
    {
        shownOnce = true;
        QDialog::showEvent(event);
    }

    QLineEdit* edit = new QLineEdit(this);
    QPushButton* ok = new QPushButton(u"OK"_s, this);
    int acceptTries = 0;
    bool shownOnce = false;
};

TEST_F(DialogsTest, MessagesAreRecordedAndTakeNoAnswer)
{
    // The Yes queued before the two messages is still pending after them, because messages consume
    // no answer; the next ask takes it.
    Dialogs::setNextAnswer(QMessageBox::Yes);
    Dialogs::error(nullptr, u"ERROR! Failed."_s);
    Dialogs::message(nullptr, u"Note"_s, Dialogs::Icon::Information, u"Own caption"_s);
    EXPECT_EQ(Dialogs::shownTexts(), (QStringList{u"ERROR! Failed."_s, u"Note"_s}));
    // error() supplies the caption Error itself, while message() uses the caption it is given.
    EXPECT_EQ(Dialogs::shown().first().caption, u"Error"_s);
    EXPECT_EQ(Dialogs::lastCaption(), u"Own caption"_s);
    EXPECT_EQ(Dialogs::pendingAnswers(), 1);
    EXPECT_TRUE(Dialogs::ask(nullptr, u"Are you sure?"_s));
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

TEST_F(DialogsTest, QuestionsTakeQueuedButtonsInOrderThenTheEscapeButton)
{
    Dialogs::setNextAnswer(QMessageBox::No);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    EXPECT_FALSE(Dialogs::ask(nullptr, u"first"_s));
    EXPECT_TRUE(Dialogs::ask(nullptr, u"second"_s, Dialogs::Icon::Warning, u"WARNING"_s));
    // With the queue empty, the escape button is the answer: false for ask and the given Cancel
    // for question.
    EXPECT_FALSE(Dialogs::ask(nullptr, u"third"_s));
    const auto threeWay = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    EXPECT_EQ(Dialogs::question(nullptr, u"fourth"_s, threeWay, QMessageBox::Cancel), QMessageBox::Cancel);
    Dialogs::setNextAnswer(QMessageBox::No);
    EXPECT_EQ(Dialogs::question(nullptr, u"fifth"_s, threeWay, QMessageBox::Cancel), QMessageBox::No);
    EXPECT_EQ(Dialogs::shownTexts(),
              (QStringList{u"first"_s, u"second"_s, u"third"_s, u"fourth"_s, u"fifth"_s}));
    EXPECT_EQ(Dialogs::shown()[1].caption, u"WARNING"_s);
}

TEST_F(DialogsTest, AnswersOfTheWrongKindAreReported)
{
    // Each queued answer must fit the dialog that meets it. A button other than Yes or No for ask,
    // text for ask, a dialog code for an input box and a button for a modal dialog all throw
    // logic_error.
    Dialogs::setNextAnswer(QMessageBox::Ok);
    EXPECT_THROW(Dialogs::ask(nullptr, u"Yes or No?"_s), std::logic_error);
    Dialogs::setNextAnswer(u"text"_s);
    EXPECT_THROW(Dialogs::ask(nullptr, u"Yes or No?"_s), std::logic_error);
    Dialogs::setNextAnswer(QDialog::Accepted);
    QString value;
    EXPECT_THROW(Dialogs::getText(nullptr, u"Input"_s, u"Name:"_s, &value), std::logic_error);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    NameDialog dialog;
    EXPECT_THROW(Dialogs::execModal(&dialog), std::logic_error);
}

TEST_F(DialogsTest, InputBox)
{
    QString value = u"old"_s;
    Dialogs::setNextAnswer(u"new"_s);
    EXPECT_TRUE(Dialogs::getText(nullptr, u"Input"_s, u"Name:"_s, &value));
    EXPECT_EQ(value, u"new"_s);
    Dialogs::setNextAnswer(QMessageBox::Cancel);
    // A queued Cancel and then an empty queue both return false and leave value as it was.
    EXPECT_FALSE(Dialogs::getText(nullptr, u"Input"_s, u"Name:"_s, &value));
    EXPECT_FALSE(Dialogs::getText(nullptr, u"Input"_s, u"Name:"_s, &value));
    EXPECT_EQ(value, u"new"_s);
    EXPECT_EQ(Dialogs::lastCaption(), u"Input"_s);
    EXPECT_EQ(Dialogs::lastText(), u"Name:"_s);
}

TEST_F(DialogsTest, FileDialogs)
{
    // The first answer is a path and the second a Cancel. The third dialog finds the queue empty,
    // so each of the last two returns an empty string; the save dialog records its start folder as
    // its text.
    Dialogs::setNextAnswer(u"/tmp/a.txt"_s);
    Dialogs::setNextAnswer(QMessageBox::Cancel);
    EXPECT_EQ(Dialogs::getOpenFileName(nullptr, u"Open"_s), u"/tmp/a.txt"_s);
    EXPECT_EQ(Dialogs::getSaveFileName(nullptr, u"Save"_s, u"/home"_s), QString());
    EXPECT_EQ(Dialogs::getExistingDirectory(nullptr, u"Folder"_s), QString());
    EXPECT_EQ(Dialogs::shown()[1].text, u"/home"_s);
    EXPECT_EQ(Dialogs::lastCaption(), u"Folder"_s);
}

TEST_F(DialogsTest, ModalDialogWithoutAnswerIsCancelled)
{
    NameDialog dialog;
    // With no queued answer, the dialog is still shown once, then rejected and hidden.
    EXPECT_EQ(Dialogs::execModal(&dialog), QDialog::Rejected);
    EXPECT_TRUE(dialog.shownOnce);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Dialogs::lastCaption(), u"Name"_s);
}

TEST_F(DialogsTest, ModalDialogRunsItsOwnChecksAndStaysOpenUntilTheyPass)
{
    NameDialog dialog;
    // The first Accepted meets an empty field and is refused by accept(). The second answer's
    // callback fills the field first, so the dialog closes on the second try.
    Dialogs::setNextAnswer(QDialog::Accepted);
    Dialogs::setNextAnswer(QDialog::Accepted,
                           [](QDialog* d) { static_cast<NameDialog*>(d)->edit->setText(u"x"_s); });
    EXPECT_EQ(Dialogs::execModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.acceptTries, 2);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

TEST_F(DialogsTest, ModalDialogClosedByTheCallbackItself)
{
    NameDialog dialog;
    // The callback closes the dialog itself through the OK button, so the result is Accepted even
    // though the queued code was Rejected.
    Dialogs::setNextAnswer(QDialog::Rejected, [](QDialog* d) {
        auto* named = static_cast<NameDialog*>(d);
        named->edit->setText(u"y"_s);
        named->ok->click();
    });
    EXPECT_EQ(Dialogs::execModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.acceptTries, 1);
}

TEST_F(DialogsTest, QuitIsOnlyNotedAndSwitchingModeForgetsEverything)
{
    Dialogs::requestQuit();
    Dialogs::information(nullptr, u"Bye"_s);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    EXPECT_TRUE(Dialogs::quitRequested());
    Dialogs::setScripted(true);
    EXPECT_FALSE(Dialogs::quitRequested());
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(Dialogs::lastText(), QString());
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

} // namespace

#pragma once
// Every message box, question, input box, file dialog and modal dialog of the
// program goes through this one service. The program shows real dialogs; a test
// switches to scripted mode, queues the answers in advance and reads back what
// was shown. A scripted call never blocks: without a queued answer it takes the
// default (OK for messages, No for questions, Cancel for the rest).
// Printer and page set-up dialogs are QDialogs too and go through execModal().

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class Dialogs {
public:
    enum class Icon { Information, Warning, Error, Question };

    // A message with an OK button. An empty caption gives the icon's caption
    // ("Information", "Warning", "Error", "Confirm").
    static void message(QWidget* parent, const QString& text, Icon icon = Icon::Warning,
                        const QString& caption = QString());
    static void error(QWidget* parent, const QString& text, const QString& caption = QString());
    static void warning(QWidget* parent, const QString& text, const QString& caption = QString());
    static void information(QWidget* parent, const QString& text, const QString& caption = QString());

    // A Yes/No question; true on Yes.
    static bool ask(QWidget* parent, const QString& text, Icon icon = Icon::Question,
                    const QString& caption = QString());
    // A question with any buttons; answers the button chosen, `escapeButton`
    // when the box is closed otherwise (and in scripted mode by default).
    static QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton escapeButton,
                                                Icon icon = Icon::Question,
                                                const QString& caption = QString());

    // Runs the dialog modally and answers its QDialog::DialogCode. Scripted: the
    // dialog is shown without blocking, the queued callback fills its fields, then
    // the queued code is given through accept() or reject(), so that the dialog's
    // own checks run; a dialog that stays open takes the next queued answer.
    static int execModal(QDialog* dialog);

    // File dialogs answer the chosen path, or empty when cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                                   const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                                   const QString& filter = QString());
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& dir = QString());
    // An input box showing *value; true with *value replaced when confirmed.
    static bool getText(QWidget* parent, const QString& caption, const QString& prompt, QString* value);

    // Ends the program once the running handler has returned. Scripted: only noted.
    static void requestQuit();

    // --- Test script --------------------------------------------------------
    // Switching either way forgets queued answers, what was shown and a quit request.
    static void setScripted(bool scripted);
    static bool isScripted();
    // A button for a message box, a question, an input box or file dialog (Cancel).
    static void setNextAnswer(QMessageBox::StandardButton button);
    // The text confirmed in an input box or the path chosen in a file dialog.
    static void setNextAnswer(const QString& text);
    // The result of a modal dialog, after `fill` has set its fields.
    static void setNextAnswer(QDialog::DialogCode code, std::function<void(QDialog*)> fill = {});
    // Answers queued but not yet taken.
    static qsizetype pendingAnswers();

    struct Shown {
        QString caption;
        QString text; // message, question or prompt; empty for dialogs
    };
    static QList<Shown> shown();
    static QStringList shownTexts();
    static QString lastText();
    static QString lastCaption();
    static bool quitRequested();
};

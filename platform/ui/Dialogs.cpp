/*
 * Routes each dialog either to a real Qt box or, in scripted mode, to a process-wide Script that
 * logs what was shown and hands out queued answers in order. Each public call first checks
 * script().scripted. A scripted call records caption and text, takes the next Answer through
 * takeAnswer, checks its kind against what the dialog accepts, and falls back to the default when
 * the queue is empty. setScripted resets all state, so a test calls it before queuing answers with
 * setNextAnswer and reads shown() afterwards.
 */
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct Answer {
    // kind decides which of the other fields is read: button for Button, text for Text, code and
    // fill for Dialog.
    enum class Kind { Button, Text, Dialog } kind;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    QString text;
    QDialog::DialogCode code = QDialog::Rejected;
    std::function<void(QDialog*)> fill;
};

struct Script {
    bool scripted = false;
    std::deque<Answer> answers;
    QList<Dialogs::Shown> shown;
    bool quit = false;
};

Script& script()
{
    // One state for the whole process, built on first use and shared by every static Dialogs call.
    static Script state;
    return state;
}

void record(const QString& caption, const QString& text)
{
    script().shown.append(Dialogs::Shown{caption, text});
}

// The next queued answer, which must be of one of the kinds the dialog takes.
std::optional<Answer> takeAnswer(std::initializer_list<Answer::Kind> accepted, const QString& what)
{
    auto& answers = script().answers;
    if (answers.empty())
        return std::nullopt;
    // The answer is popped before its kind is checked, so a mismatching answer is consumed even
    // though the call throws.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    if (std::find(accepted.begin(), accepted.end(), answer.kind) == accepted.end())
        throw std::logic_error("Dialogs: the queued answer does not fit " + what.toStdString());
    return answer;
}

// Cancel is the one button that a text dialog takes.
void requireCancel(const Answer& answer, const QString& what)
{
    // A Text answer always passes; a Button passes only when it is Cancel.
    if (answer.kind == Answer::Kind::Button && answer.button != QMessageBox::Cancel)
        throw std::logic_error("Dialogs: only Cancel or a text answers " + what.toStdString());
}

QString defaultCaption(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return u"Information"_s;
    case Dialogs::Icon::Warning:
        return u"Warning"_s;
    case Dialogs::Icon::Error:
        return u"Error"_s;
    case Dialogs::Icon::Question:
        break;
    }
    // Question, and any value outside the listed cases, gets Confirm.
    return u"Confirm"_s;
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        break;
    }
    return QMessageBox::Question;
}

// Message texts break lines with CR as well; the box needs LF.
QString displayText(const QString& text)
{
    QString shown = text;
    // CRLF is replaced before a lone CR; otherwise "a\r\nb" would turn into two line breaks.
    return shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

QMessageBox::StandardButton showBox(QWidget* parent, const QString& text, Dialogs::Icon icon,
                                    const QString& caption, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton escapeButton)
{
    QMessageBox box(boxIcon(icon), caption, displayText(text), buttons, parent);
    box.setEscapeButton(escapeButton);
    const int chosen = box.exec();
    // exec() answers the clicked button's value. Anything that is not among the offered buttons,
    // such as closing the box, maps to escapeButton.
    return buttons.testFlag(QMessageBox::StandardButton(chosen)) ? QMessageBox::StandardButton(chosen)
                                                                 : escapeButton;
}

QString fileAnswer(const QString& caption, const QString& dir, const std::function<QString()>& real)
{
    // The real dialog runs only when not scripted, through the supplied lambda.
    if (!script().scripted)
        return real();
    record(caption, dir);
    const QString what = u"the file dialog "_s + caption;
    const auto answer = takeAnswer({Answer::Kind::Button, Answer::Kind::Text}, what);
    if (!answer)
        return QString();
    requireCancel(*answer, what);
    // A Cancel button answer carries an empty text, so it yields the empty path that means
    // cancelled.
    return answer->text;
}

} // namespace

void Dialogs::message(QWidget* parent, const QString& text, Icon icon, const QString& caption)
{
    // The resolved title is what gets recorded, so tests see Warning rather than an empty caption.
    const QString title = caption.isEmpty() ? defaultCaption(icon) : caption;
    if (script().scripted) {
        record(title, text);
        return;
    }
    showBox(parent, text, icon, title, QMessageBox::Ok, QMessageBox::Ok);
}

void Dialogs::error(QWidget* parent, const QString& text, const QString& caption)
{
    message(parent, text, Icon::Error, caption);
}

void Dialogs::warning(QWidget* parent, const QString& text, const QString& caption)
{
    message(parent, text, Icon::Warning, caption);
}

void Dialogs::information(QWidget* parent, const QString& text, const QString& caption)
{
    message(parent, text, Icon::Information, caption);
}

bool Dialogs::ask(QWidget* parent, const QString& text, Icon icon, const QString& caption)
{
    // No is the escape button, so a closed box or an empty script queue answers false.
    return question(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, icon, caption) ==
           QMessageBox::Yes;
}

QMessageBox::StandardButton Dialogs::question(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton escapeButton, Icon icon,
                                              const QString& caption)
{
    const QString title = caption.isEmpty() ? defaultCaption(icon) : caption;
    if (!script().scripted)
        return showBox(parent, text, icon, title, buttons, escapeButton);
    record(title, text);
    const auto answer = takeAnswer({Answer::Kind::Button}, u"the question "_s + text);
    if (!answer)
        return escapeButton;
    // A queued button that the question does not offer throws instead of being returned.
    if (!buttons.testFlag(answer->button))
        throw std::logic_error("Dialogs: the queued button is not offered by " + text.toStdString());
    return answer->button;
}

int Dialogs::execModal(QDialog* dialog)
{
    if (!script().scripted)
        return dialog->exec();
    record(dialog->windowTitle(), QString());
    bool finished = false;
    // The connection is tied to this local object, so it is removed on return, and a later
    // finished signal cannot write to the local flag after it is gone.
    const QObject watch; // ends the connection however this call ends
    QObject::connect(dialog, &QDialog::finished, &watch, [&finished] { finished = true; });
    dialog->show();
    // Each pass takes one Dialog answer. A dialog whose accept() or reject() keeps it open leaves
    // finished false and takes the next answer.
    while (!finished) {
        const auto answer = takeAnswer({Answer::Kind::Dialog}, u"the dialog "_s + dialog->windowTitle());
        if (!answer) {
            // With no answers left, the dialog is rejected. If its reject() still keeps it open,
            // done(Rejected) closes it so the loop ends.
            dialog->reject();
            if (!finished)
                dialog->done(QDialog::Rejected);
            break;
        }
        if (answer->fill)
            answer->fill(dialog);
        // The fill callback may itself close the dialog; its result then stands and no queued code
        // is given.
        if (finished)
            break;
        if (answer->code == QDialog::Accepted)
            dialog->accept();
        else
            dialog->reject();
    }
    // result() holds the code last passed to done(), whether through accept, reject or done
    // directly.
    return dialog->result();
}

QString Dialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    return fileAnswer(caption, dir,
                      [&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString Dialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    return fileAnswer(caption, dir,
                      [&] { return QFileDialog::getSaveFileName(parent, caption, dir, filter); });
}

QString Dialogs::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return fileAnswer(caption, dir, [&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

bool Dialogs::getText(QWidget* parent, const QString& caption, const QString& prompt, QString* value)
{
    if (!script().scripted) {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *value, &ok);
        // *value changes only when the box was confirmed.
        if (ok)
            *value = text;
        return ok;
    }
    record(caption, prompt);
    const QString what = u"the input box "_s + caption;
    const auto answer = takeAnswer({Answer::Kind::Button, Answer::Kind::Text}, what);
    if (!answer)
        return false;
    requireCancel(*answer, what);
    // Cancel leaves *value as it was.
    if (answer->kind == Answer::Kind::Button)
        return false;
    *value = answer->text;
    return true;
}

void Dialogs::requestQuit()
{
    if (script().scripted) {
        script().quit = true;
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void Dialogs::setScripted(bool scripted)
{
    // The whole Script is replaced first, dropping the answers, the shown log and the quit flag.
    script() = Script{};
    script().scripted = scripted;
}

bool Dialogs::isScripted()
{
    return script().scripted;
}

void Dialogs::setNextAnswer(QMessageBox::StandardButton button)
{
    // Fields that the kind does not use get neutral values.
    script().answers.push_back(Answer{Answer::Kind::Button, button, {}, QDialog::Rejected, {}});
}

void Dialogs::setNextAnswer(const QString& text)
{
    script().answers.push_back(
        Answer{Answer::Kind::Text, QMessageBox::NoButton, text, QDialog::Rejected, {}});
}

void Dialogs::setNextAnswer(QDialog::DialogCode code, std::function<void(QDialog*)> fill)
{
    script().answers.push_back(
        Answer{Answer::Kind::Dialog, QMessageBox::NoButton, {}, code, std::move(fill)});
}

qsizetype Dialogs::pendingAnswers()
{
    return qsizetype(script().answers.size());
}

QList<Dialogs::Shown> Dialogs::shown()
{
    return script().shown;
}

QStringList Dialogs::shownTexts()
{
    QStringList texts;
    // Captions are left out; only texts, in the order shown.
    for (const Shown& entry : script().shown)
        texts.append(entry.text);
    return texts;
}

QString Dialogs::lastText()
{
    // Empty when nothing was shown yet.
    return script().shown.isEmpty() ? QString() : script().shown.last().text;
}

QString Dialogs::lastCaption()
{
    return script().shown.isEmpty() ? QString() : script().shown.last().caption;
}

bool Dialogs::quitRequested()
{
    return script().quit;
}

/*
 * Scans the script one character at a time. Quoted runs are copied whole, so a terminator or
 * comment mark inside them does not count, and comments are skipped. Each time the current
 * terminator is met, finish takes the collected text and either changes the terminator, drops an
 * isql-only command, or keeps it as a statement.
 */
#include "server/db/SqlScript.h"

#include <QRegularExpression>

namespace server::db {

namespace {

const QRegularExpression SetTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"), QRegularExpression::CaseInsensitiveOption);
// Only a bare COMMIT matches; COMMIT followed by more words is kept as a statement.
const QRegularExpression IsqlOnly(QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|AUTODDL|NAMES)\\b|COMMIT$)"),
                                  QRegularExpression::CaseInsensitiveOption);

} // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        if (const auto term = SetTerm.match(statement); term.hasMatch())
            terminator = term.captured(1);
        else if (!IsqlOnly.match(statement).hasMatch())
            statements.append(statement);
    };

    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            // A quoted literal or identifier runs to its closing quote; a doubled quote
            // inside it is part of it and simply starts the next run.
            const qsizetype close = script.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the script into the current text.
            const qsizetype end = close < 0 ? n : close + 1;
            current += QStringView(script).mid(i, end - i);
            i = end;
        } else if (QStringView(script).mid(i, 2) == u"/*") {
            const qsizetype close = script.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            current += u' ';
        } else if (QStringView(script).mid(i, 2) == u"--") {
            const qsizetype close = script.indexOf(u'\n', i);
            // The newline itself is left to be copied as ordinary text.
            i = close < 0 ? n : close;
        } else if (QStringView(script).mid(i, terminator.size()) == terminator) {
            finish();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator is still taken as a statement.
    finish();
    return statements;
}

} // namespace server::db

/*
 * Small stateless conversions: SQL quoting and dates, hh:mm times, tolerant number parsing,
 * ISBN-10 and ISBN-13 conversion, and path endings.
 */
#include "core/Routines.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void QuoteReservedFieldName(QString& fieldName)
{
    if (fieldName == u"VALUE"_s || fieldName == u"DATE"_s)
        fieldName = u'"' + fieldName + u'"';
}

QString QuoteSqlText(const QString& s)
{
    QString quoted = s;
    // Each single quote is doubled, so "O'Brien" becomes "O''Brien".
    return quoted.replace(u'\'', u"''"_s);
}

// A date in SQL is always written with "/": the database reads "." dates day
// first, so the user's own separator would give another date.
QString DateToSqlText(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, u"M/dd/yyyy"_s) : QString();
}

QString TimeToHhMm(const QTime& time)
{
    // Both fields are padded to two digits, so 9:05:30 gives "09:05".
    return u"%1:%2"_s.arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString TimeToHhMm(const QDateTime& moment)
{
    return TimeToHhMm(moment.time());
}

int TextToInt(const QString& s)
{
    bool ok = false;
    const int value = s.toInt(&ok);
    return ok ? value : 0;
}

double TextToFloat(const QString& s)
{
    // The user's locale is tried first, then C. In a German locale "3,5" parses at once, while
    // "3.5" is refused there (it is the group separator) and then read by C as 3.5.
    for (QLocale locale : {QLocale(), QLocale::c()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(s, &ok);
        if (ok)
            return std::isfinite(value) ? value : 0;
    }
    return 0;
}

namespace {

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString Isbn10To13(const QString& isbn)
{
    // Only the first nine characters must be digits; the old check digit, which may be "X", is
    // dropped. For example, "0306406152" gives "9780306406157".
    if (isbn.size() != 10 || !allDigits(QStringView(isbn).left(9)))
        return QString();
    const QString digits = u"978"_s + isbn.left(9);
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits + QString::number((10 - sum % 10) % 10);
}

QString Isbn13To10(const QString& isbn)
{
    if (isbn.size() != 13 || !allDigits(QStringView(isbn).mid(3, 9)))
        return QString();
    const QString digits = isbn.mid(3, 9);
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * int(10 - i);
    // For example, "9780306406157" keeps "030640615", the weighted sum is 130, 130 % 11 is 9, and
    // the check is 2, giving "0306406152"; a check of 10 is written as "X".
    const int check = (11 - sum % 11) % 11;
    return digits + (check == 10 ? u"X"_s : QString::number(check));
}

void AddTrailingBackslash(QString& path)
{
    // The separator added is "/"; a path that ends in a backslash still gets one.
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
}

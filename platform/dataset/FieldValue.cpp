/*
 * Converts between stored field values and the text users see and type, case by case on FieldType.
 * formatValue writes in the default QLocale, without group separators and with four-digit years,
 * and uses fixed forms for times and Booleans. parseValue trims non-text input, treats blank as
 * NULL, and tries the locale form before a fixed fallback (M/d/yyyy, C-locale numbers).
 * shortDateFormat serves both directions, so a formatted date parses back to the same date, and
 * refused text raises DataSetError.
 */
#include "platform/dataset/FieldValue.h"

#include "platform/dataset/DataSetError.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace dataset {

using namespace Qt::StringLiterals;

namespace {

// The date fallback parseDate tries whatever the locale; times are always written as 24-hour time
// with seconds.
const QString FixedDateFormat = u"M/d/yyyy"_s;
const QString TimeFormat = u"hh:mm:ss"_s;

// Formatted numbers carry no group separators, and the first parse attempt does not accept them.
QLocale numberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

[[noreturn]] void refuse(const QString& text, QLatin1StringView what) {
    throw DataSetError(u"'"_s + text + u"' is not a valid "_s + what);
}

// The locale's short format with a four-digit year comes first, then the fixed form; an invalid
// result is returned as is, and the caller decides whether to refuse it.
QDate parseDate(const QString& text) {
    QDate date = QLocale().toDate(text, shortDateFormat());
    if (!date.isValid())
        date = QDate::fromString(text, FixedDateFormat);
    return date;
}

// Seconds are optional and the hour may have one digit, so "14:05" gives 14:05:00; only 24-hour
// text is accepted.
QTime parseTime(const QString& text) {
    for (const QString& format : {u"h:mm:ss"_s, u"h:mm"_s}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return QTime();
}

// Text without a ':' or without a blank is read as a date alone at midnight. Otherwise it is split
// at the last blank into a date and a time, so "… 9:30" ends at 09:30:00, and both halves must
// parse.
QDateTime parseDateTime(const QString& text) {
    const qsizetype blank = text.lastIndexOf(u' ');
    if (!text.contains(u':') || blank < 0) {
        const QDate date = parseDate(text);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = parseDate(text.left(blank).trimmed());
    const QTime time = parseTime(text.mid(blank + 1));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// toLongLong accepts an optional sign and digits only, so "12.0" is refused; out-of-range values
// get the same message as malformed ones.
qlonglong parseInteger(const QString& text, qlonglong low, qlonglong high) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        refuse(text, "integer value"_L1);
    return value;
}

// The locale comes first, then the C locale, so "." always works as the decimal point; NaN and
// infinities are refused even when the text spells them.
double parseFloat(const QString& text) {
    bool ok = false;
    double value = numberLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        refuse(text, "floating point value"_L1);
    return value;
}

// Case-insensitive prefixes: "t", "TR" and "true" give true, "f" gives false, and "yes" is
// refused. Blank text never arrives here because parseValue returns NULL first.
bool parseBoolean(const QString& text) {
    if (u"True"_s.startsWith(text, Qt::CaseInsensitive))
        return true;
    if (u"False"_s.startsWith(text, Qt::CaseInsensitive))
        return false;
    refuse(text, "boolean value"_L1);
}

} // namespace

// A locale format "M/d/yy" becomes "M/d/yyyy"; a format that already has yyyy is left alone.
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

// Fifteen significant digits hide binary noise, so 0.1+0.2 shows "0.3"; a DateTime at exactly
// midnight shows the date alone.
QString formatValue(FieldType type, const QVariant& value) {
    if (isNullValue(value))
        return QString();
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    case FieldType::Date:
        return QLocale().toString(value.toDate(), shortDateFormat());
    case FieldType::Time:
        return value.toTime().toString(TimeFormat);
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = QLocale().toString(dt.date(), shortDateFormat());
        return dt.time() == QTime(0, 0) ? date : date + u' ' + dt.time().toString(TimeFormat);
    }
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return numberLocale().toString(value.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return value.toBool() ? u"True"_s : u"False"_s;
    }
    return QString();
}

// Text types, as isTextType decides, keep their text untrimmed, and a Blob stores the UTF-8 bytes
// of the text, so empty text stays empty rather than NULL; types without a parser also give NULL.
QVariant parseValue(FieldType type, const QString& text) {
    if (isTextType(type))
        return text;
    if (type == FieldType::Blob)
        return text.toUtf8();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return int(parseInteger(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    case FieldType::LargeInt:
        return parseInteger(t, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Numeric:
        return parseFloat(t);
    case FieldType::Boolean:
        return parseBoolean(t);
    case FieldType::Date: {
        const QDate date = parseDate(t);
        if (!date.isValid())
            refuse(t, "date"_L1);
        return date;
    }
    case FieldType::Time: {
        const QTime time = parseTime(t);
        if (!time.isValid())
            refuse(t, "time"_L1);
        return time;
    }
    case FieldType::DateTime: {
        const QDateTime dt = parseDateTime(t);
        if (!dt.isValid())
            refuse(t, "date and time"_L1);
        return dt;
    }
    default:
        return QVariant();
    }
}

} // namespace dataset

// DecodeHtmlText: numeric character references and UTF-8 read as single bytes.
#include "core/Routines.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// "&#233;" or "&#xE9;" as its character; nullopt when the piece between "&#"
// and ";" is not the code of a character.
std::optional<QString> decodeReference(QStringView piece)
{
    QStringView number = piece.mid(2, piece.size() - 3);
    int base = 10;
    if (number.startsWith(u'x')) {
        number = number.mid(1);
        base = 16;
    }
    const auto isDigit = [base](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') ||
               (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
    };
    const bool digitsOnly = !number.isEmpty() && std::all_of(number.begin(), number.end(), isDigit);
    bool ok = false;
    const uint code = digitsOnly ? number.toUInt(&ok, base) : 0;
    if (!ok || code > 0x10FFFF || QChar::isSurrogate(code))
        return std::nullopt;
    const char32_t character = code;
    return QString::fromUcs4(&character, 1);
}

QString decodeReferences(const QString& s)
{
    qsizetype at = s.indexOf(u"&#"_s);
    if (at < 0)
        return s;
    QString out = s.left(at);
    while (true) {
        const qsizetype semicolon = s.indexOf(u';', at);
        if (semicolon < 0) {
            out += s.mid(at);
            break;
        }
        const QStringView piece = QStringView(s).mid(at, semicolon - at + 1);
        out += decodeReference(piece).value_or(piece.toString());
        const qsizetype next = s.indexOf(u"&#"_s, semicolon + 1);
        if (next < 0) {
            out += s.mid(semicolon + 1);
            break;
        }
        out += s.mid(semicolon + 1, next - semicolon - 1);
        at = next;
    }
    return out;
}

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves a byte unused
// (that byte stands for the control character of the same number).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The text as single-byte text (Latin-1, with the Windows-1252 letters), or
// nullopt when a character has no byte.
std::optional<QByteArray> singleBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x100) {
            bytes.append(char(c.unicode()));
            continue;
        }
        const auto found = std::find(kCp1252High.begin(), kCp1252High.end(), c.unicode());
        if (found == kCp1252High.end())
            return std::nullopt;
        bytes.append(char(0x80 + (found - kCp1252High.begin())));
    }
    return bytes;
}

} // namespace

QString DecodeHtmlText(const QString& s)
{
    const QString decoded = decodeReferences(s);
    const auto bytes = singleBytes(decoded);
    if (!bytes || std::all_of(bytes->begin(), bytes->end(), [](char b) { return uchar(b) < 0x80; }))
        return decoded;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString repaired = utf8.decode(*bytes);
    return utf8.hasError() ? decoded : repaired;
}

/*
 * Holds an ini file in memory as a list of sections, each keeping its raw header line and its
 * lines, so a save writes every untouched line exactly as it was read. The constructor parses the
 * file once. Reads go through sectionIndex and keyIndex, which take the first match without regard
 * to case. Writes change or insert Line entries and rebuild only those entries' text, and nothing
 * reaches the disk until UpdateFile joins the headers and line texts again. Section 0 is a
 * headerless section for the lines ahead of the first header; EraseSection never removes it
 * because it has no header.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/TextFile.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString oneLine(const QString& text)
{
    // The pattern is static so it is compiled only once. CR LF is listed first so that it becomes
    // one blank, not two.
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QString line = text;
    return line.replace(lineBreak, u" "_s);
}

} // namespace

IniFile::IniFile(const QString& fileName) : m_fileName(fileName)
{
    // This headerless section collects the lines that come before the first "[" line.
    m_sections.append(Section{});
    for (const QString& raw : textLines(readTextFile(fileName))) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // The name is the text between "[" and the first "]", or the rest of the line when
            // there is no "]". For example, "[ Main ] ; x" gives "Main", while the raw line is
            // kept as the header and written back unchanged.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            m_sections.append(Section{name, raw, {}});
            continue;
        }
        Line line{raw, {}, {}};
        const qsizetype equals = trimmed.indexOf(u'=');
        // A line that starts with ";" or has no "=" after its first character gets no key. It
        // keeps only its raw text and is never matched by a lookup.
        if (!trimmed.startsWith(u';') && equals > 0) {
            line.key = trimmed.left(equals).trimmed();
            line.value = trimmed.mid(equals + 1).trimmed();
        }
        m_sections.last().lines.append(line);
    }
}

qsizetype IniFile::sectionIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        // Sections with an empty header are skipped, so the leading headerless section never
        // matches any name.
        if (!m_sections[i].header.isEmpty() && sameName(m_sections[i].name, name))
            return i;
    }
    return -1;
}

qsizetype IniFile::keyIndex(const Section& section, const QString& key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (!section.lines[i].key.isEmpty() && sameName(section.lines[i].key, key))
            return i;
    }
    return -1;
}

// The returned pointer points into m_sections and stays valid only until the next change to the
// file.
const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    const qsizetype s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const qsizetype k = keyIndex(m_sections[s], key);
    return k < 0 ? nullptr : &m_sections[s].lines[k];
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Line* line = findLine(section, key);
    return line ? line->value : defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Names and values are trimmed because the parser trims them on reading, so what is stored
    // matches what a reload would give.
    const QString sectionName = oneLine(section).trimmed();
    const QString keyName = oneLine(key).trimmed();
    const QString stored = oneLine(value).trimmed();
    qsizetype s = sectionIndex(sectionName);
    if (s < 0) {
        // A section that does not exist yet is added at the end of the file, with a header built
        // from the cleaned name.
        m_sections.append(Section{sectionName, u"["_s + sectionName + u"]"_s, {}});
        s = m_sections.size() - 1;
    }
    Section* target = &m_sections[s];
    if (const qsizetype k = keyIndex(*target, keyName); k >= 0) {
        Line& line = target->lines[k];
        line.value = stored;
        // Only the first line with that key changes. It is rewritten as key=value using the key's
        // spelling from the file, so any spacing it had is lost.
        line.text = line.key + u'=' + stored;
        return;
    }
    // A new key goes after the section's last key, ahead of the blank lines and
    // comments that end the section.
    qsizetype at = 0;
    // Example: for the lines "a=1", "" and "; note", `at` ends as 1, so the new key goes between
    // "a=1" and the blank line. In a section without keys, the new key goes first.
    for (qsizetype i = 0; i < target->lines.size(); ++i) {
        if (!target->lines[i].key.isEmpty())
            at = i + 1;
    }
    target->lines.insert(at, Line{keyName + u'=' + stored, keyName, stored});
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // ReadString is given an empty default, so a missing key fails toInt() and gives defaultValue.
    // A value such as "12abc" fails in the same way.
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default is passed as 1 or 0, so a missing or non-integer value returns defaultValue
    // unchanged.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    // Uses the C locale with group separators refused, so "1,000" gives the default rather than
    // 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(ReadString(section, key, QString()), &ok);
    // Infinite and NaN values are refused and give the default.
    return ok && std::isfinite(value) ? value : defaultValue;
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // Writes the shortest form that reads back as the same double, with "." as the decimal point.
    WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::SectionExists(const QString& section) const
{
    return sectionIndex(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const qsizetype s = sectionIndex(section); s >= 0) {
        for (const Line& line : m_sections[s].lines) {
            // The first spelling of a name is kept and later duplicates are skipped, matching the
            // first-key-wins rule of ReadString.
            if (!line.key.isEmpty() && !keys.contains(line.key, Qt::CaseInsensitive))
                keys.append(line.key);
        }
    }
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        if (!section.header.isEmpty() && !names.contains(section.name, Qt::CaseInsensitive))
            names.append(section.name);
    }
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    // Each value comes from ReadString, so the line shows the value of the first key of that name,
    // the one a read returns.
    for (const QString& key : ReadSection(section))
        values.append(key + u'=' + ReadString(section, key, QString()));
    return values;
}

void IniFile::EraseSection(const QString& section)
{
    // Removes every section of that name, not only the first.
    m_sections.removeIf([&](const Section& s) { return !s.header.isEmpty() && sameName(s.name, section); });
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    // Works only in the first section of that name, and removes every line with that key there.
    if (const qsizetype s = sectionIndex(section); s >= 0)
        m_sections[s].lines.removeIf(
            [&](const Line& line) { return !line.key.isEmpty() && sameName(line.key, key); });
}

bool IniFile::UpdateFile(QString* error) const
{
    QStringList lines;
    for (const Section& section : m_sections) {
        // The headerless section 0 writes no header, so its lines come out ahead of the first
        // header, as they were read.
        if (!section.header.isEmpty())
            lines.append(section.header);
        for (const Line& line : section.lines)
            lines.append(line.text);
    }
    return writeTextFile(m_fileName, joinCrLf(lines), error);
}

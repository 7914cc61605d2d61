#pragma once
// An ini file with the semantics of Windows ini files: sections and keys are
// compared without regard to case and the first key of a name wins; values are
// kept raw (no escaping, no splitting at commas, no length limit); the order of
// sections and keys, comments and lines of unknown form survive a save. Blanks
// around keys and values are not part of them. Changes stay in memory until
// UpdateFile().

#include <QList>
#include <QString>
#include <QStringList>

class IniFile {
public:
    // Loads `fileName` when it exists and can be read (see TextFile.h for the
    // encodings); otherwise starts empty.
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Line breaks in a section, key or value would cut the file's structure
    // apart, so each is stored as one blank.
    void WriteString(const QString& section, const QString& key, const QString& value);

    // A value that is not an integer gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    // Any integer other than 0 is true; "1" and "0" are written.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& key, bool value);
    // Always "." as the decimal point, whatever the locale.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of the section in file order, each name once.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" for each key of the section, as ReadSection lists them.
    QStringList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the whole file (UTF-8, CR LF) through a temporary file renamed
    // over the old one.
    bool UpdateFile(QString* error = nullptr) const;

private:
    struct Line {
        QString text; // as written to the file
        QString key;  // empty for comments, blank and unknown lines
        QString value;
    };
    struct Section {
        QString name;
        QString header; // empty for the lines before the first section
        QList<Line> lines;
    };

    // Index of the first section or key of that name, or -1.
    qsizetype sectionIndex(const QString& name) const;
    static qsizetype keyIndex(const Section& section, const QString& key);
    const Line* findLine(const QString& section, const QString& key) const;

    QString m_fileName;
    QList<Section> m_sections;
};

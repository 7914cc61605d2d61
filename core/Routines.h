#pragma once
// Free routines shared by every window: SQL text forms, number parsing, ISBN and
// HTML text conversions, the per-window placement and view files, the form font
// and the menu by user level. None keeps state between calls.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class QMenuBar;
class QWidget;

enum TUserLevel { ulEasy = 0, ulAdvanced = 1, ulPower = 2 };

// --- SQL text ---------------------------------------------------------------
// Wraps "VALUE" and "DATE" (exact case), reserved words of the database, in
// double quotes; other names stay as they are.
void QuoteReservedFieldName(QString& fieldName);
// Every single quote doubled, for text put between single quotes in SQL.
QString QuoteSqlText(const QString& s);
// The date as the database reads it: "M/dd/yyyy" with "/" whatever the locale
// (5 April 2023 gives "4/05/2023"); empty for an invalid date.
QString DateToSqlText(const QDate& date);
// "hh:mm" with a colon; seconds are dropped.
QString TimeToHhMm(const QTime& time);
QString TimeToHhMm(const QDateTime& moment);

// --- Numbers: 0 on anything that does not parse -----------------------------
int TextToInt(const QString& s);
// Takes the locale's decimal point and ".".
double TextToFloat(const QString& s);

// --- ISBN: empty for input that cannot be converted --------------------------
QString Isbn10To13(const QString& isbn);
QString Isbn13To10(const QString& isbn);

// Decodes numeric character references ("&#233;", "&#x41;") and repairs UTF-8
// text that was read as single-byte text. Named references and references that
// hold no valid character code stay as they are.
QString DecodeHtmlText(const QString& s);

// --- Files ------------------------------------------------------------------
// Appends the folder separator "/" to a path that is not empty and lacks it.
void AddTrailingBackslash(QString& path);
// True when the file exists and was last modified more than `days` days before
// today's midnight.
bool IsFileOlderThan(int days, const QString& path);

// The window placement file (".wnd"): five lines Left, Top, Width, Height (outer
// size) and Maximized ("Y"/"N").
bool SaveWindowPosition(const QString& path, const QWidget* form, QString* error = nullptr);
// Restores the placement; without a file "admin.wnd", "add.wnd", "search.wnd" and
// "ioprg.wnd" get their own sizes, centred, and every other window is maximised.
// A damaged file applies the values up to the first bad one.
void LoadWindowPosition(const QString& path, QWidget* form);

// The record-view template chosen for a table, kept in UserSettingsDir as
// name + ".view"; empty when none is stored.
QString LoadViewSql(const QString& name);
bool SaveViewSql(const QString& name, const QString& value, QString* error = nullptr);

// --- Forms ------------------------------------------------------------------
// Plain font of 11 points when large, 10 otherwise.
void SetFormFont(QWidget* form, bool large);
// Hides the main-menu entries that the user level leaves out (by position):
// every level but ulAdvanced hides the second and third top entries; ulEasy also
// hides the fourth top entry and the seventh entry of the first menu.
void ApplyUserLevelToMenu(QMenuBar* menu, TUserLevel level);
// Shows "Confirm Action" with the message; true only when OK was pressed with
// the confirmation box ticked.
bool ConfirmAction(const QString& message);

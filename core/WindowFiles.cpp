// The per-window files: placement (".wnd") and view choice (".view"), and the
// age test of downloaded files.
#include "core/Routines.h"

#include "core/Folders.h"
#include "platform/ini/TextFile.h"
#include "platform/ui/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The value after "name=" on the first line of that name (names without case).
QString lineValue(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

// Empty when the name is missing or its text is not an integer; "Left=abc" and a file with no Left
// line both give nullopt.
std::optional<int> intValue(const QStringList& lines, const QString& name)
{
    bool ok = false;
    const int value = lineValue(lines, name).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// What the window frame adds to the widget's size.
QSize frameExtra(const QWidget* form)
{
    // The frame geometry includes the title bar and borders while size() is the client area, so
    // the difference is what the decoration adds on each axis.
    return form->frameGeometry().size() - form->size();
}

void setOuterSize(QWidget* form, int width, int height)
{
    const QSize extra = frameExtra(form);
    // Converts an outer size into a client size. With 16 pixels of frame width, an outer width of
    // 900 resizes the client area to 884.
    form->resize(width - extra.width(), height - extra.height());
}

void maximize(QWidget* form)
{
    // The maximized bit is added to the current state, so other state bits such as full screen are
    // kept.
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

// Size of the windows that open centred when they have no placement file yet.
std::optional<QSize> defaultSize(const QString& fileName)
{
    if (fileName == u"admin.wnd"_s)
        return QSize(900, 698);
    if (fileName == u"add.wnd"_s)
        return QSize(700, 300);
    if (fileName == u"search.wnd"_s)
        return QSize(830, 610);
    if (fileName == u"ioprg.wnd"_s)
        return QSize(650, 260);
    return std::nullopt;
}

void applyDefault(const QString& fileName, QWidget* form)
{
    // Names outside the table open maximized. Listed names are sized by their outer frame and
    // centred on the widget's screen.
    const auto size = defaultSize(fileName);
    if (!size) {
        maximize(form);
        return;
    }
    setOuterSize(form, size->width(), size->height());
    const QSize screen = form->screen()->geometry().size();
    // Centring uses the screen's size and not its origin. On a 1920x1080 screen, admin.wnd
    // (900x698) moves to (510, 191).
    form->move((screen.width() - size->width()) / 2, (screen.height() - size->height()) / 2);
}

QString viewPath(const QString& name)
{
    return QDir(UserSettingsDir()).filePath(name + u".view"_s);
}

} // namespace

bool SaveWindowPosition(const QString& path, const QWidget* form, QString* error)
{
    const QRect frame = form->frameGeometry();
    // The outer frame geometry is stored, which is why LoadWindowPosition applies Width and Height
    // through setOuterSize.
    const QStringList lines = {
        u"Left="_s + QString::number(frame.x()),
        u"Top="_s + QString::number(frame.y()),
        u"Width="_s + QString::number(frame.width()),
        u"Height="_s + QString::number(frame.height()),
        u"Maximized="_s + (form->isMaximized() ? u"Y"_s : u"N"_s),
    };
    return writeTextFile(path, joinCrLf(lines), error);
}

void LoadWindowPosition(const QString& path, QWidget* form)
{
    if (!QFileInfo::exists(path)) {
        // The file name is lower-cased before the table lookup, so "Admin.wnd" also gets the admin
        // size.
        applyDefault(QFileInfo(path).fileName().toLower(), form);
        return;
    }
    bool ok = false;
    const QStringList lines = textLines(readTextFile(path, &ok));
    // An unreadable file leaves the window as it is, without the default placement.
    if (!ok)
        return;
    if (lineValue(lines, u"Maximized"_s) == u"Y"_s) {
        maximize(form);
        return;
    }
    // Each step stops at the first missing or non-numeric key and keeps what was already applied.
    // A file with Left and Top but no Width moves the window without resizing it.
    const auto left = intValue(lines, u"Left"_s);
    if (!left)
        return;
    form->move(*left, form->y());
    const auto top = intValue(lines, u"Top"_s);
    if (!top)
        return;
    form->move(form->x(), *top);
    const QSize outer = form->frameGeometry().size();
    const auto width = intValue(lines, u"Width"_s);
    if (!width)
        return;
    // The width is applied first with the current outer height, so a file lacking Height still
    // gets its width.
    setOuterSize(form, *width, outer.height());
    if (const auto height = intValue(lines, u"Height"_s))
        setOuterSize(form, *width, *height);
}

QString LoadViewSql(const QString& name)
{
    const QString path = viewPath(name);
    // Only the first line of the view file is returned; a missing file gives an empty string.
    return QFileInfo::exists(path) ? textLines(readTextFile(path)).value(0) : QString();
}

bool SaveViewSql(const QString& name, const QString& value, QString* error)
{
    return writeTextFile(viewPath(name), joinCrLf({value}), error);
}

bool IsFileOlderThan(int days, const QString& path)
{
    const QFileInfo info(path);
    // A missing file counts as not older, so callers treat it as fresh.
    if (!info.exists())
        return false;
    const QDateTime midnight(Clock::today(), QTime(0, 0));
    // Age is measured up to today's midnight, not to the current time, in fractional days. With
    // days=7, a file last written 8 days and 1 hour before midnight gives about 8.04 and is older;
    // a file written today gives a negative age and is not.
    return double(info.lastModified().msecsTo(midnight)) / (24.0 * 3600 * 1000) > days;
}

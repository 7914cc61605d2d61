// The common look of the forms: font and main menu by user level.
#include "core/Routines.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

void SetFormFont(QWidget* form, bool large)
{
    QFont font = form->font();
    font.setPointSize(large ? 11 : 10);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    form->setFont(font);
}

namespace {

void hideEntry(const QList<QAction*>& entries, qsizetype index)
{
    if (index < entries.size())
        entries[index]->setVisible(false);
}

} // namespace

void ApplyUserLevelToMenu(QMenuBar* menu, TUserLevel level)
{
    const QList<QAction*> top = menu->actions();
    if (level != ulAdvanced) {
        hideEntry(top, 1); // "Add Items / Borrowers"
        hideEntry(top, 2); // "Edit / View Table"
    }
    if (level == ulEasy) {
        if (!top.isEmpty() && top[0]->menu())
            hideEntry(top[0]->menu()->actions(), 6); // "Manage Reservations"
        hideEntry(top, 3);                           // "Maintenance"
    }
}

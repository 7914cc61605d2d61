/*
 * Tests three form helpers with dialogs in scripted mode: ConfirmAction, ApplyUserLevelToMenu and
 * SetFormFont. The ConfirmAction cases drive the confirm form through queued answers whose
 * callbacks tick the box or press its button. The menu tests build a menu bar, apply a user level
 * to it, then collect the actions it hid.
 */
#include "core/ConfirmForm.h"
#include "core/Routines.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ConfirmActionTest : public ::testing::Test {
protected:
    void SetUp() override { Dialogs::setScripted(true); }
    void TearDown() override { Dialogs::setScripted(false); }
};

// Ticking alone is not enough: the result is true only when the dialog ends Accepted with the box
// ticked, and the box starts unticked each time.
TEST_F(ConfirmActionTest, TrueOnlyForOkWithTheBoxTicked)
{
    const struct {
        QDialog::DialogCode code;
        bool ticked;
        bool confirmed;
    } cases[] = {{QDialog::Accepted, true, true},
                 {QDialog::Accepted, false, false},
                 {QDialog::Rejected, true, false},
                 {QDialog::Rejected, false, false}};
    for (const auto& c : cases) {
        QString prompt;
        Dialogs::setNextAnswer(c.code, [&](QDialog* dialog) {
            auto* form = static_cast<TConfirmForm*>(dialog);
            prompt = form->Label1->text();
            EXPECT_FALSE(form->CheckBox1->isChecked());
            form->CheckBox1->setChecked(c.ticked);
        });
        EXPECT_EQ(ConfirmAction(u"Are you sure you want to DELETE?"_s), c.confirmed);
        EXPECT_EQ(prompt, u"Are you sure you want to DELETE?"_s);
        EXPECT_EQ(Dialogs::lastCaption(), u"Confirm Action"_s);
    }
}

TEST_F(ConfirmActionTest, ButtonsOfTheForm)
{
    // Pressing BitBtn1 with the box ticked accepts the form even though the queued code is
    // Rejected, so the callback's click decides the result.
    Dialogs::setNextAnswer(QDialog::Rejected, [](QDialog* dialog) {
        auto* form = static_cast<TConfirmForm*>(dialog);
        EXPECT_EQ(form->CheckBox1->text(), u"Check This Box to CONFIRM the action"_s);
        form->CheckBox1->setChecked(true);
        form->BitBtn1->click();
    });
    EXPECT_TRUE(ConfirmAction(u"m"_s));
    // Here the click lands with the box unticked. The call after it finds no queued answer, so
    // both calls return false.
    Dialogs::setNextAnswer(QDialog::Accepted,
                           [](QDialog* dialog) { static_cast<TConfirmForm*>(dialog)->BitBtn1->click(); });
    EXPECT_FALSE(ConfirmAction(u"m"_s)) << "OK without the tick is a refusal";
    EXPECT_FALSE(ConfirmAction(u"m"_s)) << "no answer: cancelled";
}

struct MenuCase {
    TUserLevel level;
    QStringList hidden;
};

class ApplyUserLevelToMenuTest : public ::testing::TestWithParam<MenuCase> {};

// The helper works by position, so the order of entries and the separator matter. The hidden list
// collects top-level menus first, then Main's entries.
TEST_P(ApplyUserLevelToMenuTest, HidesByPosition)
{
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    QMenu* main = bar->addMenu(u"Main"_s);
    for (const QString& entry : {u"Check In / Check Out"_s, u"Catalog"_s, u"Borrowers"_s})
        main->addAction(entry);
    main->addSeparator();
    for (const QString& entry :
         {u"Manage Loans"_s, u"Manage Fines"_s, u"Manage Reservations"_s, u"Manage Kits"_s})
        main->addAction(entry);
    for (const QString& entry :
         {u"Add Items / Borrowers"_s, u"Edit / View Table"_s, u"Maintenance"_s, u"Backup / Restore"_s})
        bar->addMenu(entry);

    ApplyUserLevelToMenu(bar, GetParam().level);

    QStringList hidden;
    for (QAction* action : bar->actions() + main->actions()) {
        if (!action->isVisible())
            hidden.append(action->text());
    }
    EXPECT_EQ(hidden, GetParam().hidden);
}

// Advanced hides nothing and Power hides two top-level menus. Easy additionally hides Maintenance
// and the Main entry Manage Reservations.
INSTANTIATE_TEST_SUITE_P(Levels, ApplyUserLevelToMenuTest,
                         ::testing::Values(MenuCase{ulAdvanced, {}},
                                           MenuCase{ulPower,
                                                    {u"Add Items / Borrowers"_s, u"Edit / View Table"_s}},
                                           MenuCase{ulEasy,
                                                    {u"Add Items / Borrowers"_s, u"Edit / View Table"_s,
                                                     u"Maintenance"_s, u"Manage Reservations"_s}}));

// A bar with one menu holding one action is too short for those positions, so the helper leaves it
// alone.
TEST(ApplyUserLevelToMenuShortTest, ShortMenusAreLeftAlone)
{
    QMenuBar bar;
    bar.addMenu(u"Main"_s)->addAction(u"Only"_s);
    ApplyUserLevelToMenu(&bar, ulEasy);
    EXPECT_TRUE(bar.actions().first()->isVisible());
}

TEST(SetFormFontTest, PlainTenOrElevenPoints)
{
    // Bold and italic are set first so the test can see SetFormFont reset them, at both sizes.
    for (const bool large : {false, true}) {
        QWidget form;
        QFont bold = form.font();
        bold.setBold(true);
        bold.setItalic(true);
        form.setFont(bold);
        SetFormFont(&form, large);
        EXPECT_EQ(form.font().pointSize(), large ? 11 : 10);
        EXPECT_FALSE(form.font().bold());
        EXPECT_FALSE(form.font().italic());
    }
}

} // namespace

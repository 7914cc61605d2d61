/*
 * Builds the splash and About window with a fixed layout and animates the program icon. When
 * ExplodeIcon is set, showEvent shrinks the icon to 1 x 1. Timer1, which runs every 20 ms from
 * construction, then grows it one pixel per tick in each direction until it reaches m_iconSize. At
 * that point the timer stops and the product name turns blue. The status row starts below the
 * fixed 321-pixel height and comes into view only after ShowStatus.
 */
#include "core/AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
const int IconSide = 70;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(456, 321);
    setStyleSheet(QStringLiteral("TAboutBox { background: #c0dcc0; border: 2px inset gray; }"));

    ProgramIcon = new QLabel(this);
    ProgramIcon->setGeometry(10, 10, IconSide, IconSide);
    ProgramIcon->setScaledContents(true);
    // Uses the window icon if one is set, otherwise the style's computer icon, at 70 pixels.
    ProgramIcon->setPixmap(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(IconSide)
                                                 : windowIcon().pixmap(IconSide));
    // The target size is kept apart from the label, because showEvent shrinks the label itself.
    m_iconSize = QSize(IconSide, IconSide);

    ProductName = new QLabel(QStringLiteral("Tamberlo"), this);
    ProductName->setGeometry(17, 120, 416, 41);
    ProductName->setStyleSheet(QStringLiteral("font: bold 35px 'Eurostile'; color: red;"));

    Version = new QLabel(QStringLiteral("Vurad version: 4.3 (64-bit)"), this);
    Version->setGeometry(57, 165, 300, 30);
    Version->setStyleSheet(QStringLiteral("font: bold 24px 'Arial Narrow';"));

    Label5 = new QLabel(QStringLiteral("Status: "), this);
    Label5->setGeometry(14, 322, 52, 20);
    StatLabel = new QLabel(QStringLiteral("Initializing..."), this);
    StatLabel->setGeometry(66, 322, 380, 20);
    for (QLabel* label : {Label5, StatLabel})
        label->setStyleSheet(QStringLiteral("font: bold 13px 'Tahoma'; color: navy;"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry(313, 184, 106, 44);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // The animation is on for every instance built here, overriding the header's default of false.
    ExplodeIcon = true;
    Timer1.setInterval(20);
    connect(&Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    // If the window is never shown, the icon is already 70 x 70, so the first tick stops the timer
    // and turns the name blue.
    Timer1.start();
}

void TAboutBox::ShowStatus()
{
    setFixedHeight(height() + 30);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (ExplodeIcon)
        ProgramIcon->resize(1, 1);
}

void TAboutBox::Timer1Timer()
{
    // The stop happens on the tick after full size is reached. Growing from 1 to 70 takes 69
    // ticks, about 1.4 s in all.
    if (ProgramIcon->size() == m_iconSize) {
        Timer1.stop();
        ProductName->setStyleSheet(QStringLiteral("font: bold 35px 'Eurostile'; color: blue;"));
    }
    QSize size = ProgramIcon->size();
    if (size.width() < m_iconSize.width())
        size.setWidth(size.width() + 1);
    if (size.height() < m_iconSize.height())
        size.setHeight(size.height() + 1);
    ProgramIcon->resize(size);
    // repaint() paints at once rather than scheduling an update.
    repaint();
}

#pragma once
// "About": the product's name and version. At start-up it is the splash window
// with a growing program icon and a status line; the main window's About command
// shows it too.

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label5;
    QLabel* StatLabel;
    QPushButton* BitBtn1;
    QTimer Timer1;
    // When true, showing the window grows the icon from 1 x 1 pixel.
    bool ExplodeIcon = false;

    // Makes the window 30 pixels taller, bringing the status line into view.
    void ShowStatus();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    QSize m_iconSize;
};

// The splash while start-up runs; null otherwise.
inline TAboutBox* AboutBox = nullptr;

#pragma once
// "Confirm Action": a prompt that counts as confirmed only when the user ticks
// the box and presses OK. Shown by ConfirmAction().

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TConfirmForm : public QDialog {
    Q_OBJECT
public:
    explicit TConfirmForm(QWidget* parent = nullptr);

    // Closing with OK while the box is not ticked is a refusal.
    void done(int result) override;

    QLabel* Label1;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel
};

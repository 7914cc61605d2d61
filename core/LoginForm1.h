#pragma once
// "Remote Login": the user id and password sent when the client connects.

#include <QDialog>

class QLineEdit;

class TLoginForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm1(QWidget* parent = nullptr);

    QLineEdit* Edit1; // user id
    QLineEdit* Edit2; // password

private:
    void BitBtn1Click();
};

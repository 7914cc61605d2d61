#pragma once
// "Create New Library": the name of a new library, with the file name the server
// proposes; with IsNew false it edits the name of the open library.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewLibForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewLibForm(QWidget* parent = nullptr);

    bool IsNew = false;

    QLabel* Label1;
    QLineEdit* LibNameEd;
    QLabel* Label2;
    QLineEdit* FileNameEd; // read-only
    QCheckBox* UseQtyCB;   // hidden unless the caller shows it
    QLabel* Label3;        // what a new library is; shown when creating
    QPushButton* BitBtn1;  // "Create", or "Change" when renaming
    QPushButton* BitBtn2;  // Cancel

    // Closes with OK only when a library name is given; else beeps and stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

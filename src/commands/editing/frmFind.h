#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Host;

// The Find dialog: what to search for, Match Case and the direction, kept in
// the frame's find state. Find searches the active editor and leaves the
// dialog open; Cancel (Esc) stores the text and case and closes it; the
// close box closes it without storing the text.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and runs its load: Find disabled, the stored direction selected.
    explicit frmFind(Host &host);

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdcancel = nullptr;
    QCheckBox *chkCase = nullptr;
    QGroupBox *Frame1 = nullptr;
    QList<QRadioButton *> optDirection; // 0 up, 1 down

signals:
    // Find was pressed; the text to find is in the find state.
    void findRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Text1Change(const QString &text);
    void cmdFindClick();
    void cmdcancelClick();
    void chkCaseClick();
    void optDirectionClick(int index);

    Host &m_host;
};

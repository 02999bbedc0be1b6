#pragma once

#include "editing/ReplaceCommands.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Host;

// The Replace dialog: modeless, one for the run. It hides when closed, so
// its texts and options last for the run. Its buttons act on the frame's
// active editor.
class frmReplace : public QDialog
{
    Q_OBJECT

public:
    explicit frmReplace(Host &host);

    // What the controls ask for now.
    ReplaceRequest request() const;

    QLabel *lblFind = nullptr;
    QLineEdit *txtFind = nullptr;
    QLabel *lblReplace = nullptr;
    QLineEdit *txtReplace = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkRegex = nullptr;
    QCheckBox *chkInSelection = nullptr;
    QPushButton *cmdFindNext = nullptr;
    QPushButton *cmdReplace = nullptr;
    QPushButton *cmdReplaceAll = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void updateButtons();

    Host &m_host;
};

#pragma once

#include "commands/editing/SearchDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class Host;

// What the Replace dialog asks for.
struct ReplaceRequest : SearchRequest
{
    bool inSelection = false; // Replace All only
};

// The Replace dialog: modeless, one for the run. It hides when closed, so
// its texts and options last for the run. Its buttons act on the frame's
// active editor.
class frmReplace : public SearchDialog
{
    Q_OBJECT

public:
    explicit frmReplace(Host &host);

    // What the controls ask for now.
    ReplaceRequest request() const;

    QLabel *lblFind = nullptr;
    QLabel *lblReplace = nullptr;
    QCheckBox *chkInSelection = nullptr;
    QPushButton *cmdFindNext = nullptr;
    QPushButton *cmdReplace = nullptr;
    QPushButton *cmdReplaceAll = nullptr;
    QPushButton *cmdClose = nullptr;

signals:
    void findNextRequested(const ReplaceRequest &request);
    void replaceRequested(const ReplaceRequest &request);
    void replaceAllRequested(const ReplaceRequest &request);

private:
    void updateButtons();
};

#pragma once

#include "commands/editing/SearchDialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class Host;

// What Find in Files is asked to do.
struct FindInFilesRequest : SearchRequest
{
    QString folder;
    QStringList patterns;
    bool replace = false;
};

// The Find in Files dialog: what to find and, for Replace All, what to put
// instead; the folder and the file patterns; the options of Replace. Shown
// modal; one for the run, so what was typed stays for the next time.
class frmFindInFiles : public SearchDialog
{
    Q_OBJECT

public:
    explicit frmFindInFiles(Host &host);

    FindInFilesRequest request() const;

    QLineEdit *txtFolder = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLineEdit *txtPatterns = nullptr;
    QPushButton *cmdFindAll = nullptr;
    QPushButton *cmdReplaceAll = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void updateButtons();

    bool m_replace = false;
};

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
// instead; the folder and the file patterns; the options of Replace.
// Modeless, like Replace: it stays open over the results until closed, so
// a Find All can be followed by a Replace All. One for the run, so what was
// typed stays for the next time.
class frmFindInFiles : public SearchDialog
{
    Q_OBJECT

public:
    explicit frmFindInFiles(Host &host);

    FindInFilesRequest request() const;
    // Whether Find All or Replace All was used: from then on the folder is
    // the user's, not the document's.
    bool hasSearched() const { return m_searched; }

    QLineEdit *txtFolder = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLineEdit *txtPatterns = nullptr;
    QPushButton *cmdFindAll = nullptr;
    QPushButton *cmdReplaceAll = nullptr;
    QPushButton *cmdClose = nullptr;

signals:
    // Find All or Replace All was pressed.
    void runRequested(const FindInFilesRequest &request);

private:
    void updateButtons();
    void run(bool replace);

    bool m_replace = false;
    bool m_searched = false;
};

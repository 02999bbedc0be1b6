#pragma once

#include "editing/TextSearch.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Host;

// What Find in Files is asked to do.
struct FindInFilesRequest
{
    QString findText;
    QString folder;
    QStringList patterns;
    SearchOptions options;
    bool replace = false;
    QString replacement;
};

// The Find in Files dialog: what to find and, for Replace All, what to put
// instead; the folder and the file patterns; the options of Replace. Shown
// modal; one for the run, so what was typed stays for the next time.
class frmFindInFiles : public QDialog
{
    Q_OBJECT

public:
    explicit frmFindInFiles(Host &host);

    FindInFilesRequest request() const;

    QLineEdit *txtFind = nullptr;
    QLineEdit *txtReplace = nullptr;
    QLineEdit *txtFolder = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLineEdit *txtPatterns = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkRegex = nullptr;
    QPushButton *cmdFindAll = nullptr;
    QPushButton *cmdReplaceAll = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void updateButtons();

    bool m_replace = false;
};

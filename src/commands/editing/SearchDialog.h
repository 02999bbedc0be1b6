#pragma once

#include "core/editing/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// What the Replace and the Find in Files dialogs share: the find and
// replace texts and the three options.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit *txtFind = nullptr;
    QLineEdit *txtReplace = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkRegex = nullptr;

protected:
    // `replaceTip` tells what the replacement is used for.
    SearchDialog(QWidget *parent, const QString &replaceTip);

    SearchRequest searchRequest() const;
};

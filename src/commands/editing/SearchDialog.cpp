/*
 * Builds the controls that the Replace and Find in Files dialogs share and reads them back as a
 * SearchRequest; each subclass lays these controls out and adds its own.
 */
#include "commands/editing/SearchDialog.h"

#include "ui/NamedControl.h"

#include <QCheckBox>
#include <QLineEdit>

#include <limits>

SearchDialog::SearchDialog(QWidget *parent, const QString &replaceTip)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    txtFind = named(new QLineEdit(this), "txtFind", QStringLiteral("Text or regular expression to find"));
    txtReplace = named(new QLineEdit(this), "txtReplace", replaceTip);
    for (QLineEdit *edit : {txtFind, txtReplace})
        edit->setMaxLength(std::numeric_limits<int>::max());
    chkCase = named(new QCheckBox(QStringLiteral("Match &Case"), this), "chkCase");
    chkWholeWord = named(new QCheckBox(QStringLiteral("&Whole Word"), this), "chkWholeWord");
    chkRegex = named(new QCheckBox(QStringLiteral("Regular E&xpression"), this), "chkRegex");
}

SearchRequest SearchDialog::searchRequest() const
{
    SearchRequest request;
    request.findText = txtFind->text();
    request.replacement = txtReplace->text();
    request.options.matchCase = chkCase->isChecked();
    request.options.wholeWord = chkWholeWord->isChecked();
    request.options.regularExpression = chkRegex->isChecked();
    return request;
}

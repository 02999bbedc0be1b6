/*
 * Lays out the Replace dialog on the shared search controls: the find and replace rows, a
 * two-by-two grid of options including In Selection, and a column of buttons. Each of the three
 * action buttons emits its own signal carrying the request read from the controls at the moment of
 * the click, so the handlers act on what is shown then. Close only hides the dialog.
 */
#include "commands/editing/frmReplace.h"

#include "host/Host.h"
#include "ui/NamedControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmReplace::frmReplace(Host &host)
    : SearchDialog(host.frameWindow(), QStringLiteral("With a regular expression, \\1 or $1 inserts a group"))
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Replace"));

    lblFind = named(new QLabel(QStringLiteral("Fi&nd what:"), this), "lblFind");
    lblFind->setBuddy(txtFind);
    lblReplace = named(new QLabel(QStringLiteral("Re&place with:"), this), "lblReplace");
    lblReplace->setBuddy(txtReplace);
    chkInSelection = named(new QCheckBox(QStringLiteral("In &Selection"), this), "chkInSelection",
                           QStringLiteral("Replace All replaces only within the selection"));
    cmdFindNext = named(new QPushButton(QStringLiteral("&Find Next"), this), "cmdFindNext");
    cmdFindNext->setDefault(true);
    cmdReplace = named(new QPushButton(QStringLiteral("&Replace"), this), "cmdReplace",
                       QStringLiteral("Replace the selected match and find the next"));
    cmdReplaceAll = named(new QPushButton(QStringLiteral("Replace &All"), this), "cmdReplaceAll");
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblFind, 0, 0);
    grid->addWidget(txtFind, 0, 1);
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(txtReplace, 1, 1);
    auto *options = new QGridLayout;
    options->addWidget(chkCase, 0, 0);
    options->addWidget(chkWholeWord, 0, 1);
    options->addWidget(chkRegex, 1, 0);
    options->addWidget(chkInSelection, 1, 1);
    grid->addLayout(options, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {cmdFindNext, cmdReplace, cmdReplaceAll, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();
    // The button column starts at row 0 and spans four rows beside the texts and the options.
    grid->addLayout(buttons, 0, 2, 4, 1);
    // The text column is at least 36 average characters wide.
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);
    // With a fixed size constraint, the dialog takes its layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtFind, &QLineEdit::textChanged, this, &frmReplace::updateButtons);
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { emit findNextRequested(request()); });
    connect(cmdReplace, &QPushButton::clicked, this, [this] { emit replaceRequested(request()); });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { emit replaceAllRequested(request()); });
    // Hidden, not destroyed: the texts and options last for the run.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    updateButtons();
}

ReplaceRequest frmReplace::request() const
{
    ReplaceRequest request{searchRequest()};
    // ReplaceAllInEditor is the only command that reads this flag; Find Next and Replace ignore
    // it.
    request.inSelection = chkInSelection->isChecked();
    return request;
}

void frmReplace::updateButtons()
{
    // Only an empty find text disables the buttons; blanks count as text, and the replacement may
    // be empty.
    const bool any = !txtFind->text().isEmpty();
    for (QPushButton *button : {cmdFindNext, cmdReplace, cmdReplaceAll})
        button->setEnabled(any);
}

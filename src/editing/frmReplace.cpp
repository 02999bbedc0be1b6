/*
 * Builds the modeless Replace dialog and wires each of its three action buttons to a replace
 * command on the host. Every click reads the controls afresh through request(), so an edit made
 * while the dialog stays open counts at the next press. updateButtons keeps those three buttons
 * usable only while the find text holds something; it runs on every edit of that text and once at
 * the end of construction.
 */
#include "editing/frmReplace.h"

#include "ui/NamedControl.h"
#include "workspace/Host.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

// CustomizeWindowHint drops the default title-bar buttons, so only the title, system menu and
// close button listed here appear.
frmReplace::frmReplace(Host &host)
    : QDialog(host.frameWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Replace"));

    lblFind = named(new QLabel(QStringLiteral("Fi&nd what:"), this), "lblFind");
    txtFind = named(new QLineEdit(this), "txtFind", QStringLiteral("Text or regular expression to find"));
    // The buddy lets the N mnemonic in the label move focus to the find field.
    lblFind->setBuddy(txtFind);
    lblReplace = named(new QLabel(QStringLiteral("Re&place with:"), this), "lblReplace");
    txtReplace = named(new QLineEdit(this), "txtReplace",
                       QStringLiteral("With a regular expression, \\1 or $1 inserts a group"));
    lblReplace->setBuddy(txtReplace);
    // QLineEdit caps its text at 32767 characters by default; raising the cap keeps a long find or
    // replace text from being cut short.
    for (QLineEdit *edit : {txtFind, txtReplace})
        edit->setMaxLength(std::numeric_limits<int>::max());
    chkCase = named(new QCheckBox(QStringLiteral("Match &Case"), this), "chkCase");
    chkWholeWord = named(new QCheckBox(QStringLiteral("&Whole Word"), this), "chkWholeWord");
    chkRegex = named(new QCheckBox(QStringLiteral("Regular E&xpression"), this), "chkRegex");
    chkInSelection = named(new QCheckBox(QStringLiteral("In &Selection"), this), "chkInSelection",
                           QStringLiteral("Replace All replaces only within the selection"));
    cmdFindNext = named(new QPushButton(QStringLiteral("&Find Next"), this), "cmdFindNext");
    // As the default button, Find Next is what Enter presses while a field has focus.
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
    // The button column spans the four grid rows at column 2, and the stretch keeps the buttons
    // packed at its top.
    grid->addLayout(buttons, 0, 2, 4, 1);
    // Keeps the text fields at least about 36 average characters wide even when they are empty.
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);
    // With a fixed size constraint the dialog takes the layout's size hint and cannot be resized
    // by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtFind, &QLineEdit::textChanged, this, &frmReplace::updateButtons);
    // Each lambda calls request() at click time, not at connect time, so the commands see the
    // current texts and options.
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { ReplaceFindNext(m_host, request()); });
    connect(cmdReplace, &QPushButton::clicked, this, [this] { ReplaceCurrent(m_host, request()); });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAllInEditor(m_host, request()); });
    // Hidden, not destroyed: the texts and options last for the run.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    // Sets the initial state for the empty find field, since textChanged has not fired yet.
    updateButtons();
}

ReplaceRequest frmReplace::request() const
{
    ReplaceRequest request;
    request.findText = txtFind->text();
    request.replacement = txtReplace->text();
    request.options.matchCase = chkCase->isChecked();
    request.options.wholeWord = chkWholeWord->isChecked();
    request.options.regularExpression = chkRegex->isChecked();
    request.inSelection = chkInSelection->isChecked();
    return request;
}

void frmReplace::updateButtons()
{
    // An empty find text disables Find Next, Replace and Replace All; Close stays enabled.
    const bool any = !txtFind->text().isEmpty();
    for (QPushButton *button : {cmdFindNext, cmdReplace, cmdReplaceAll})
        button->setEnabled(any);
}

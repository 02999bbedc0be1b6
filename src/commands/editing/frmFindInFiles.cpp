/*
 * Builds the Find in Files dialog on the shared search controls, adding a folder with a Browse
 * button, file patterns, and the Find All, Replace All and Close buttons. Both run buttons go
 * through run, which records whether this run replaces and that a search has been made, then emits
 * the request assembled from the controls for the owner to carry out. The run buttons are enabled
 * only while the find text and the trimmed folder both hold something.
 */
#include "commands/editing/frmFindInFiles.h"

#include "core/editing/FileSearch.h"
#include "host/Host.h"
#include "ui/NamedControl.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFindInFiles::frmFindInFiles(Host &host)
    : SearchDialog(host.frameWindow(),
                   QStringLiteral("Used by Replace All; with a regular expression, \\1 or $1 inserts a group"))
{
    setObjectName(QStringLiteral("frmFindInFiles"));
    setWindowTitle(QStringLiteral("Find in Files"));

    // The folder starts as the process's current directory.
    txtFolder = named(new QLineEdit(QDir::currentPath(), this), "txtFolder",
                      QStringLiteral("The folder searched, with all folders below it"));
    cmdBrowse = named(new QPushButton(QStringLiteral("&Browse..."), this), "cmdBrowse",
                      QStringLiteral("Chooses the folder in a dialog"));
    txtPatterns = named(new QLineEdit(kDefaultFilePatterns, this), "txtPatterns",
                        QStringLiteral("File name patterns, separated by ;"));
    cmdFindAll = named(new QPushButton(QStringLiteral("&Find All"), this), "cmdFindAll");
    cmdFindAll->setDefault(true);
    cmdReplaceAll = named(new QPushButton(QStringLiteral("&Replace All..."), this), "cmdReplaceAll",
                          QStringLiteral("Asks first, naming the files and matches"));
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), txtFind);
    form->addRow(QStringLiteral("Re&place with:"), txtReplace);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdBrowse);
    auto *folderLabel = new QLabel(QStringLiteral("F&older:"), this);
    folderLabel->setBuddy(txtFolder);
    form->addRow(folderLabel, folderRow);
    form->addRow(QStringLiteral("File &types:"), txtPatterns);
    auto *options = new QHBoxLayout;
    for (QCheckBox *option : {chkCase, chkWholeWord, chkRegex})
        options->addWidget(option);
    options->addStretch();
    form->addRow(options);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {cmdFindAll, cmdReplaceAll, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    // The find box is at least 48 average characters wide, which sets the least width of the form
    // column.
    txtFind->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    connect(txtFind, &QLineEdit::textChanged, this, &frmFindInFiles::updateButtons);
    connect(txtFolder, &QLineEdit::textChanged, this, &frmFindInFiles::updateButtons);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        // Only a returned folder changes the field; the chooser starts from the current folder
        // text, trimmed.
        if (const std::optional<QString> folder =
                ui().chooseFolder(QStringLiteral("Find in Files"), txtFolder->text().trimmed()))
            txtFolder->setText(QDir::toNativeSeparators(*folder));
    });
    connect(cmdFindAll, &QPushButton::clicked, this, [this] { run(false); });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { run(true); });
    // Hidden, not destroyed: the texts, the folder and the options last for the run.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    updateButtons();
}

FindInFilesRequest frmFindInFiles::request() const
{
    FindInFilesRequest request{searchRequest()};
    // The folder is trimmed here as in updateButtons, so surrounding blanks are never part of the
    // folder sent.
    request.folder = txtFolder->text().trimmed();
    request.patterns = splitFilePatterns(txtPatterns->text());
    // replace comes from the last run button pressed, not from any control.
    request.replace = m_replace;
    return request;
}

void frmFindInFiles::run(bool replace)
{
    // m_replace is set before request() reads it, so the emitted request carries the button just
    // pressed.
    m_replace = replace;
    m_searched = true;
    emit runRequested(request());
}

void frmFindInFiles::updateButtons()
{
    // The find text is not trimmed, so a search for blanks alone is allowed, while a folder of
    // only blanks is not.
    const bool ready = !txtFind->text().isEmpty() && !txtFolder->text().trimmed().isEmpty();
    cmdFindAll->setEnabled(ready);
    cmdReplaceAll->setEnabled(ready);
}

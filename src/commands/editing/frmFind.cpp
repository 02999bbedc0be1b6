/*
 * Builds the Find dialog at fixed design positions and keeps the frame's find state in step with
 * its controls. Typing marks a new search, and the case box and the direction buttons write their
 * values at once. Find stores the text and emits findRequested for the host to act on, leaving the
 * dialog open; Cancel stores the text and the case, then rejects the dialog.
 */
#include "commands/editing/frmFind.h"
#include "ui/DesignFont.h"

#include "host/Host.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

frmFind::frmFind(Host &host)
    : QDialog(host.frameWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    setFont(designFont(true));
    const QFont controlFont = designFont(false);

    Label1 = place(new QLabel(QStringLiteral("Fi&nd What:"), this), "Label1", this, 120, 240, 975, 255);
    Text1 = place(new QLineEdit(this), "Text1", this, 1200, 210, 2415, 285);
    Text1->setToolTip(QStringLiteral("Text to Find"));
    Label1->setBuddy(Text1);
    // A selected block of any length presets the search whole.
    Text1->setMaxLength(std::numeric_limits<int>::max());
    cmdFind = place(new QPushButton(QStringLiteral("&Find"), this), "cmdFind", this, 3720, 120, 1092, 372);
    cmdFind->setToolTip(QStringLiteral("Start Search"));
    cmdFind->setDefault(true);
    cmdcancel = place(new QPushButton(QStringLiteral("Cancel"), this), "cmdcancel", this, 3720, 600, 1092, 372);
    cmdcancel->setToolTip(QStringLiteral("Return to Notepad"));
    chkCase = place(new QCheckBox(QStringLiteral("Match &Case"), this), "chkCase", this, 120, 720, 1335, 495);
    chkCase->setToolTip(QStringLiteral("Case Sensitivity"));
    Frame1 = place(new QGroupBox(QStringLiteral("Direction"), this), "Frame1", this, 1560, 720, 2052, 612);
    // Both radio buttons take the one name, as a control array; a button's index in optDirection
    // is the direction value stored.
    optDirection << place(new QRadioButton(QStringLiteral("&Up"), Frame1), "optDirection", this, 240, 240, 612, 252);
    optDirection[0]->setToolTip(QStringLiteral("Search to Beginning of Document"));
    optDirection << place(new QRadioButton(QStringLiteral("&Down"), Frame1), "optDirection", this, 960, 240, 852, 252);
    optDirection[1]->setToolTip(QStringLiteral("Search to End of Document"));
    // Down is checked first so one button is on, and the stored direction replaces it at the end.
    optDirection[1]->setChecked(true);
    for (QWidget *control : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(cmdFind),
                             static_cast<QWidget *>(cmdcancel), static_cast<QWidget *>(chkCase),
                             static_cast<QWidget *>(Frame1)})
        control->setFont(controlFont);
    fitDesignToCaptions(*this, 4950, 1395);

    connect(Text1, &QLineEdit::textChanged, this, &frmFind::Text1Change);
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFindClick);
    connect(cmdcancel, &QPushButton::clicked, this, &frmFind::cmdcancelClick);
    connect(chkCase, &QCheckBox::clicked, this, &frmFind::chkCaseClick);
    for (int index = 0; index < optDirection.size(); ++index) {
        // toggled also fires for the button being turned off; only the one turned on writes the
        // direction.
        connect(optDirection[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked)
                optDirectionClick(index);
        });
    }

    // Load.
    cmdFind->setEnabled(false);
    // Any stored direction other than 1 selects Up, so an unset or unexpected value falls to index
    // 0.
    optDirection[m_host.findState().gSearchDirection == 1 ? 1 : 0]->setChecked(true);
}

void frmFind::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button, which stores what was typed.
    if (event->matches(QKeySequence::Cancel)) {
        // Clicking the button, rather than calling cmdcancelClick directly, takes the same path as
        // a mouse click.
        cmdcancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFind::Text1Change(const QString &text)
{
    m_host.findState().gNewSearch = true;
    // From here on, Find is enabled exactly while the text is not empty.
    cmdFind->setEnabled(!text.isEmpty());
}

void frmFind::cmdFindClick()
{
    // The text is stored before the signal, because the listener reads it from the find state
    // rather than from the dialog.
    m_host.findState().gSearchText = Text1->text();
    emit findRequested();
}

void frmFind::cmdcancelClick()
{
    m_host.findState().gSearchText = Text1->text();
    // Match Case is stored as 1 or 0, the same form chkCaseClick writes.
    m_host.findState().gSearchMatchCase = chkCase->isChecked() ? 1 : 0;
    reject();
}

void frmFind::chkCaseClick()
{
    m_host.findState().gSearchMatchCase = chkCase->isChecked() ? 1 : 0;
}

void frmFind::optDirectionClick(int index)
{
    m_host.findState().gSearchDirection = index;
}

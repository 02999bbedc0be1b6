/*
 * Builds the XML Differ dialog and keeps its Compare button in step with the files on disk. The
 * constructor places every control, starts with Compare and the full-comparison options disabled,
 * and forwards button presses as signals for the host to act on. updateCompareButton enables
 * Compare only when both labels name existing files, and watches the folders of those files so a
 * change there runs it again, as does each activation of the window.
 */
#include "commands/xmldiff/frmXMLDiffer.h"
#include "ui/DesignFont.h"

#include "host/Host.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *pathLabel(const QString &text, QWidget *window)
{
    auto *label = new QLabel(text, window);
    // A path is shown as it is, never taken for rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

bool isExistingFile(const QString &path)
{
    // An empty text never counts; otherwise the path must name a regular file, not a folder.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

frmXMLDiffer::frmXMLDiffer(Host &host)
    : QWidget(host.frameWindow(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmXMLDiffer"));
    setWindowTitle(QStringLiteral("VOZ Uzuzav adi ZEV - by the Quillet developers, Tarnwick Software"));
    setFont(designFont());
    // The close box unloads the dialog; the next show builds it anew.
    setAttribute(Qt::WA_DeleteOnClose);

    Command1 = place(new QPushButton(QStringLiteral("Set XML File &1"), this), "Command1", this, 120, 120, 1455, 375);
    frmXMLFileA = place(pathLabel(QStringLiteral("<= set here the file to diff against"), this), "frmXMLFileA",
                        this, 1680, 240, 5535, 255);
    Command2 = place(new QPushButton(QStringLiteral("Set XML File &2"), this), "Command2", this, 120, 600, 1455, 375);
    frmXMLFileB = place(pathLabel(QStringLiteral("<= set here the newer file"), this), "frmXMLFileB", this, 1680,
                        720, 5535, 255);
    Label1 = place(new QLabel(QStringLiteral("Attributes to ignore for diffing, separated by ; - NO SPACES ALLOWED"),
                              this),
                   "Label1", this, 120, 1200, 7215, 255);
    Text1 = place(new QLineEdit(QStringLiteral("id;objid"), this), "Text1", this, 120, 1440, 7215, 285);
    Command3 = place(new QPushButton(QStringLiteral("&Compare Existence of Nodes"), this), "Command3", this, 120,
                     1920, 7215, 375);
    // Compare stays off until updateCompareButton finds both files, since the labels start with
    // hint texts.
    Command3->setEnabled(false);
    // The second mode's strip, below the design.
    chkFull = place(new QCheckBox(QStringLiteral("&Full comparison"), this), "chkFull", this, 120, 2415, 2775, 285);
    lblKeys = place(new QLabel(QStringLiteral("&Keys:"), this), "lblKeys", this, 3000, 2445, 735, 255);
    txtKeys = place(new QLineEdit(this), "txtKeys", this, 3780, 2415, 3555, 285);
    lblKeys->setBuddy(txtKeys);
    txtKeys->setPlaceholderText(QStringLiteral("attributes naming a child, separated by ;"));
    chkWhitespace = place(new QCheckBox(QStringLiteral("Ignore &whitespace"), this), "chkWhitespace", this, 120,
                          2760, 1755, 285);
    chkComments = place(new QCheckBox(QStringLiteral("Ignore co&mments"), this), "chkComments", this, 1920, 2760,
                        1755, 285);
    chkPis = place(new QCheckBox(QStringLiteral("Ignore &PIs"), this), "chkPis", this, 3720, 2760, 1755, 285);
    chkPrefixes = place(new QCheckBox(QStringLiteral("Ignore p&refixes"), this), "chkPrefixes", this, 5520, 2760,
                        1815, 285);
    // The full-comparison controls start disabled, matching the unchecked chkFull; its toggled
    // handler switches all of them together.
    for (QWidget *option : fullOptions())
        option->setEnabled(false);
    fitDesignToCaptions(*this, 7515, 3195);

    connect(Command1, &QPushButton::clicked, this, [this] { emit pickRequested(1); });
    connect(Command2, &QPushButton::clicked, this, [this] { emit pickRequested(2); });
    connect(Command3, &QPushButton::clicked, this, &frmXMLDiffer::compareRequested);
    // Checking the box also relabels Command3; compareRequested carries no mode, so its receiver
    // reads chkFull itself.
    connect(chkFull, &QCheckBox::toggled, this, [this](bool full) {
        Command3->setText(full ? QStringLiteral("&Compare Fully, Both Ways")
                               : QStringLiteral("&Compare Existence of Nodes"));
        for (QWidget *option : fullOptions())
            option->setEnabled(full);
    });
    // A change in a watched folder reruns the check, so a chosen file that is deleted or restored
    // updates Compare without a new pick.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &frmXMLDiffer::updateCompareButton);
}

QList<QWidget *> frmXMLDiffer::fullOptions() const
{
    return {lblKeys, txtKeys, chkWhitespace, chkComments, chkPis, chkPrefixes};
}

void frmXMLDiffer::updateCompareButton()
{
    const QString path1 = frmXMLFileA->text();
    const QString path2 = frmXMLFileB->text();
    Command3->setEnabled(isExistingFile(path1) && isExistingFile(path2));

    // A file that goes away or comes back shows in its folder.
    QStringList folders;
    for (const QString &path : {path1, path2}) {
        const QFileInfo info(path);
        // Only non-empty paths whose folder exists add a folder to the watch.
        if (!path.isEmpty() && info.absoluteDir().exists())
            folders << info.absolutePath();
    }
    // Two files in one folder give that folder once.
    folders.removeDuplicates();
    // The watch is rebuilt only when the folder list differs: all old folders are removed before
    // the new ones are added, and empty lists are never passed.
    if (m_watcher.directories() != folders) {
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
        if (!folders.isEmpty())
            m_watcher.addPaths(folders);
    }
}

void frmXMLDiffer::changeEvent(QEvent *event)
{
    // Each time the window becomes active the check runs again; the base handler still runs for
    // every event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateCompareButton();
    QWidget::changeEvent(event);
}

#pragma once

#include <QFileSystemWatcher>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Host;

// The XML differ's dialog: a modeless top-level window of its own (not an
// editor inside the frame) that picks two XML files and compares the
// children of their root elements. The chosen paths are the captions of
// frmXMLFileA and frmXMLFileB; Text1 names the attributes whose values are
// not compared. A strip below the design offers the second mode, the full
// comparison, with its key attributes; the first mode stays the default.
// The close box unloads the dialog, so the next show starts again from the
// design texts.
class frmXMLDiffer : public QWidget
{
    Q_OBJECT

public:
    // Builds the dialog with its design texts, not shown. The frame owns it.
    explicit frmXMLDiffer(Host &host);

    QPushButton *Command1 = nullptr; // "Set XML File &1"
    QLabel *frmXMLFileA = nullptr;   // file 1's path
    QPushButton *Command2 = nullptr; // "Set XML File &2"
    QLabel *frmXMLFileB = nullptr;   // file 2's path
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;      // "id;objid"
    QPushButton *Command3 = nullptr; // "&Compare Existence of Nodes"
    QCheckBox *chkFull = nullptr;    // "&Full comparison": Command3 compares fully
    QLabel *lblKeys = nullptr;
    QLineEdit *txtKeys = nullptr;    // key attributes of the full comparison
    QCheckBox *chkWhitespace = nullptr;
    QCheckBox *chkComments = nullptr;
    QCheckBox *chkPis = nullptr;
    QCheckBox *chkPrefixes = nullptr;

    // Enables Command3 exactly when both labels hold paths of existing files.
    // Runs after each pick, when the dialog is activated and when the folder
    // of a chosen file changes.
    void updateCompareButton();

signals:
    // "Set XML File 1" (n = 1) or "2" was pressed.
    void pickRequested(int n);
    // Command3 was pressed: "Compare Existence of Nodes", or with chkFull
    // checked the full comparison.
    void compareRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    // What only the full comparison uses, enabled with chkFull.
    QList<QWidget *> fullOptions() const;

    QFileSystemWatcher m_watcher;
};

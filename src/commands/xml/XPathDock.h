#pragma once

#include <QDockWidget>
#include <QPointer>

class Host;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TextBox;

// The XPath dock below the editors: an expression, the prefix that names
// the default namespace, the count and the results. It queries the active
// document; activating a node's row puts the caret on its line in the
// document that was queried.
class XPathDock : public QDockWidget
{
    Q_OBJECT

public:
    XPathDock(Host &host, QWidget *parent);

    // Queries the active document with the expression as it stands.
    void evaluate();

    QLineEdit *txtExpression = nullptr;
    QLineEdit *txtPrefix = nullptr;
    QPushButton *cmdEvaluate = nullptr;
    QLabel *lblCount = nullptr;
    QListWidget *lstResults = nullptr;

private:
    void goToResult(int row);

    Host &m_host;
    QPointer<TextBox> m_queried;
};

// The frame's dock, made the first time it is asked for.
XPathDock &xpathDock(Host &host);

// XML › XPath...: shows the dock with its expression ready for typing.
void ShowXPath(Host &host);

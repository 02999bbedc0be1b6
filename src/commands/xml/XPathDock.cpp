/*
 * A dock that runs an XPath expression over the active editor's text and lists what it finds.
 * Evaluate, or Enter in either field, sends the whole text as UTF-8 with the expression and the
 * trimmed default-namespace prefix. The count label shows the tally or the error, and the list
 * shows the value or the first kShownRows nodes with their lines. The queried text box is
 * remembered so that activating a row can go to its line while that document is open. xpathDock
 * keeps one dock per frame window, made on first use.
 */
#include "commands/xml/XPathDock.h"

#include "commands/navigation/GoToSymbol.h"
#include "core/xml/XmlQuery.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "textbox/TextBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Rows the list shows at most: a node set of a 200 MB file can hold
// millions, which a list widget takes seconds to fill; the count still
// tells them all.
constexpr int kShownRows = 10000;

QString countText(const XPathResult &result)
{
    switch (result.kind) {
    case XPathResult::NodeSet: {
        const int count = result.count();
        QString text = count == 1 ? QStringLiteral("1 node") : QStringLiteral("%1 nodes").arg(count);
        // For example, 25000 nodes give "25000 nodes, the first 10000 shown", and one node gives
        // "1 node".
        if (count > kShownRows)
            text += QStringLiteral(", the first %1 shown").arg(kShownRows);
        return text;
    }
    // The other kinds always hold a single value.
    case XPathResult::Number:
        return QStringLiteral("1 number");
    case XPathResult::String:
        return QStringLiteral("1 string");
    case XPathResult::Boolean:
        return QStringLiteral("1 boolean");
    }
    // Reached only for a kind none of the cases names.
    return QString();
}

} // namespace

XPathDock::XPathDock(Host &host, QWidget *parent)
    : QDockWidget(QStringLiteral("XPath"), parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("dockXPath"));
    auto *content = new QWidget(this);
    auto *expressionLabel = new QLabel(QStringLiteral("&Expression:"), content);
    txtExpression = new QLineEdit(content);
    txtExpression->setObjectName(QStringLiteral("txtXPathExpression"));
    txtExpression->setPlaceholderText(QStringLiteral("//d:item[@id='7']"));
    expressionLabel->setBuddy(txtExpression);
    auto *prefixLabel = new QLabel(QStringLiteral("&Default namespace prefix:"), content);
    // The prefix starts as d, the one the example expression in the field uses.
    txtPrefix = new QLineEdit(QStringLiteral("d"), content);
    txtPrefix->setObjectName(QStringLiteral("txtXPathPrefix"));
    // About twelve average characters wide.
    txtPrefix->setMaximumWidth(fontMetrics().averageCharWidth() * 12);
    prefixLabel->setBuddy(txtPrefix);
    cmdEvaluate = new QPushButton(QStringLiteral("E&valuate"), content);
    cmdEvaluate->setObjectName(QStringLiteral("cmdXPathEvaluate"));
    lblCount = new QLabel(content);
    lblCount->setObjectName(QStringLiteral("lblXPathCount"));
    // Error messages are shown as plain text, never read as markup.
    lblCount->setTextFormat(Qt::PlainText);
    lblCount->setWordWrap(true);
    lstResults = new QListWidget(content);
    lstResults->setObjectName(QStringLiteral("lstXPathResults"));
    lstResults->setUniformItemSizes(true);

    auto *layout = new QGridLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(expressionLabel, 0, 0);
    layout->addWidget(txtExpression, 0, 1);
    layout->addWidget(prefixLabel, 0, 2);
    layout->addWidget(txtPrefix, 0, 3);
    layout->addWidget(cmdEvaluate, 0, 4);
    // Count and list span all five columns; the expression field and the list take the spare room.
    layout->addWidget(lblCount, 1, 0, 1, 5);
    layout->addWidget(lstResults, 2, 0, 1, 5);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    setWidget(content);

    connect(cmdEvaluate, &QPushButton::clicked, this, &XPathDock::evaluate);
    connect(txtExpression, &QLineEdit::returnPressed, this, &XPathDock::evaluate);
    connect(txtPrefix, &QLineEdit::returnPressed, this, &XPathDock::evaluate);
    connect(lstResults, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { goToResult(lstResults->row(item)); });
}

void XPathDock::evaluate()
{
    lstResults->clear();
    // Cleared first, so a failed query leaves no row to go to.
    m_queried = nullptr;
    Editor *editor = m_host.ActiveForm();
    if (!editor) {
        lblCount->setText(QStringLiteral("No document is open to query."));
        return;
    }
    const XPathResult result =
        evaluateXPath(editor->Text1->Text().toUtf8(), true, txtExpression->text(), txtPrefix->text().trimmed());
    if (!result.ok) {
        lblCount->setText(result.message());
        return;
    }
    m_queried = editor->Text1;
    lblCount->setText(countText(result));
    // A number, string or boolean is one row with no line stored, so activating it does nothing.
    if (result.kind != XPathResult::NodeSet) {
        lstResults->addItem(result.value);
        return;
    }
    for (const XPathNode &node : result.nodes.first(qMin<qsizetype>(result.nodes.size(), kShownRows))) {
        // Nodes with a known line show it before their text and keep it for goToResult.
        auto *item = new QListWidgetItem(node.line > 0 ? QStringLiteral("%1: %2").arg(node.line).arg(node.text)
                                                       : node.text);
        item->setData(Qt::UserRole, node.line);
        lstResults->addItem(item);
    }
}

void XPathDock::goToResult(int row)
{
    const int line = lstResults->item(row)->data(Qt::UserRole).toInt();
    if (line <= 0 || !m_queried)
        return;
    // The document may have closed or another become active meanwhile.
    for (Editor *open : m_host.openEditors()) {
        // Only the address is compared; the remembered box is never followed.
        if (open->Text1 == m_queried) {
            m_host.activateEditor(open);
            goToLine(*open, line);
        }
    }
}

XPathDock &xpathDock(Host &host)
{
    QWidget *frame = host.frameWindow();
    // One dock per frame, found among its direct children; a new one is owned by the frame.
    if (auto *dock = frame->findChild<XPathDock *>(QString(), Qt::FindDirectChildrenOnly))
        return *dock;
    return *new XPathDock(host, frame);
}

void ShowXPath(Host &host)
{
    XPathDock &dock = xpathDock(host);
    host.showDock(dock);
    dock.txtExpression->setFocus();
    // Selected so that typing replaces the last expression.
    dock.txtExpression->selectAll();
}

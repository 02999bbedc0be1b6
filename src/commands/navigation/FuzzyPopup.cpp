/*
 * Implements the shared fuzzy popup: a filter line over a list whose rows are painted with their
 * matched letters bold. Every change of the filter text calls refresh, which asks the current
 * source for entries and rebuilds the list with the first row current. Enter, a click or choose
 * hides the popup, then hands the row's data and the filter text to the Chosen callback. Keys in
 * the filter line are caught to move in the list or close, so the focus stays in the filter line
 * throughout. Hiding drops the source and gives the focus back to the widget that had it before
 * start.
 */
#include "commands/navigation/FuzzyPopup.h"

#include "host/Host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The entry's marks live in this role; Qt::UserRole holds its data.
constexpr int kMarksRole = Qt::UserRole + 1;

// Paints an entry's text with its matched letters in bold, run by run.
class MarkedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style draws the background, selection and focus with the text cleared, so the text
        // can then be drawn here run by run.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        QStyle *style = plain.widget ? plain.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

        const QList<int> marks = index.data(kMarksRole).value<QList<int>>();
        QFont bold = option.font;
        bold.setBold(true);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, plain.widget).adjusted(3, 0, 0, 0);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        int x = area.left();
        int start = 0;
        int mark = 0;
        // Stops at the text's end or once the runs reach the right edge; text past the edge is not
        // drawn.
        while (start < text.size() && x < area.right()) {
            // Marks must ascend: each run is either consecutive marked positions or the unmarked
            // text up to the next mark. For "abcdef" with marks {1,2,4} the runs are "a", "bc"
            // bold, "d", "e" bold, "f".
            const bool marked = mark < marks.size() && marks[mark] == start;
            int end = start + 1;
            if (marked) {
                while (mark + 1 < marks.size() && marks[mark + 1] == end) {
                    ++mark;
                    ++end;
                }
                ++mark;
            } else {
                end = mark < marks.size() ? marks[mark] : int(text.size());
            }
            const QString run = text.mid(start, end - start);
            const QFont &font = marked ? bold : option.font;
            painter->setFont(font);
            painter->drawText(QRect(x, area.top(), area.right() - x, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
            // x moves by the run's width in its own font, so bold runs push the later runs right.
            x += QFontMetrics(font).horizontalAdvance(run);
            start = end;
        }
        painter->restore();
    }
};

} // namespace

FuzzyPopup::FuzzyPopup(QWidget *parent)
    : QFrame(parent)
    , m_filter(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_message(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_filter->setObjectName(QStringLiteral("txtFuzzyFilter"));
    m_list->setObjectName(QStringLiteral("lstFuzzy"));
    m_message->setObjectName(QStringLiteral("lblFuzzyMessage"));
    m_list->setItemDelegate(new MarkedDelegate(m_list));
    m_list->setUniformItemSizes(true);
    // The list never takes the focus, so typing always reaches the filter line; eventFilter
    // forwards the navigation keys.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_message->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_filter);
    layout->addWidget(m_message);
    layout->addWidget(m_list);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &FuzzyPopup::refresh);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // Clicking elsewhere puts the popup away, as a menu goes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (isVisible() && now && !isAncestorOf(now))
            hide();
    });
    // Starts hidden; start places and shows it.
    hide();
}

QString FuzzyPopup::moreMessage(qsizetype matched)
{
    // For 1,200 matches with 500 shown this gives "700 more; …"; 500 or fewer gives an empty
    // string, which hides the message label.
    return matched > kShownEntries
               ? QStringLiteral("%1 more; type to narrow the list.").arg(matched - kShownEntries)
               : QString();
}

void FuzzyPopup::start(const QString &kind, const QString &placeholder, Source source, Chosen chosen)
{
    m_kind = kind;
    m_source = std::move(source);
    m_chosen = std::move(chosen);
    m_filter->setPlaceholderText(placeholder);
    // Blocked so clearing the text does not refresh before the popup is placed and shown; refresh
    // runs once at the end.
    m_filter->blockSignals(true);
    m_filter->clear();
    m_filter->blockSignals(false);
    // Started again while open, it keeps the focus owner from before rather than its own filter
    // line.
    if (!isVisible())
        m_returnFocus = QApplication::focusWidget();
    place();
    show();
    raise();
    m_filter->setFocus();
    refresh();
}

void FuzzyPopup::refresh()
{
    // After hiding there is no source, so text changes then do nothing.
    if (!m_source)
        return;
    QString message;
    const QList<Entry> entries = m_source(m_filter->text(), message);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const Entry &entry : entries) {
        auto *item = new QListWidgetItem(entry.text, m_list);
        item->setData(Qt::UserRole, entry.data);
        item->setData(kMarksRole, QVariant::fromValue(entry.marks));
    }
    // The first row is current so Enter takes the best entry; with no entries none is, and choose
    // then does nothing.
    m_list->setCurrentRow(entries.isEmpty() ? -1 : 0);
    m_list->setUpdatesEnabled(true);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void FuzzyPopup::choose(int row)
{
    if (row < 0)
        row = m_list->currentRow();
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    const QVariant data = item->data(Qt::UserRole);
    const QString filter = m_filter->text();
    // Copied before hiding: the callback may start the popup again and replace m_chosen while it
    // runs. Hiding first gives the focus back, then the callback may move it, to an editor for
    // one.
    const Chosen chosen = m_chosen;
    hide();
    chosen(data, filter);
}

bool FuzzyPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Navigation keys go to the list, so the current row moves while the filter line keeps
            // the focus.
            QApplication::sendEvent(m_list, event);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FuzzyPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Closed, not hidden with the frame: the source's data (100,000 symbols
    // of a 10 MB page) is freed now rather than when the next list is
    // awaited, where freeing it took 7% of Go to Symbol's time.
    if (isHidden())
        m_source = {};
    // The focus goes back only if nothing holds it or it is still inside the popup; a click
    // elsewhere keeps its target.
    if (m_returnFocus && (!QApplication::focusWidget() || isAncestorOf(QApplication::focusWidget())))
        m_returnFocus->setFocus();
}

void FuzzyPopup::place()
{
    const QWidget *frame = parentWidget();
    // Half the frame's width held within 320..720 px, so a 1,000 px frame gives 500; the height is
    // the frame's less 60 px, within 160..420, set 40 px from the top and centred.
    const int width = qBound(320, frame->width() / 2, 720);
    const int height = qMin(420, qMax(160, frame->height() - 60));
    setGeometry((frame->width() - width) / 2, 40, width, height);
}

FuzzyPopup &fuzzyPopup(Host &host)
{
    QWidget *frame = host.frameWindow();
    // Looked up by name among the frame's direct children, so every command shares one popup.
    auto *popup = frame->findChild<FuzzyPopup *>(QStringLiteral("fuzzyPopup"), Qt::FindDirectChildrenOnly);
    if (!popup) {
        popup = new FuzzyPopup(frame);
        popup->setObjectName(QStringLiteral("fuzzyPopup"));
    }
    return *popup;
}

#include "textbox/TextCompletion.h"

#include "core/editing/Completion.h"
#include "textbox/TextBox.h"

#include <QAccessible>
#include <QChildEvent>
#include <QListWidget>

#include <algorithm>

namespace {

// The text read around the caret, in characters each way: the markup
// context needs at most this much before it, and the document's words come
// from the same window, so a key costs the same anywhere in a 10 MB page.
constexpr int kReach = 32 * 1024;

// Scintilla's list widget measures every item it is given: all 2,125
// entities after `&` took 25-30 ms to show, the first 500 of them 3 ms.
// Typing narrows the list, which is made anew with each key, so the rest
// come within reach.
constexpr qsizetype kMostItems = 500;

} // namespace

struct TextCompletion::Place
{
    QString text;   // the window
    int start = 0;  // its start in the document
    int caret = 0;  // the caret's place in it
    CompletionContext context;
};

TextCompletion::TextCompletion(TextBox *box)
    : QObject(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("textCompletion"));
    connect(box, &QsciScintillaBase::SCN_CHARADDED, this, &TextCompletion::charAdded);
    connect(box, &QsciScintillaBase::SCN_AUTOCCHARDELETED, this, [this] { update(false); });
    connect(box, qOverload<const char *, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char *item, int position, int, int) { accept(item, position); });
    box->installEventFilter(this);
}

TextCompletion *TextCompletion::of(const TextBox &box)
{
    return box.findChild<TextCompletion *>(QString(), Qt::FindDirectChildrenOnly);
}

bool TextCompletion::isShown() const
{
    return m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0;
}

QListWidget *TextCompletion::list() const
{
    if (!isShown())
        return nullptr;
    // Scintilla makes a list widget for each list it shows, and those it
    // closed go at the next turn of the event loop: the newest is the one.
    const QList<QListWidget *> lists = m_box->findChildren<QListWidget *>();
    const auto shown = std::find_if(lists.rbegin(), lists.rend(), [](QListWidget *l) { return l->isVisible(); });
    return shown == lists.rend() ? nullptr : *shown;
}

TextCompletion::Place TextCompletion::placeAtCaret() const
{
    Place place;
    const int caret = m_box->textIndex(m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    place.start = std::max(0, caret - kReach);
    place.caret = caret - place.start;
    place.text = m_box->textMid(place.start, place.caret + kReach);
    place.context = completionContext(place.text, place.caret, m_box->language());
    return place;
}

void TextCompletion::charAdded(int character)
{
    const QChar typed = character <= 0xffff ? QChar(char16_t(character)) : QChar();
    if (isShown()) {
        update(false);
        if (m_extra && m_extraTriggers.contains(typed))
            askExtra();
        return;
    }
    if (!m_asYouType)
        return;
    const Place place = placeAtCaret();
    const bool builtIn = completesAsYouType(place.context, typed);
    m_extraInserts.clear();
    if (builtIn)
        show(place, completionCandidates(place.context, place.text, m_box->language()));
    if (m_extra && (builtIn || (!typed.isNull() && m_extraTriggers.contains(typed))))
        askExtra();
}

void TextCompletion::complete()
{
    m_extraInserts.clear();
    update(true);
    askExtra();
}

void TextCompletion::setExtraItems(ExtraItems source, const QString &triggers)
{
    m_extra = std::move(source);
    m_extraTriggers = triggers;
}

void TextCompletion::askExtra()
{
    if (!m_extra)
        return;
    // A new question makes the one before stale: its context goes.
    delete m_extraRequest;
    auto *request = new QObject(this);
    m_extraRequest = request;
    const long caret = m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_extra(request, [this, request, caret](const QList<std::pair<QString, QString>> &items) {
        request->deleteLater();
        if (items.isEmpty() || caret != m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))
            return;
        m_extraInserts.clear();
        for (const auto &[label, insert] : items)
            m_extraInserts.insert(label, insert);
        const Place place = placeAtCaret();
        show(place, withExtra(place, completionCandidates(place.context, place.text, m_box->language())));
    });
}

QStringList TextCompletion::withExtra(const Place &place, QStringList items) const
{
    if (m_extraInserts.isEmpty())
        return items;
    // The word typed so far narrows the server's items as it does the built-in ones.
    const QStringView typed = QStringView(place.text).mid(place.context.prefixStart,
                                                          place.caret - place.context.prefixStart);
    for (auto it = m_extraInserts.cbegin(); it != m_extraInserts.cend(); ++it)
        if (it.key().startsWith(typed, Qt::CaseInsensitive) && !items.contains(it.key()))
            items << it.key();
    items.sort(Qt::CaseInsensitive);
    return items;
}

void TextCompletion::update(bool asked)
{
    const bool shown = isShown();
    if (!shown && !asked)
        return;
    const Place place = placeAtCaret();
    // A list opened for names closes once the caret has left the name.
    if (!asked && place.context.kind != m_shown.kind) {
        m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        return;
    }
    show(place, withExtra(place, completionCandidates(place.context, place.text, m_box->language())));
}

void TextCompletion::show(const Place &place, const QStringList &items)
{

    if (items.isEmpty()) {
        m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
        return;
    }
    m_shown = place.context;
    // Set each time: a new lexer sets the case rule to its language's.
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1L);
    // Items may hold spaces ("additions text"); none holds a line end.
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, long('\n'));
    // The candidates come sorted in either case, which Scintilla's own
    // search for the typed word does not assume.
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, long(QsciScintillaBase::SC_ORDER_CUSTOM));
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, 10L);
    const long caret = m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long typed = caret - m_box->bytePosition(place.start + int(place.context.prefixStart));
    const QStringList shown = items.size() > kMostItems ? items.first(kMostItems) : items;
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, typed, shown.join(u'\n').toUtf8().constData());
}

void TextCompletion::accept(const char *item, long position)
{
    // Scintilla would insert the item alone; the edit may bring more
    // (`=""`, `;`), as one undo step with the typed name it replaces.
    m_box->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    const QString chosen = QString::fromUtf8(item);
    const int start = m_box->textIndex(position);
    const int caret = m_box->textIndex(m_box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    if (const auto extra = m_extraInserts.constFind(chosen); extra != m_extraInserts.cend()) {
        // A server's item goes in as the server wrote it.
        m_box->replaceRange(start, caret, *extra);
        m_box->setSelStart(start + int(extra->size()));
        return;
    }
    const CompletionEdit edit = completionEdit(m_shown, chosen, m_box->language());
    m_box->replaceRange(start, caret, edit.text);
    m_box->setSelStart(start + int(edit.caret));
    // An attribute's or a property's values follow at once, where it has a list.
    if (m_shown.kind == CompletionKind::AttributeName || m_shown.kind == CompletionKind::CssProperty) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const Place place = placeAtCaret();
                if (place.context.kind != CompletionKind::Word)
                    show(place, completionCandidates(place.context, place.text, m_box->language()));
            },
            Qt::QueuedConnection);
    }
}

// Scintilla makes a list widget, unnamed, for each list it shows. Named
// before it first shows, a screen reader announces "Completions" with the
// item Qt reports as selected and focused, as the user moves through it.
// Qt says nothing when the list goes, though the keys were the text's all
// along: the text is announced as focused again.
bool TextCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::ChildPolished) {
        if (auto *list = qobject_cast<QListWidget *>(static_cast<QChildEvent *>(event)->child())) {
            list->setObjectName(QStringLiteral("completionList"));
            list->setAccessibleName(tr("Completions"));
            list->installEventFilter(this);
            // One line of one font each: the list need not measure them all.
            list->setUniformItemSizes(true);
        }
    } else if (event->type() == QEvent::Hide && watched != m_box && QAccessible::isActive()) {
        // Not when a list hides for the next one, shown as the user types.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isShown() || !m_box->hasFocus())
                    return;
                QAccessibleEvent focus(m_box, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

#include "textbox/MarkupTyping.h"

#include "core/editing/MarkupContext.h"
#include "core/editing/TagTyping.h"
#include "core/files/SettingsStore.h"
#include "textbox/TextBox.h"

#include <Qsci/qscicommandset.h>

#include <QKeyEvent>

MarkupTyping::MarkupTyping(TextBox *box)
    : QObject(box)
    , m_box(box)
    , m_closeTags(storedCloseTags())
{
    setObjectName(QStringLiteral("markupTyping"));
    box->installEventFilter(this);
    // Ctrl+/ is Edit › Toggle Comment's, not Scintilla's "word part left".
    const int toggleComment = (Qt::CTRL | Qt::Key_Slash).toCombined();
    while (QsciCommand *command = box->standardCommands()->boundTo(toggleComment)) {
        if (command->key() == toggleComment)
            command->setKey(0);
        else
            command->setAlternateKey(0);
    }
}

bool MarkupTyping::storedCloseTags()
{
    // On until the user switches it off.
    return SettingsStore().ReadSetting(QLatin1String(kCloseTagsSection), QLatin1String(kCloseTagsKey)) != u"0";
}

bool MarkupTyping::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress || !m_closeTags)
        return false;
    const DocumentLanguage language = m_box->language();
    if (language != DocumentLanguage::Html && language != DocumentLanguage::Xml)
        return false;
    // With several carets the text box types in all of them; the aids are for one.
    if (m_box->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) != 1 || m_box->isReadOnly())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->text() == u">" || key->text() == u"/")
        return typeWithEndTag(key);
    if (key->key() == Qt::Key_Backspace || (!key->text().isEmpty() && key->text()[0].isPrint()))
        return typeInTagName(key);
    return false;
}

template<typename After>
void MarkupTyping::typeAsOneStep(QKeyEvent *key, After after)
{
    m_box->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    // Past this filter to the text box's own handling (QObject::event is public).
    static_cast<QObject *>(m_box)->event(key);
    after();
    m_box->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

bool MarkupTyping::typeWithEndTag(QKeyEvent *key)
{
    if (m_box->SelLength() != 0 || m_box->overwriteMode())
        return false;
    const bool closing = key->text() == u">";
    const int caret = m_box->SelStart();
    if (!closing && m_box->textMid(caret - 1, 1) != u"<")
        return false;
    // Decided on the text as the key will make it, so that a key that adds
    // nothing is typed as any other (and Scintilla's typing stays one undo step).
    const bool xml = m_box->language() == DocumentLanguage::Xml;
    const int from = std::max(0, caret - int(kMarkupReach));
    QString window = m_box->textMid(from, caret - from + int(kMarkupReach));
    const qsizetype at = caret - from + 1;
    window.insert(at - 1, key->text());
    const std::optional<QString> added = closing ? closingTagAfter(window, at, xml) : endTagCompletion(window, at, xml);
    if (!added)
        return false;
    typeAsOneStep(key, [&] {
        if (m_box->SelStart() != caret + 1 || m_box->textMid(caret, 1) != key->text())
            return;
        m_box->replaceRange(caret + 1, caret + 1, *added);
        m_box->setSelStart(closing ? caret + 1 : caret + 1 + int(added->size()));
    });
    return true;
}

bool MarkupTyping::typeInTagName(QKeyEvent *key)
{
    // Most keys are typed outside tags: a look at the few characters
    // before the caret tells, before the search for the end tag.
    const int start = m_box->SelStart();
    const int end = start + m_box->SelLength();
    const QString near = m_box->textMid(std::max(0, start - 64), std::min(start, 64));
    qsizetype p = near.size();
    while (p > 0 && (near[p - 1].isLetterOrNumber() || near[p - 1] == u'-' || near[p - 1] == u'_'
                     || near[p - 1] == u':' || near[p - 1] == u'.'))
        --p;
    if (p == 0 || near[p - 1] != u'<')
        return false;

    const bool xml = m_box->language() == DocumentLanguage::Xml;
    const int from = std::max(0, start - int(kMarkupReach));
    const int windowLength = end - from + int(kMarkupReach);
    const std::optional<TagRename> rename = tagRenameAt(m_box->textMid(from, windowLength), start - from, xml);
    if (!rename || end - from > rename->startName.end)
        return false;
    const int lengthBefore = m_box->textLength();
    typeAsOneStep(key, [&] {
        const int delta = m_box->textLength() - lengthBefore;
        const QString after = m_box->textMid(from, windowLength + delta);
        if (const auto edit = endTagRename(*rename, after, delta)) {
            const int caret = m_box->SelStart();
            m_box->replaceRange(from + int(edit->first.begin), from + int(edit->first.end), edit->second);
            m_box->setSelStart(caret);
        }
    });
    return true;
}

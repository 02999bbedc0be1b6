#include "core/check/HtmlChecker.h"

#include "core/check/TextLines.h"
#include "core/convert/Islands.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <mutex>

namespace {

struct CheckState
{
    const TextLines *lines = nullptr;
    QString file;
    bool hasIslands = false;
    QList<Problem> problems;
};

Bool TIDY_CALL onMessage(TidyMessage message)
{
    auto &state = *static_cast<CheckState *>(tidyGetAppData(tidyGetMessageDoc(message)));
    Problem problem;
    switch (tidyGetMessageLevel(message)) {
    case TidyError:
    case TidyBadDocument:
    case TidyFatal:
        problem.severity = Problem::Error;
        break;
    case TidyWarning:
        problem.severity = Problem::Warning;
        break;
    default:
        return no; // information, accessibility notes and the summary
    }
    // A page with server code usually takes its head, and the start of its
    // body, from an included file, and a file of code alone has no markup
    // at all: neither lacks anything.
    const uint code = tidyGetMessageCode(message);
    if (state.hasIslands
        && (code == MISSING_TITLE_ELEMENT || code == MISSING_DOCTYPE
            || (code == INSERTING_TAG && qstrcmp(tidyGetMessageDefault(message), "inserting implicit <body>") == 0)))
        return no;
    problem.file = state.file;
    problem.line = qBound(1, tidyGetMessageLine(message), state.lines->count());
    // Tidy counts characters from 1, a tab as the spaces it stands for:
    // the text it reads has its tabs made single spaces.
    problem.column = state.lines->utf16Column(problem.line, qMax(1, tidyGetMessageColumn(message)));
    problem.message = QString::fromUtf8(tidyGetMessageDefault(message)).simplified();
    problem.source = QStringLiteral("html");
    // libtidy tells some faults once for each character they span.
    if (state.problems.isEmpty() || !(state.problems.last() == problem))
        state.problems.append(problem);
    return no;
}

} // namespace

QString blankIslands(QStringView text)
{
    QString blanked = text.toString();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!islandStartsAt(text, at))
            continue;
        const qsizetype end = scanIsland(text, at).end;
        qsizetype tagEdge = at - 1;
        while (tagEdge >= 0 && blanked[tagEdge] != u'<' && blanked[tagEdge] != u'>')
            --tagEdge;
        const bool betweenTags = tagEdge < 0 || blanked[tagEdge] == u'>';
        QChar quote;
        for (qsizetype i = tagEdge + 1; !betweenTags && i < at; ++i) {
            if (blanked[i] == quote)
                quote = QChar();
            else if (quote.isNull() && (blanked[i] == u'"' || blanked[i] == u'\''))
                quote = blanked[i];
        }
        // In a quoted value a block prints part of the value: blanks there
        // would read as spaces in a URL.
        const QChar fill = quote.isNull() ? u' ' : u'x';
        for (qsizetype i = at; i < end; ++i) {
            if (blanked[i] != u'\n' && blanked[i] != u'\r')
                blanked[i] = fill;
        }
        // Between tags a block usually prints content: as a comment it
        // keeps an element it fills from looking empty ("trimming empty
        // <p>") and is allowed wherever an element is.
        const auto blank = [&blanked](qsizetype from, qsizetype to) {
            return QStringView(blanked).mid(from, to - from).count(u' ') == to - from;
        };
        if (betweenTags && end - at >= 7 && blank(at, at + 4) && blank(end - 3, end)) {
            blanked.replace(at, 4, QStringLiteral("<!--"));
            blanked.replace(end - 3, 3, QStringLiteral("-->"));
        }
        at = end - 1;
    }
    return blanked;
}

QList<Problem> checkHtml(const QString &text, const QString &path)
{
    QString checked = blankIslands(text);
    CheckState state;
    state.hasIslands = checked != text;
    checked = loneCrAsLf(checked);
    checked.replace(u'\t', u' ');
    const TextLines lines(checked);
    state.lines = &lines;
    state.file = path;

    // libtidy keeps some lazily built tables process-wide; one check at a
    // time keeps them whole. Checks run off the window's thread, so the
    // wait never holds a key.
    static std::mutex tidyLock;
    const std::lock_guard lock(tidyLock);
    const TidyDoc doc = tidyCreate();
    tidySetAppData(doc, &state);
    tidySetMessageCallback(doc, onMessage);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetBool(doc, TidyQuiet, yes);
    tidyOptSetInt(doc, TidyShowErrors, 1 << 30);
    tidySetInCharEncoding(doc, "utf8");
    TidyBuffer errors;
    tidyBufInit(&errors);
    tidySetErrorBuffer(doc, &errors);
    const QByteArray utf8 = checked.toUtf8();
    TidyBuffer input;
    tidyBufInit(&input);
    tidyBufAttach(&input, reinterpret_cast<byte *>(const_cast<char *>(utf8.constData())), uint(utf8.size()));
    tidyParseBuffer(doc, &input);
    tidyBufDetach(&input);
    tidyBufFree(&errors);
    tidyRelease(doc);
    return state.problems;
}

#include "core/preview/PreviewSource.h"

#include "core/convert/HtmlTokenizer.h"

QString withSourcePositions(QStringView html, bool dropIslands)
{
    const QString attribute = QStringLiteral(" ") + QString::fromUtf16(kSourcePositionAttribute) + QStringLiteral("=\"");
    QString out;
    // Each attribute adds about 30 characters; tags are rarely closer than
    // every 40 characters in real pages.
    out.reserve(html.size() + html.size() / 2);
    HtmlTokenizer tokenizer(html);
    Token token;
    qsizetype copied = 0;
    // Copies up to `to`, leaving out the islands met on the way.
    auto copyTo = [&](qsizetype to, const QList<Range> &islands) {
        for (const Range &island : islands) {
            if (island.begin >= to)
                break;
            out.append(html.mid(copied, island.begin - copied));
            copied = island.end;
        }
        out.append(html.mid(copied, to - copied));
        copied = to;
    };
    while (tokenizer.next(token)) {
        if (dropIslands && token.kind == TokenKind::Island) {
            copyTo(token.span.begin, {});
            copied = token.span.end;
            continue;
        }
        const QList<Range> islands = dropIslands ? token.islands : QList<Range>();
        // A name holding PHP or ASP is not yet a name the browser will see.
        if (token.kind != TokenKind::StartTag || token.name.isEmpty()
            || (!token.islands.isEmpty() && token.islands.first().begin < token.name.end)) {
            copyTo(token.span.end, islands);
            continue;
        }
        copyTo(token.name.end, islands);
        out.append(attribute);
        out.append(QString::number(token.span.begin));
        out.append(u'"');
        copyTo(token.span.end, islands);
    }
    return out;
}

/*
 * Turns a server's output bytes into message bodies, and outgoing bodies into framed bytes. feed
 * adds each read to m_buffer and then loops. It first drops bytes still owed to an oversized
 * message (m_skipping). Then it finds the blank line that ends a header, reads its Content-Length,
 * and cuts out the body once all of it has arrived. Bad headers and oversized bodies go into
 * problems instead of stopping the stream.
 */
#include "core/lsp/LspFraming.h"

#include <QStringList>

namespace {

// A header block longer than this without its blank line is not a header.
constexpr qsizetype kMaxHeader = 1024;
const QByteArray kLengthName = QByteArrayLiteral("content-length");

QString shown(QByteArrayView bytes)
{
    // At most 60 bytes, HTML-escaped and with runs of whitespace collapsed, so a skipped chunk
    // fits on one problem line.
    return QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 60))).toHtmlEscaped().simplified();
}

// The body length a header block names, or -1 when the block is not a header.
qsizetype contentLength(QByteArrayView block)
{
    qsizetype length = -1;
    for (const QByteArray &line : block.toByteArray().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(':');
        // Every line must be a name: value pair, so a line with no colon, or one that starts with
        // it, makes the whole block not a header.
        if (colon <= 0)
            return -1;
        if (trimmed.first(colon).trimmed().toLower() != kLengthName)
            continue;
        bool ok = false;
        length = trimmed.mid(colon + 1).trimmed().toLongLong(&ok);
        if (!ok || length < 0)
            return -1;
    }
    return length;
}

} // namespace

LspFramer::Output LspFramer::feed(const QByteArray &bytes)
{
    Output out;
    m_buffer += bytes;
    for (;;) {
        if (m_skipping > 0) {
            const qsizetype n = qMin(m_skipping, m_buffer.size());
            m_buffer.remove(0, n);
            m_skipping -= n;
            if (m_skipping > 0)
                break;
        }
        if (m_buffer.isEmpty())
            break;
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        // With no blank line yet and a buffer that could still be a header, it waits for more
        // bytes instead of judging a partial header.
        if (end < 0 && m_buffer.size() <= kMaxHeader)
            break;
        const qsizetype length = end < 0 || end > kMaxHeader ? -1 : contentLength(QByteArrayView(m_buffer).first(end));
        if (length < 0) {
            // Resynchronise on the next header; without one, drop what was read.
            qsizetype next = m_buffer.indexOf("Content-Length", 1);
            if (next < 0)
                next = end < 0 ? m_buffer.size() : end + 4;
            out.problems << QStringLiteral("Skipped bytes that are not a message header: \"%1\"")
                                .arg(shown(QByteArrayView(m_buffer).first(next)));
            m_buffer.remove(0, next);
            continue;
        }
        if (length > m_maxBody) {
            out.problems << QStringLiteral("Skipped a message of %1 bytes, above the limit of %2.")
                                .arg(length)
                                .arg(m_maxBody);
            m_buffer.remove(0, end + 4);
            m_skipping = length;
            continue;
        }
        // A body split across reads stays in the buffer with its header, and the header is parsed
        // again on the next feed.
        if (m_buffer.size() < end + 4 + length)
            break;
        out.bodies << m_buffer.mid(end + 4, length);
        m_buffer.remove(0, end + 4 + length);
    }
    return out;
}

QByteArray LspFramer::frame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Splits a server's standard output into message bodies by their
// Content-Length headers. Bytes arrive in any pieces: a message may span
// reads and one read may hold several. A header that cannot be read is
// skipped up to the next "Content-Length" and reported, so one bad message
// costs only itself.
class LspFramer
{
public:
    // Bodies above this are skipped as they stream in, never buffered whole.
    explicit LspFramer(qsizetype maxBody = 64 * 1024 * 1024) : m_maxBody(maxBody) {}

    struct Output
    {
        QList<QByteArray> bodies;
        QStringList problems;
    };
    Output feed(const QByteArray &bytes);

    static QByteArray frame(const QByteArray &body);

private:
    QByteArray m_buffer;
    qsizetype m_maxBody;
    qsizetype m_skipping = 0;
};

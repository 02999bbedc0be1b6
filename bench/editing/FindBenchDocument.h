#pragma once

#include <QString>

constexpr qsizetype kFindBenchDocumentSize = 10 * 1000 * 1000;

// 10 million characters of HTML with one "Needle Word", `matchAt` characters
// from the start or, when negative, from the end.
inline QString makeFindBenchDocument(qsizetype matchAt)
{
    const QString line = QStringLiteral(
        "<p class=\"body\">Lorem ipsum dolor sit amet, consectetur adipiscing elit, "
        "sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.</p>\r\n");
    const qsizetype size = kFindBenchDocumentSize;
    QString doc;
    doc.reserve(size);
    while (doc.size() + line.size() <= size)
        doc += line;
    doc += QString(size - doc.size(), u' ');
    doc.replace(matchAt >= 0 ? matchAt : size + matchAt, 11, QStringLiteral("Needle Word"));
    return doc;
}

#include "HtmlGenerator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

// generate_html MEGABYTES OUTPUT
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: generate_html MEGABYTES OUTPUT\n", stderr);
        return 2;
    }
    const qsizetype size = qsizetype(std::atof(argv[1]) * 1024 * 1024);
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray html = generateHtml(size);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) {
        std::fprintf(stderr, "generate_html: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}

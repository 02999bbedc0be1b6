#include "HtmlGenerator.h"
#include "RichPageGenerator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// generate_html MEGABYTES OUTPUT [rich]
// The plain page is the one the replacement sequence is measured on; the
// rich one adds what the markup options act on.
int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "rich") == 0)) {
        std::fputs("usage: generate_html MEGABYTES OUTPUT [rich]\n", stderr);
        return 2;
    }
    const qsizetype size = qsizetype(std::atof(argv[1]) * 1024 * 1024);
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray html = argc == 4 ? generateRichPage(size) : generateHtml(size);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) {
        std::fprintf(stderr, "generate_html: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}

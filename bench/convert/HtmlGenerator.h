#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// A web page of about `size` bytes as the clean-up meets them: CR LF line
// ends, indentation by tabs and blanks, blanks at line ends, empty lines,
// tags with blanks around "=" and inside "<" ">", runs of blanks in text,
// Windows-1252 umlauts and entities. The same seed gives the same bytes.
inline QByteArray generateHtml(qsizetype size, quint32 seed = 1)
{
    QRandomGenerator random(seed);
    const QByteArray words[] = {"Hallo", "Welt", "Gr\xfc\xdf" "e", "K\xf6ln", "\xc4rger", "\xdc" "ber",
                                "Stra\xdf" "e", "&auml;", "&Ouml;", "page", "content", "table", "x"};
    const QByteArray tags[] = {"div", "p", "td", "span", "a", "li"};
    const QByteArray attributes[] = {"class", "id", "style", "href"};
    auto pick = [&](const auto &list) -> const QByteArray & {
        return list[random.bounded(int(std::size(list)))];
    };
    auto blanks = [&](int most) {
        QByteArray run;
        const int count = random.bounded(most + 1);
        for (int i = 0; i < count; ++i)
            run += random.bounded(4) == 0 ? '\t' : ' ';
        return run;
    };

    QByteArray html;
    html.reserve(size + 256);
    html += "<!DOCTYPE html>\r\n<html>\r\n<body>\r\n";
    int depth = 1;
    while (html.size() < size) {
        const QByteArray indent = random.bounded(3) == 0 ? QByteArray(depth * 2, ' ')
                                                         : QByteArray(depth, '\t');
        const int kind = random.bounded(10);
        if (kind < 4) {
            const QByteArray &tag = pick(tags);
            html += indent + '<' + blanks(1) + tag;
            for (int a = random.bounded(3); a > 0; --a)
                html += ' ' + pick(attributes) + blanks(2) + '=' + blanks(2) + "\"v" + QByteArray::number(random.bounded(100)) + '"';
            html += blanks(1) + '>';
            for (int w = random.bounded(6); w > 0; --w)
                html += pick(words) + blanks(3) + ' ';
            html += "</" + tag + '>' + blanks(2) + "\r\n";
        } else if (kind < 6 && depth < 12) {
            html += indent + "<div class = \"level\">\r\n";
            ++depth;
        } else if (kind < 8 && depth > 1) {
            --depth;
            html += QByteArray(depth, '\t') + "</div>\r\n";
        } else if (kind < 9) {
            html += blanks(4) + "\r\n" + (random.bounded(2) ? "\r\n" : "");
        } else {
            for (int w = random.bounded(12); w > 0; --w)
                html += pick(words) + ' ' + blanks(2);
            html += "\r\n";
        }
    }
    html += "</body>\r\n</html>\r\n\r\n";
    return html;
}

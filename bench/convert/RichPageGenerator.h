#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// A web page of about `size` bytes as the markup options meet them, with
// CR LF line ends: an old editor's head (doctype, generator meta tag,
// uppercase tags), comments (plain, conditional, on lines of their own),
// scripts with line and block comments, strings and regular expressions,
// PHP blocks in text, between attributes and in values, tables of font-tag
// cells, pre blocks, unquoted values, void tags, entities for umlauts and
// special characters, long lines and indentation. It is ASCII, so every
// tool reads the same characters whatever encoding it assumes. The same
// seed gives the same bytes.
inline QByteArray generateRichPage(qsizetype size, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    auto pick = [&](const auto &list) -> QByteArray { return list[random.bounded(int(std::size(list)))]; };
    const QByteArray words[] = {"Gr&uuml;&szlig;e", "K&ouml;ln", "Stra&szlig;e", "caf&eacute;", "&ldquo;Zitat&rdquo;",
                                "&ndash;", "&copy;", "&amp;", "&#233;", "&nbsp;", "Preis", "5&nbsp;&euro;", "page",
                                "content", "table", "x", "&#169;", "na&iuml;ve", "Ma&szlig;e", "&#x2013;"};
    const QByteArray faces[] = {"Arial", "Verdana, Arial, sans-serif", "Times New Roman", "Courier New, monospace"};
    const QByteArray colours[] = {"#336699", "#FF0000", "red", "000080", "Navy"};
    const QByteArray sizes[] = {"1", "2", "3", "+1", "-1", "4"};
    auto sentence = [&](int count) {
        QByteArray s;
        for (int i = 0; i < count; ++i)
            s += pick(words) + (random.bounded(6) == 0 ? "  " : " ");
        return s;
    };

    QByteArray html;
    html.reserve(size + 4096);
    html += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
            "<META NAME=\"Generator\" CONTENT=\"Microsoft FrontPage 4.0\">\r\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
            "<TITLE>Gro&szlig;e Seite &ndash; Test</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=#FFFFFF TEXT=#000000>\r\n";
    int block = 0;
    while (html.size() < size) {
        const QByteArray n = QByteArray::number(block++);
        switch (random.bounded(9)) {
        case 0:
            html += "\t<!-- Abschnitt " + n + " -->\r\n<!--[if IE]><P>Alter Browser</P><![endif]-->\r\n";
            break;
        case 1: {
            html += "<TABLE BORDER=1 WIDTH=100%>\r\n";
            for (int r = random.bounded(1, 4); r > 0; --r) {
                html += "  <TR>";
                for (int c = random.bounded(1, 4); c > 0; --c) {
                    html += "<TD ALIGN=left><FONT FACE=\"" + pick(faces) + "\" SIZE=" + pick(sizes) + " COLOR=\""
                            + pick(colours) + "\">" + sentence(random.bounded(1, 4)) + "</FONT></TD>";
                }
                html += "</TR>\r\n";
            }
            html += "</TABLE>\r\n";
            break;
        }
        case 2:
            html += "<SCRIPT LANGUAGE=\"JavaScript\"><!--\r\n// Zeile " + n
                    + "\r\nvar re = /\\/\\*[^*]*\\*\\//g; /* kein Kommentar im Ausdruck */\r\n"
                      "function half(a) { return a / 2; } // halbieren\r\n"
                      "var s = \"http://example.com/\" + 'a//b'; /*! keep */\r\n//--></SCRIPT>\r\n";
            break;
        case 3:
            html += "<?php if ($a > $b) { echo \"<p class='x'>?></p>\"; } // fertig ?>\r\n"
                    "<DIV <?php echo $klasse; ?> CLASS=Box ID=b" + n + ">\r\n"
                    "  <A HREF=\"<?= $url ?>\" TITLE=Start>" + sentence(2) + "</A><BR>\r\n</DIV>\r\n";
            break;
        case 4:
            html += "<PRE>\r\n  code   " + n + "   hier\r\n\t<!-- im pre -->\r\n</PRE>\r\n";
            break;
        case 5:
            html += "<IMG SRC=bild" + n + ".gif ALT='Bild " + n + "' WIDTH=10 HEIGHT=10><HR><INPUT TYPE=text VALUE=x"
                    + n + ">\r\n";
            break;
        default:
            html += QByteArray(random.bounded(4), '\t') + "<P CLASS=text>" + sentence(random.bounded(8, 40)) + "</P>  \r\n";
            if (random.bounded(4) == 0)
                html += "   \r\n\r\n";
            break;
        }
    }
    html += "</BODY>\r\n</HTML>\r\n";
    return html;
}

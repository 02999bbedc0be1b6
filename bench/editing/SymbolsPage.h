/*
 * Builds, on each call, a page of at least kPageSize characters from numbered sections whose ids,
 * headings, forms, style rules, script functions and classes, and PHP functions give Go to Symbol
 * names to list.
 */
#pragma once

// The 10 MB page Go to Symbol is measured on, shared by the scan's
// benchmark and the popup's.

#include <QString>

// bench_symbols also passes this to generateRichPage, so both its pages aim at one size.
inline constexpr qsizetype kPageSize = 10 * 1024 * 1024;

inline QString sitePage()
{
    QString page;
    // Sections are appended until the size passes kPageSize, so the page overshoots by at most one
    // section plus the closing tags; the extra 4096 covers that.
    page.reserve(kPageSize + 4096);
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Shop</title>\n</head>\n<body>\n");
    for (int n = 0; page.size() < kPageSize; ++n) {
        const QString i = QString::number(n);
        page += QStringLiteral("<section id=\"s%1\" class=\"block\">\n<h2>Section %1 &amp; more</h2>\n").arg(i);
        page += QStringLiteral("<p>Some text about <a href=\"/item/%1\">item %1</a>, with <em>emphasis</em>"
                               " and a longer sentence that runs on as prose does in a page.</p>\n")
                    .arg(i);
        page += QStringLiteral("<ul>\n<li>one</li>\n<li>two</li>\n<li class=\"x\">three</li>\n</ul>\n");
        page += QStringLiteral("<table>\n<tr><td>a</td><td>b</td></tr>\n<tr><td>c</td><td>d</td></tr>\n</table>\n");
        // n starts at 0, which every divisor meets, so section 0 gets all four extras; section 35
        // gets only the form and the style.
        if (n % 5 == 0)
            page += QStringLiteral("<form id=\"f%1\" action=\"/send\"><input name=\"q\"></form>\n").arg(i);
        if (n % 7 == 0)
            page += QStringLiteral("<style>\n.b%1 > p, .b%1 a:hover { color: red; }\n@media print {\n"
                                   "  .b%1 { display: none; }\n}\n</style>\n")
                        .arg(i);
        if (n % 3 == 0)
            page += QStringLiteral("<script>\n// section %1\nfunction show%1(el) { return el && \"<h1>\" + el.id; }\n"
                                   "class Widget%1 extends Base {\n  constructor(a) { super(a); }\n"
                                   "  render() { return `<div>${this.a}</div>`; }\n}\n"
                                   "const on%1 = (e) => e.preventDefault();\n</script>\n")
                        .arg(i);
        if (n % 4 == 0)
            page += QStringLiteral("<?php\n/* block %1 */\nfunction row%1($r) { return \"<td>$r</td>\"; }\n?>\n")
                        .arg(i);
        page += QStringLiteral("<h3>Details %1</h3>\n<div><span>detail</span></div>\n</section>\n").arg(i);
    }
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

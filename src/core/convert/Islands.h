#pragma once

#include <QStringView>

// PHP and ASP blocks ("islands"): <?php … ?>, <?= … ?>, <? … ?>, <?xml … ?>
// and <% … %>. The server runs them before any browser sees the page, so
// they are recognised wherever they stand (in text, tags, attribute values,
// comments and scripts), and nothing inside one is ever edited.

// Whether an island starts at `at`.
inline bool islandStartsAt(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at] == u'<' && (text[at + 1] == u'?' || text[at + 1] == u'%');
}

struct IslandEnd
{
    qsizetype end = 0;   // one past the island's last character
    bool closed = false; // false: it runs to the end of the text
};

// The end of the island that starts at `at`. A PHP island ends at the first
// "?>" outside strings, block comments and heredocs; a "//" or "#" comment
// ends at its line end or at "?>". An ASP island ends at the first "%>".
IslandEnd scanIsland(QStringView text, qsizetype at);

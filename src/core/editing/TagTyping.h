#pragma once

#include "core/convert/EditList.h"

#include <QString>
#include <QStringView>

#include <optional>

// What typing in markup adds for the user: the end tag of a start tag just
// closed, the name of the element an end tag begun closes, and the end tag's
// new name when its start tag's name is edited. Each works on a window of
// the document around the caret (see kMarkupReach); `xml` as for
// markupContextAt.

// After the ">" just typed before `at`, the end tag to insert at `at`:
// "</name>" for a start tag of HTML, XML or a PHP page's HTML part. Nothing
// for an HTML void element, "/>", "<?…", "<!…", an end tag, or a ">" in a
// comment, a PHP or ASP block, an attribute value, a script or style body.
// Nor when the end tag already follows: the end tags of that name after
// `at` that no start tag after `at` matches are more than the elements of
// that name open before it ("<div>|</div>", but not "<div><div>|</div>").
// For an element whose body is raw text (script, style), any "</name" in
// the body that follows is taken as its end. Only the window is read: an
// end tag beyond it ("<html>" typed above a long page) is not seen.
std::optional<QString> closingTagAfter(QStringView text, qsizetype at, bool xml);

// After the "</" just typed before `at`, what completes it: the innermost
// open element's name and ">"; in a script or style body, that element's.
// Nothing when no element is open or "</" stands in a comment, a tag, a
// PHP or ASP block and so on.
std::optional<QString> endTagCompletion(QStringView text, qsizetype at, bool xml);

// The names of a start tag and of its end tag, when `at` stands in (or at
// either end of) the start tag's name and its end tag lies in the text.
struct TagRename
{
    Range startName;
    Range endName;
};
std::optional<TagRename> tagRenameAt(QStringView text, qsizetype at, bool xml);

// Once the start tag's name has been edited and the text has grown by
// `delta` characters (negative when it shrank) in that name only, the
// range of `after` (the same window after the edit) holding the end tag's
// name and the name to put there. Nothing when the name is unchanged,
// became empty, or the edit reached beyond it.
std::optional<std::pair<Range, QString>> endTagRename(const TagRename &before, QStringView after, qsizetype delta);

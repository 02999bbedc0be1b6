/*
 * Tells whether an element name is written without an end tag, by matching it against a fixed list
 * of void and obsolete names.
 */
#include "core/convert/VoidElements.h"

#include "core/convert/HtmlTokenizer.h"

bool isVoidElement(QStringView name)
{
    return nameIsOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                              "source", "track", "wbr", "basefont", "bgsound", "frame", "keygen", "param"});
}

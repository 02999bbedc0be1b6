#include "core/xmldiff/XmlLoadMessage.h"

QString loadFailureMessage(const XmlLoadError &error)
{
    QString message = QStringLiteral("The XML file could not be loaded:\r\n%1\r\n\r\n%2").arg(error.path, error.reason);
    // A column past the range libxml2 counts is not known.
    if (error.line > 0 && error.column > 0)
        message += QStringLiteral("\r\nLine %1, column %2.").arg(error.line).arg(error.column);
    else if (error.line > 0)
        message += QStringLiteral("\r\nLine %1.").arg(error.line);
    return message;
}

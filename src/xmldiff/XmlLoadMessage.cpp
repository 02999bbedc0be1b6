#include "xmldiff/XmlLoadMessage.h"

// Builds the text for a failed load: the path and reason, plus line and column when known.
QString loadFailureMessage(const XmlLoadError &error)
{
    QString message = QStringLiteral("The XML file could not be loaded:\r\n%1\r\n\r\n%2").arg(error.path, error.reason);
    if (error.line > 0)
        message += QStringLiteral("\r\nLine %1, column %2.").arg(error.line).arg(error.column);
    return message;
}

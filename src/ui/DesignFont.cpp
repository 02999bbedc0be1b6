/*
 * Builds the design font at 8.25 points, bold on request, taking the first installed of the listed
 * families and then any sans serif.
 */
#include "ui/DesignFont.h"

#include <QStringList>

QFont designFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

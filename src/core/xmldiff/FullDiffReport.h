#pragma once

#include "core/xmldiff/FullDiff.h"

#include <QByteArray>

// One difference a line, in UTF-8, each line ending in LF:
//   KIND NODE PATH1:LINE1 PATH2:LINE2[ VALUES]
// VALUES is "OLD" -> "NEW" for a change, "OLD" for a removal and "NEW" for
// an addition of anything but an element, each quoted with \", \\, \n, \r
// and \t escaped, so a difference never spans lines.
QByteArray fullDiffText(const QList<FullDifference> &differences);

// The JSON report; its fields are described in the manual page:
// {"file1", "file2", "equal", "differences": [{"kind", "node", "name",
//  "path1", "line1", "path2", "line2", "old"?, "new"?}]}
QByteArray fullDiffJson(const QString &path1, const QString &path2, const QList<FullDifference> &differences);

#pragma once

#include <QString>

class Editor;
class FullDiffDock;
class Host;
struct FullDiffOptions;
struct FullDifference;

// The XML Differ's "Full comparison": compares the two files in both
// directions and lists every difference in the XML Differences dock. A
// file that cannot be loaded is told in a message and the dock keeps what
// it showed.
void CompareFully(Host &host, const QString &path1, const QString &path2, const FullDiffOptions &options);

// The dock, made the first time it is asked for.
FullDiffDock &fullDiffDock(Host &host);

// Opens both files of the dock's comparison through the ordinary open path,
// each at its line of `difference`, side by side: in window mode the two
// windows share the area, file 1 left; with tabs, file 2's tab is in front
// and file 1's caret is at its line for when its tab is chosen.
void showDifference(Host &host, const QString &path1, const QString &path2, const FullDifference &difference);

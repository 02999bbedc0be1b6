#pragma once

#include <QString>

class Host;
class frmXMLDiffer;

// The open filter of the two picks.
inline const QString kXmlFilter = QStringLiteral("XML Files (*.xml)|*.xml|All Files (*.*)|*.*");

// The toolbar's "&XML Differ": shows the dialog modeless, creating it when it
// is not loaded (never shown, or closed with its close box).
void ShowXmlDiffer(Host &host);

// "Set XML File &1" (n = 1) or "&2" (any other n): opens a file through the
// ordinary open path, which also shows it in an editor and remembers it, and
// puts the chosen path into the label of file 1 or file 2 (a cancel blanks
// it). The dialog is shown again afterwards.
void PickXmlFile(Host &host, frmXMLDiffer &dialog, int n);

// "&Compare Existence of Nodes": lists, in a new editor "DiffLog.txt", every
// root child of file 1 for which file 2's root has no equal child, two lines
// per child. `ignoreNames` are the attribute base names, separated by ";",
// whose values are not compared. When a file cannot be loaded a message
// names it, the reason, line and column, and no editor opens. When nothing
// is reported the log editor stays empty and unmodified.
void CompareNodeExistence(Host &host, const QString &path1, const QString &path2,
                          const QString &ignoreNames);

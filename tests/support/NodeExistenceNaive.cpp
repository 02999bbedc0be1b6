/*
 * Reads the direct children of two XML documents' roots into lists of names and attributes, then
 * reports each child of the first document that has no matching child in the second. The path
 * overload opens both files and passes them to the device overload. The device overload fills both
 * lists through readRootChildren, then compares every first-document child against every
 * second-document child in a nested loop. A pair matches when the names and attribute counts
 * agree, and the count of attribute pairs with the same base name and either the same value or an
 * ignored base name equals the first child's attribute count.
 */
#include "support/NodeExistenceNaive.h"

#include <QFile>
#include <QList>

namespace {

// An attribute's base name and value, copied into byte arrays of their own from the view passed to
// the read callback.
struct Attribute
{
    QByteArray baseName;
    QByteArray value;
};

// One root child: its name and its attributes in the order the reader delivered them.
struct Child
{
    QByteArray name;
    QList<Attribute> attributes;
};

// Appends one Child per root child, in the order readRootChildren reports them, and returns that
// reader's result unchanged.
XmlReadResult loadChildren(QIODevice &device, const QString &path, QList<Child> &children)
{
    return readRootChildren(device, path, [&children](const XmlChildView &view) {
        Child child{view.name.toByteArray(), {}};
        for (const XmlAttributeView &attribute : view.attributes)
            child.attributes.append({attribute.baseName.toByteArray(), attribute.value.toByteArray()});
        children.append(std::move(child));
    });
}

} // namespace

NodeExistenceResult compareNodeExistenceNaive(const QString &path1, const QString &path2, const IgnoreList &ignore)
{
    QFile file1;
    QFile file2;
    // The second file is opened only after the first opened, so the error returned is always the
    // first failure.
    XmlReadResult opened = openXmlFile(path1, file1);
    if (opened.ok)
        opened = openXmlFile(path2, file2);
    if (!opened.ok) {
        NodeExistenceResult result;
        result.error = opened.error;
        return result;
    }
    return compareNodeExistenceNaive(file1, path1, file2, path2, ignore);
}

NodeExistenceResult compareNodeExistenceNaive(QIODevice &file1, const QString &path1, QIODevice &file2,
                                              const QString &path2, const IgnoreList &ignore)
{
    NodeExistenceResult result;
    QList<Child> children1;
    QList<Child> children2;
    // The second device is read only when the first read succeeded, so a failure in file1 hides
    // any failure in file2.
    XmlReadResult read = loadChildren(file1, path1, children1);
    if (read.ok)
        read = loadChildren(file2, path2, children2);
    if (!read.ok) {
        result.error = read.error;
        return result;
    }

    // ok is set only here, after both reads succeeded; the error branch above returns a result
    // that never reaches this line.
    result.ok = true;
    // i is the child's index among the first document's root children, and it is what addReport
    // records.
    for (qsizetype i = 0; i < children1.size(); ++i) {
        const Child &c1 = children1[i];
        const qsizetype n = c1.attributes.size();
        bool found = false;
        for (qsizetype j = 0; j < children2.size() && !found; ++j) {
            const Child &c2 = children2[j];
            // Cheap check before the attribute loops: a child with a different name or a different
            // number of attributes can never match.
            if (c2.name != c1.name || c2.attributes.size() != n)
                continue;
            // Counts attribute pairs that agree. Example: c1 {id=1, class=a} and c2 {class=b,
            // id=1} with "class" ignored: id/id gives 1, class/class gives 1 through the ignore
            // list, so matches is 2, which equals n, and the child is found.
            qint64 matches = 0;
            for (const Attribute &p : c1.attributes) {
                for (const Attribute &q : c2.attributes) {
                    if (p.baseName == q.baseName && (p.value == q.value || ignore.contains(p.baseName)))
                        ++matches;
                }
            }
            // The j loop stops at the first match. Second-document children are never marked as
            // used, so one of them can satisfy several first-document children.
            found = matches == n;
        }
        if (!found)
            result.addReport(i, c1.name);
    }
    return result;
}

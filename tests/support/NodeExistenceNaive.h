#pragma once

#include "core/xmldiff/NodeExistence.h"

// The same comparison as a plain loop over every pair of children: quadratic,
// and the reference the fast comparison is checked against.
NodeExistenceResult compareNodeExistenceNaive(const QString &path1, const QString &path2,
                                              const IgnoreList &ignore = IgnoreList());
NodeExistenceResult compareNodeExistenceNaive(QIODevice &file1, const QString &path1, QIODevice &file2,
                                              const QString &path2, const IgnoreList &ignore = IgnoreList());

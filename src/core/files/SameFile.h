#pragma once

#include <QString>

// A file's name for comparing it with another, links and "." resolved; a
// file that is gone keeps its absolute path, so two gone files differ.
QString sameFileKey(const QString &path);

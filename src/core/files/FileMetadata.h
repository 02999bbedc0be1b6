#pragma once

#include <QString>

#include <sys/stat.h>

// Gives the new file open at `descriptor` what the file at `path`, which it
// is about to replace, has besides its bytes: its owner and group (when
// run as root, since a user cannot give a file away), its user extended
// attributes and access ACL where the file system has them, and its exact
// mode bits, setuid, setgid and sticky included. `status` is that file's
// stat(). Returns why that failed, or an empty text.
QString copyFileMetadata(const QString &path, const struct stat &status, int descriptor);

#pragma once

#include "core/files/TextEncoding.h"

#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>
#include <utility>
#include <vector>
#include <optional>

// A document as the recovery copy keeps it while its editor is modified.
struct RecoveryDocument
{
    QString path;    // the path as chosen, or empty for a never-saved text
    QString caption;
    DocumentEncoding encoding;
    QString text;

    friend bool operator==(const RecoveryDocument &, const RecoveryDocument &) = default;
};

// The bytes of a recovery file: a short header of percent-encoded fields,
// then the text as UTF-16, which holds any text exactly.
QByteArray serializeRecovery(const RecoveryDocument &document);
std::optional<RecoveryDocument> parseRecovery(QByteArrayView bytes);

// The recovery copies of one running program, in a folder of its own under
// $XDG_STATE_HOME/Quillet/recovery/ beside a lock file that says it runs.
// A folder whose lock no running program holds was left by one that did
// not close normally; taking its lock over keeps a second starting program
// from recovering the same documents.
class RecoveryStore
{
public:
    // `root` is where every program keeps its folder.
    explicit RecoveryStore(const QString &root = defaultRoot());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    static QString defaultRoot();

    // False when the folder or its lock cannot be made: recovery is then off.
    bool isOpen() const { return m_lock != nullptr; }
    // Why it is not open, in plain words naming the folder; empty when it is.
    QString error() const { return m_error; }

    // Where the copy of the editor in `slot` goes.
    QString fileFor(int slot) const;

    // The documents left by programs that are no longer running. Only
    // folders this program made count: real folders of the user's, named as
    // it names them, with their lock beside them; a symbolic link counts
    // for nothing, and no copy is read through one.
    QList<RecoveryDocument> abandoned();
    // Removes the copies abandoned() found, and their folders once empty.
    // Whatever else is there stays: the clean-up deletes only what this
    // program wrote.
    void discardAbandoned();

private:
    QString m_root;
    QString m_folder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    std::vector<std::pair<std::unique_ptr<QLockFile>, QString>> m_taken; // lock and folder of each found
};

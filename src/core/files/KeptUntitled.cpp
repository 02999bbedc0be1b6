/*
 * Keeps never-saved texts as numbered "N.untitled" files in one folder, each written atomically in
 * the recovery format and readable by the owner alone. keep() names its file one past the highest
 * number present, so ascending numbers give the order of keeping. dropKept() removes only what
 * this object wrote, and take() parses each file in number order.
 */
#include "core/files/KeptUntitled.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// The most a text box can hold, as the UTF-16 a copy keeps it in.
constexpr qint64 kMaxKeptBytes = qint64(INT_MAX) * 2;

// At most nine digits, so toInt() never overflows: 999999999 is below INT_MAX.
const QRegularExpression kKeptName(QStringLiteral("^([0-9]{1,9})\\.untitled$"));

// The kept files' numbers, ascending: the order they were kept in.
QList<int> keptNumbers(const QString &folder)
{
    QList<int> numbers;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = kKeptName.match(name);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    // A numeric sort puts 9 before 10, where name order would put "10.untitled" first.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString fileOf(const QString &folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("%1.untitled").arg(number));
}

} // namespace

KeptUntitled::KeptUntitled(const QString &folder)
    : m_folder(folder)
{
}

QString KeptUntitled::defaultFolder()
{
    // The parent folder of the recovery root, with "untitled" beneath it.
    return QFileInfo(RecoveryStore::defaultRoot()).path() + QStringLiteral("/untitled");
}

WriteResult KeptUntitled::keep(const RecoveryDocument &document)
{
    // Nobody else reads a kept text: the folder is the user's alone.
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        WriteResult failed;
        failed.error = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        return failed;
    }
    const QList<int> numbers = keptNumbers(m_folder);
    // An empty folder gives 1; with 3 and 7 present the next is 8, so gaps are never refilled.
    const QString file = fileOf(m_folder, numbers.isEmpty() ? 1 : numbers.constLast() + 1);
    const WriteResult result =
        writeFileAtomically(file, serializeRecovery(document), QFile::ReadOwner | QFile::WriteOwner);
    // Only files that were really written are recorded, so dropKept() removes nothing else.
    if (result.ok)
        m_written << file;
    return result;
}

void KeptUntitled::dropKept()
{
    for (const QString &file : std::as_const(m_written))
        QFile::remove(file);
    m_written.clear();
}

QList<RecoveryDocument> KeptUntitled::take()
{
    QList<RecoveryDocument> documents;
    for (const int number : keptNumbers(m_folder)) {
        const QString file = fileOf(m_folder, number);
        const FileRead read = readRegularFile(file, kMaxKeptBytes);
        if (!read.ok())
            continue;
        if (const std::optional<RecoveryDocument> document = parseRecovery(read.bytes)) {
            documents << *document;
            // Only a parsed file is removed; a failed read or parse leaves it in place.
            QFile::remove(file);
        }
    }
    return documents;
}

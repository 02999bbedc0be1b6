#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What one run of the program gave.
struct QuilletRun
{
    int exitCode = -1; // stays -1 when the program did not start, crashed or hung
    QByteArray out;
    QByteArray err;
};

// Runs `quillet <mode> arguments...` the way a script runs a command-line
// tool: with no display and a platform plugin that does not exist, so a mode
// that loaded a GUI platform would fail. `input` goes to its standard input;
// with `outputFile` set, its standard output goes to that file. `childSetup`
// runs in the child just before the program starts (limits, signals).
inline QuilletRun runQuillet(const QString &mode, const QStringList &arguments,
                             const QByteArray &input = QByteArray(), const QString &outputFile = QString(),
                             const std::function<void()> &childSetup = {})
{
    QProcess process;
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(QUILLET_BINARY), QStringList{mode} + arguments);
    QuilletRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

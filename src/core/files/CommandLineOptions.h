#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The option loop of the command-line modes. Options start with "-" and
// come anywhere among the operands; "-" alone is an operand (standard
// input), and "--" makes every later argument an operand. An option that
// takes a value reads it from the next argument or after "=".
struct CommandLineOption
{
    QString name; // "--set"
    bool takesValue = false;
    // Takes the value (empty for a switch); returns a usage error or "".
    std::function<QString(const QString &value)> apply;
};

// An option whose value is stored in `target`, and a switch that sets `target`.
CommandLineOption valueOption(const QString &name, QString &target);
CommandLineOption switchOption(const QString &name, bool &target);

// Returns the first usage error, or an empty string. `unknownOption` words
// the error for an option nobody declared, with %1 for the option.
QString parseCommandLine(const QStringList &arguments, const QList<CommandLineOption> &options,
                         QStringList &operands, const QString &unknownOption);

// Tells the failure on standard error as "quillet MODE: message" and
// returns the exit status of a failure, 2.
int failCommand(const QString &mode, const QString &message);

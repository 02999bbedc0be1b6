/*
 * Builds command-line options that store into caller-owned variables, and walks an argument list
 * once, left to right, sorting each argument into an operand or an option whose apply callback
 * gets its value. The callbacks hold their targets by reference, so those variables must outlive
 * the option list and every parse that uses it. Parsing stops at the first error, and targets
 * already set and operands already collected stay as they are.
 */
#include "core/files/CommandLineOptions.h"

#include "core/files/StandardStreams.h"

CommandLineOption valueOption(const QString &name, QString &target)
{
    return {name, true, [&target](const QString &value) {
                target = value;
                return QString();
            }};
}

CommandLineOption switchOption(const QString &name, bool &target)
{
    return {name, false, [&target](const QString &) {
                target = true;
                return QString();
            }};
}

QString parseCommandLine(const QStringList &arguments, const QList<CommandLineOption> &options,
                         QStringList &operands, const QString &unknownOption)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" and any argument not starting with "-" are operands, while "-x" is looked up
        // as an option.
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            operands << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" splits: "--set=a=b" gives the name "--set" and, below, the value
        // "a=b". A switch given "=..." is reported through unknownOption with the whole argument.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const auto option = std::find_if(options.cbegin(), options.cend(),
                                         [&name](const CommandLineOption &o) { return o.name == name; });
        if (option == options.cend() || (equals >= 0 && !option->takesValue))
            return unknownOption.arg(argument);
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(name);
            // The next argument is taken whatever it looks like, so "--set --x" gives "--set" the
            // value "--x".
            value = arguments[++i];
        }
        if (const QString error = option->apply(value); !error.isEmpty())
            return error;
    }
    return QString();
}

int failCommand(const QString &mode, const QString &message)
{
    printLine(kStandardError, QStringLiteral("quillet %1: %2").arg(mode, message));
    return 2;
}

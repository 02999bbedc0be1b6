/*
 * Starts the program in one of two ways: a command-line mode chosen by the first argument and run
 * without any GUI, or the editor. A mode gets the remaining arguments decoded as local file names,
 * and its result is returned from main as the exit status. Otherwise the application object, the
 * UI services and the main frame are set up in that order. Then either the last session or the
 * named files and folders are opened, and the event loop runs until the editor quits.
 */
#include "app/CommandSets.h"
#include "commands/files/FileCommands.h"
#include "commands/files/RecentFileMenus.h"
#include "commands/site/SiteCommands.h"
#include "core/check/CheckCommandLine.h"
#include "core/convert/ConvertCommandLine.h"
#include "core/editing/ReplaceCommandLine.h"
#include "core/files/CommandLineOptions.h"
#include "core/files/LocalFileNames.h"
#include "core/files/StandardStreams.h"
#include "core/xml/XmlFormatCommandLine.h"
#include "core/xml/XmlQueryCommandLine.h"
#include "core/xmldiff/XmlDiffCommandLine.h"
#include "frame/frmMDI.h"
#include "ui/QtUiServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

// Written to standard output by --help and -h and nothing else. The options and exit statuses it
// names are parsed and returned by the run...Command functions, so a change there needs the
// matching change in this text.
const char kUsage[] =
    "Usage:\n"
    "  quillet [FILE|DIR...]\n"
    "      Starts the editor; each FILE opens in an editor window of its own\n"
    "      and is remembered in the recent-file list. A DIR opens as the site\n"
    "      in the folder panel (the last one named, when there are several).\n"
    "      Without arguments, the last session comes back: its folder, its\n"
    "      documents with their carets and folds, and the windows' places.\n"
    "\n"
    "  quillet convert [--settings FILE] [--set KEY=VALUE]... [--encoding E] [--in-place [--backup EXT]]\n"
    "                  [FILE|-]...\n"
    "      Cleans up web files as Convert! does, without a display.\n"
    "      --settings FILE   read options from a settings file (KEY=VALUE lines)\n"
    "      --set KEY=VALUE   override one option; keys and values:\n"
    "                          Umlaute=Ignore|ToHTML|ToASCII\n"
    "                          RemoveSpacesBeforeCR=0|1   RemoveInsertions=0|1\n"
    "                          RemoveEmptyLines=0|1       RemoveMultipleSpacesInTags=0|1\n"
    "                          RemoveAllMultipleSpaces=0|1\n"
    "                          LineEnd=CRWin|CRLinux\n"
    "                        markup options, 0 by default (an example each):\n"
    "                          RemoveHtmlComments=0|1    <p>a<!-- x -->b</p>  ->  <p>ab</p>\n"
    "                          HtmlCommentsKeep=LIST     starts of comments that stay: [if;#;esi\n"
    "                          RemoveJsComments=0|1      f(); // go  ->  f();\n"
    "                          IncludeCharset=0|1        <head>  ->  <head><meta charset=\"iso-8859-1\">\n"
    "                          WrapLines=0|1             breaks lines longer than WrapColumn at blanks\n"
    "                          WrapColumn=10..9999       default 80\n"
    "                          RemoveMetaTags=0|1        <meta name=\"generator\" ...> goes\n"
    "                          MetaTagNames=LIST         the names it removes, default Generator;\n"
    "                          Sonderzeichen=Ignore|ToHTML|ToASCII   ToHTML: &copy; for the sign\n"
    "                          FontTagsToCss=0|1         <td><font size=2>x</font></td>  ->\n"
    "                                                    <td style=\"font-size: small\">x</td>\n"
    "                          CssFile=0                 1 is refused: no second file is written\n"
    "                          LowercaseTags=0|1         <P CLASS=a>  ->  <p class=a>\n"
    "                          SelfCloseVoidTags=0|1     <br>  ->  <br />\n"
    "                          QuoteAttributeValues=0|1  <td align=left>  ->  <td align=\"left\">\n"
    "                          DocumentKind=Auto|HTML|XML|JavaScript   Auto: a.js is JavaScript\n"
    "                        backups, made by --in-place before a file is rewritten:\n"
    "                          Backup=0|1                a.html is kept as a.html.bak\n"
    "                          BackupExt=EXT             default .bak\n"
    "                          BackupToFolder=0|1        a.html is kept as backup/a.html\n"
    "                          BackupFolder=DIR          default backup, relative to the file\n"
    "      Without --in-place: exactly one input (FILE, or - for standard input);\n"
    "      the result goes to standard output, \"Bytes: before N | after M\" to\n"
    "      standard error, after any note (\"No charset was inserted ...\").\n"
    "      --encoding E      auto (the default), utf-8 or windows-1252: how inputs are\n"
    "                        read. auto reads each as the editor opens a file (a BOM,\n"
    "                        valid UTF-8, else Windows-1252); the result is written\n"
    "                        as the editor saves it, in the input's encoding\n"
    "      --in-place        rewrite each FILE; prints \"FILE: Bytes: before N | after M\"\n"
    "      --backup EXT      with --in-place, keep the original as FILE+EXT\n"
    "                        (short for --set Backup=1 --set BackupExt=EXT)\n"
    "      --                ends the options\n"
    "      N and M count characters. Exit status 0 on success, 2 on bad usage,\n"
    "      an unknown key or value, or a file that cannot be read or written.\n"
    "\n"
    "  quillet xml-diff [--ignore NAMES] [--encoding windows-1252|utf-8] FILE1 FILE2\n"
    "      Lists the children of FILE1's root element that FILE2's root lacks,\n"
    "      exactly as the DiffLog.txt editor would hold them.\n"
    "      --ignore NAMES    attribute base names whose values are not compared,\n"
    "                        separated by ; (default \"id;objid\"); also --ignore=NAMES\n"
    "      --encoding E      windows-1252 or utf-8 for the output; by default\n"
    "                        Windows-1252 when every character fits, else UTF-8\n"
    "                        with a note on standard error\n"
    "      --                ends the options\n"
    "      The output has CR LF line ends. Exit status 0 when nothing is reported,\n"
    "      1 when something is, 2 on bad usage or when a file cannot be loaded, is\n"
    "      not well-formed or has no root element (one line on standard error).\n"
    "\n"
    "  quillet xml-diff --full [--key NAME]... [--ignore NAMES] [--ignore-whitespace]\n"
    "                   [--ignore-comments] [--ignore-pi] [--ignore-prefixes] [--format text|json] FILE1 FILE2\n"
    "      Compares both files from the root down, in both directions: elements\n"
    "      added or removed, attributes added, removed or changed, text changes,\n"
    "      and children moved when --key matches them. One difference a line,\n"
    "      KIND NODE PATH1:LINE1 PATH2:LINE2 [VALUES], or JSON (see quillet(1)).\n"
    "      --key NAME        attribute that identifies a child whatever its order\n"
    "      --ignore NAMES    attributes never compared, separated by ; or ,\n"
    "      Exit status 0 when equal, 1 when different, 2 on bad usage or a file\n"
    "      that cannot be read or is not well-formed.\n"
    "\n"
    "  quillet xml-format [--indent N | --tabs] [--linearize] [--in-place] FILE|-\n"
    "      Pretty-prints FILE (or standard input for -) to standard output: only\n"
    "      whitespace between elements changes; comments, CDATA, the DOCTYPE,\n"
    "      tags as written, references, mixed content and xml:space=\"preserve\"\n"
    "      stay byte for byte. The line end is the file's first one.\n"
    "      --indent N        N spaces a level (0 to 16, default 2)\n"
    "      --tabs            a tab a level\n"
    "      --linearize       no whitespace between elements instead\n"
    "      --in-place        rewrite FILE in its own encoding, only when it changes\n"
    "      Exit status 0 on success, 1 when the text is not well-formed (left as\n"
    "      it is; FILE:LINE:COLUMN: reason on standard error), 2 on bad usage or a\n"
    "      file that cannot be read or written.\n"
    "\n"
    "  quillet xml-query [--default-prefix P] EXPR FILE|-\n"
    "      Evaluates the XPath 1.0 expression EXPR on FILE (or standard input).\n"
    "      The document's prefixes are bound as it declares them, its default\n"
    "      namespace to P (default d: //d:item finds <item> in xmlns=\"...\").\n"
    "      Prints in UTF-8 one line per node, \"LINE: text\", or the number,\n"
    "      string or boolean. Exit status 0 for a result, 1 for no node or an\n"
    "      empty string, 2 on bad usage, an invalid expression (its character\n"
    "      named) or a file that cannot be read or is not well-formed.\n"
    "\n"
    "  quillet replace [--regex] [--ignore-case] [--dry-run] PATTERN REPLACEMENT FILE...\n"
    "      Replaces every match of PATTERN in each FILE, as Find in Files does.\n"
    "      Each file is read in the encoding its bytes show and written back in\n"
    "      it, atomically and only when it changes: a file without a match keeps\n"
    "      even its modification time. Binary files (a NUL byte in the first 8 KB)\n"
    "      and files over 50 MB are skipped with a note on standard error.\n"
    "      Prints \"FILE: N replacements\" for each changed file.\n"
    "      --regex           PATTERN is a regular expression (PCRE2); ^ and $ match\n"
    "                        at each line; \\1 or $1 in REPLACEMENT insert a group,\n"
    "                        \\0 or $0 the whole match, \\n \\r \\t a line feed,\n"
    "                        carriage return or tab, \\\\ a backslash, $$ a dollar sign\n"
    "      --ignore-case     letter case does not matter\n"
    "      --dry-run         write nothing; print what would change\n"
    "      --                ends the options\n"
    "      Exit status 0 when something changed, 1 when nothing did, 2 on bad\n"
    "      usage, an invalid expression, a file that cannot be read or written,\n"
    "      or a file the expression is too complex for, which is left as it was.\n"
    "\n"
    "  quillet check FILE...\n"
    "      Prints the problems of each file as \"FILE:LINE:COLUMN: severity: message\"\n"
    "      lines, as the Problems panel lists them: XML (XHTML, SVG, ...) that is not\n"
    "      well-formed or breaks its DTD, XSD or RELAX NG schema, and what libtidy\n"
    "      finds in HTML and PHP pages, their PHP and ASP blocks left out. Only files\n"
    "      on this computer are read, never the network. Columns count UTF-16 units.\n"
    "      Exit status 0 when there is no error (warnings do not count), 1 when\n"
    "      there is, 2 on bad usage or a file that cannot be read.\n"
    "\n"
    "  quillet --help | --version\n";

// A command-line mode with the arguments after its name. An argument that
// cannot be a file name here stops the mode before it starts.
int runMode(const QString &mode, int argc, char **argv, int (*run)(const QStringList &))
{
    // Every argument after the mode name goes through the same decoding, options such as --set
    // included, since nothing here tells them apart from file names.
    QStringList arguments;
    // Index 2 skips the program name and the mode; with "quillet convert" alone the list stays
    // empty and the mode itself decides what that means.
    for (int i = 2; i < argc; ++i) {
        const LocalFileName name = decodeLocalFileName(argv[i]);
        // The first argument that cannot be decoded ends the mode with failCommand's status; later
        // arguments are not looked at and run is never called.
        if (!name.error.isEmpty())
            return failCommand(mode, name.error);
        // Unlike at the editor's start, the path stays as given and is not made absolute, so a
        // relative name is resolved against the working directory.
        arguments << name.path;
    }
    // The mode's return value becomes the process exit status through main.
    return run(arguments);
}

// Help and version: a reader that went away must not look like success.
int printText(const QByteArray &text)
{
    // Status 2 is the one the usage text gives for failures, so a closed pipe after --help or
    // --version is not reported as 0.
    return writeToStream(kStandardOutput, text) ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The command-line modes load no GUI platform and need no display.
    if (argc > 1) {
        // Only the first argument picks a mode, compared byte for byte, so a file literally named
        // convert or check starts that mode; a path such as ./convert reaches the editor instead.
        const QByteArray mode = argv[1];
        if (mode == "convert")
            return runMode(QStringLiteral("convert"), argc, argv, runConvertCommand);
        if (mode == "xml-diff")
            return runMode(QStringLiteral("xml-diff"), argc, argv, runXmlDiffCommand);
        if (mode == "xml-format")
            return runMode(QStringLiteral("xml-format"), argc, argv, runXmlFormatCommand);
        if (mode == "xml-query")
            return runMode(QStringLiteral("xml-query"), argc, argv, runXmlQueryCommand);
        if (mode == "replace")
            return runMode(QStringLiteral("replace"), argc, argv, runReplaceCommand);
        if (mode == "check")
            return runMode(QStringLiteral("check"), argc, argv, runCheckCommand);
        // Help and version count only as the first argument: after a mode name they go to that
        // mode, and after a file name they are taken as one more name to open.
        if (mode == "--help" || mode == "-h")
            return printText(kUsage);
        // The version text is joined to the macro by literal concatenation at compile time, so the
        // macro has to expand to a string literal.
        if (mode == "--version")
            return printText(QByteArrayLiteral("Tarnwick Quillet " QUILLET_VERSION "\n"));
    }

    // Constructed only here, after every mode has returned, so the command-line modes never load a
    // platform plugin; it must exist before any widget is made.
    QApplication app(argc, argv);
    // Set before the frame exists, so anything the frame reads or writes under the application's
    // name already sees it.
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLET_APP_ID));
    // Lives on main's stack and is declared before the frame, so it is destroyed after the frame
    // and the pointer handed to setUiServices stays valid while the frame is alive.
    QtUiServices services;
    setUiServices(&services);

    // Names are made absolute at once, so captions and the recent list
    // hold full paths.
    QList<LocalFileName> files;
    // Index 1: without a mode every argument is a file or folder name, including any that begins
    // with a dash.
    for (int i = 1; i < argc; ++i) {
        LocalFileName name = decodeLocalFileName(argv[i]);
        // A name that failed to decode keeps its error and is not resolved; it is still added, so
        // it is reported below and also counts as an argument that keeps the session from being
        // restored.
        if (name.error.isEmpty())
            name.path = QFileInfo(name.path).absoluteFilePath();
        files << name;
    }

    // The same command sets the typing benchmark gives its frame, so menus and shortcuts match
    // between the two.
    frmMDI frame(quilletCommandSets());
    // load() runs before anything is opened into the frame, the same order the typing benchmark
    // keeps.
    frame.load();
    // Any argument at all, even one that could not be decoded, means the previous session is not
    // restored.
    if (files.isEmpty())
        frame.restoreSession();
    // Files named on the command line open like a recent-file entry, at any
    // size, and are remembered.
    for (const LocalFileName &name : std::as_const(files)) {
        // Arguments are handled in the order given, each on its own: a bad name shows a message
        // box and the rest still open, each folder opens as the site so the last one named stays,
        // and a file enters the recent list only when it loaded.
        if (!name.error.isEmpty())
            ui().MsgBox(name.error, MsgBoxStyle::Exclamation);
        else if (QFileInfo(name.path).isDir())
            OpenSiteFolder(frame, name.path);
        else if (LoadFileIntoNewEditor(frame, name.path))
            RememberRecentFile(frame, name.path);
    }
    // The exit status of the editor is what the event loop returns when it ends.
    return app.exec();
}

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QUrl;
class QWidget;

// Message-box styles and results, file-dialog flags and the other numbers the
// windows compare against. They keep the values of the classic dialog API so
// that callers and tests speak the same numbers.
namespace MsgBoxStyle {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
}

namespace MsgBoxResult {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
}

// A file dialog reports a cancel as this error number.
constexpr int cdlCancel = 32755;
// Flags: the chosen file must exist.
constexpr int cdlOFNFileMustExist = 4096;

namespace MousePointer {
constexpr int Default = 0;
constexpr int Hourglass = 11;
}

namespace ArrangeMode {
constexpr int Cascade = 0;
constexpr int Tile = 1;
constexpr int ArrangeIcons = 3;
}

// The state of one file-dialog object. It keeps every property between uses:
// a save that sets no filter shows the filter of the last open.
struct CommonDialog
{
    QString FileName;   // proposed before showing, the chosen full path after
    QString FileTitle;  // the chosen file's name without its folder
    QString Filter;     // "desc|pattern|desc|pattern..."; the first pair is selected
    QString DefaultExt; // appended, in lower case, to a typed name that has no extension and names no file
    QString InitDir;    // the folder shown first when FileName names none
    int Flags = 0;
};

// The only door to modal and platform things. The windows call these; the
// application installs QtUiServices and the tests a scripted stand-in.
class UiServices
{
public:
    virtual ~UiServices() = default;

    // Shows a modal message box; returns MsgBoxResult. An empty title means
    // the application title.
    virtual int MsgBox(const QString &prompt, int style = MsgBoxStyle::OKOnly,
                       const QString &title = QString()) = 0;

    // Modal file dialogs. Return 0, or cdlCancel when the user cancelled, in
    // which case FileName keeps the value it had before.
    virtual int ShowOpen(CommonDialog &dialog) = 0;
    virtual int ShowSave(CommonDialog &dialog) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    virtual QStringList screenFonts() = 0;

    // MousePointer::Hourglass shows the busy cursor, MousePointer::Default restores it.
    virtual void setMousePointer(int pointer) = 0;

    // The current date and time in the user's locale: short date, a blank, long time.
    virtual QString dateTimeText() = 0;

    // Asks for one line of text; nothing when the user cancelled.
    virtual std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;

    // Asks for a folder, starting in `start`; nothing when the user cancelled.
    virtual std::optional<QString> chooseFolder(const QString &title, const QString &start) = 0;

    // Opens a URL with the program the user's desktop chooses (a file: URL
    // in the default browser); false when none could be started.
    virtual bool openUrl(const QUrl &url) = 0;

    // Ends the program at once: no close requests, no prompts.
    virtual void endProgram() = 0;

    // Shows a dialog modal and returns its result when it has closed.
    virtual int showModal(QDialog &dialog) = 0;
};

// The one UI-services pointer of the program.
UiServices &ui();
void setUiServices(UiServices *services);

// The application title shown by message boxes that name none.
inline const QString kAppTitle = QStringLiteral("Tarnwick Quillet");

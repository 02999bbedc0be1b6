/*
 * Reads and stores the encoding and line end that new documents start with. newDocumentCommandSet
 * adds a New Documents submenu under Options. Its checkable items write the chosen name into the
 * settings, and the submenu rereads the settings each time it shows so the stored choices are
 * checked. applyNewDocumentOptions gives an editor the stored encoding, left undecided, and the
 * stored default line end.
 */
#include "commands/files/NewDocumentCommands.h"

#include "commands/files/SettingsNotice.h"
#include "core/files/LineEndCounts.h"
#include "core/files/SettingsStore.h"
#include "core/files/TextEncoding.h"
#include "host/Editor.h"
#include "textbox/TextBox.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

const QString kSection = QStringLiteral("New Documents");
const QString kEncodingKey = QStringLiteral("Encoding");
const QString kLineEndsKey = QStringLiteral("LineEnds");

// UTF-8, the platform's own encoding, and CR LF unless chosen otherwise.
TextEncoding newDocumentEncoding()
{
    const QString name = SettingsStore().ReadSetting(kSection, kEncodingKey);
    // Any stored name other than Windows-1252's gives UTF-8, including an empty one or one written
    // by a later version of the menu.
    return name == encodingName(TextEncoding::Windows1252) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

LineEnd newDocumentLineEnd()
{
    const QString name = SettingsStore().ReadSetting(kSection, kLineEndsKey);
    // Likewise, any name but LF's gives CR LF.
    return name == lineEndName(LineEnd::Lf) ? LineEnd::Lf : LineEnd::CrLf;
}

void remember(const QString &key, const QString &value)
{
    SettingsStore store;
    if (!store.WriteSetting(kSection, key, value))
        TellSettingsNotStored(store);
}

// The stored value of `key`, as the menu names it.
QString storedChoice(const QString &key)
{
    // Only the two keys reach this, so any key other than the encoding's is read as the line-end
    // key.
    return key == kEncodingKey ? encodingName(newDocumentEncoding()) : lineEndName(newDocumentLineEnd());
}

// The encodings, then the line ends; the stored ones are checked each time
// the menu shows.
void fillNewDocumentsMenu(Host &, QMenu &menu)
{
    const auto addChoices = [&menu](const QString &key, const QList<std::pair<const char *, QString>> &choices,
                                    const QString &captionEnd) {
        // Each call gets its own exclusive group, owned by the menu, so one encoding and one line
        // end can be checked at once.
        auto *group = new QActionGroup(&menu);
        for (const auto &[objectName, value] : choices) {
            QAction *item = menu.addAction(value + captionEnd);
            item->setObjectName(QLatin1String(objectName));
            item->setCheckable(true);
            item->setProperty("key", key);
            // The property holds the bare name while the caption may carry " Line Ends", so the
            // aboutToShow check compares the property, not the text.
            item->setProperty("value", value);
            group->addAction(item);
            // Choosing an item only stores its name; the check marks are set again from the
            // settings when the menu next shows.
            QObject::connect(item, &QAction::triggered, item, [key, value] { remember(key, value); });
        }
    };
    addChoices(kEncodingKey,
               {{"mnuNewDocUtf8", encodingName(TextEncoding::Utf8)},
                {"mnuNewDocWindows1252", encodingName(TextEncoding::Windows1252)}},
               QString());
    menu.addSeparator();
    addChoices(kLineEndsKey,
               {{"mnuNewDocCrLf", lineEndName(LineEnd::CrLf)}, {"mnuNewDocLf", lineEndName(LineEnd::Lf)}},
               QStringLiteral(" Line Ends"));
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
        for (QAction *item : menu.actions()) {
            if (!item->isSeparator())
                item->setChecked(item->property("value") == storedChoice(item->property("key").toString()));
        }
    });
}

} // namespace

CommandSet newDocumentCommandSet()
{
    CommandSet set;
    set.items = {
        {.menu = "mnuOptions", .objectName = "mnuNewDocuments", .caption = "&New Documents",
         .fillSubmenu = fillNewDocumentsMenu},
    };
    return set;
}

void applyNewDocumentOptions(Editor &editor)
{
    editor.Encoding = DocumentEncoding{newDocumentEncoding(), false};
    editor.Text1->setDefaultLineEnd(newDocumentLineEnd());
}

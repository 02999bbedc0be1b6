#pragma once

#include "core/convert/ConversionOptions.h"

#include <QByteArrayView>
#include <QString>

// Settings files hold one option per line as KEY=VALUE, with the field names
// of ConversionOptions as keys:
//   Umlaute=Ignore|ToHTML|ToASCII   LineEnd=CRWin|CRLinux
//   RemoveSpacesBeforeCR, RemoveInsertions, RemoveEmptyLines,
//   RemoveMultipleSpacesInTags, RemoveAllMultipleSpaces = 0|1
//   RemoveHtmlComments, RemoveJsComments, IncludeCharset, WrapLines,
//   RemoveMetaTags, FontTagsToCss, LowercaseTags, SelfCloseVoidTags,
//   QuoteAttributeValues, Backup, BackupToFolder = 0|1
//   WrapColumn=10…9999   Sonderzeichen=Ignore|ToHTML|ToASCII   CssFile=0
//   DocumentKind=Auto|HTML|XML|JavaScript
//   HtmlCommentsKeep, MetaTagNames, BackupExt, BackupFolder = text
// Blank lines and lines starting with "#" are ignored; blanks around keys
// and around the other values are allowed, while a text value runs from
// the first "=" to the line end. Keys left out keep the value they had, so
// files written before a key existed still load.

// Why CssFile stays off; the dialog shows it on its greyed-out check box.
inline const QString kCssFileUnavailable =
    QStringLiteral("Nicht verfügbar: Convert ändert nur dieses Dokument und schreibt keine zweite Datei.");

struct SettingsParseResult
{
    bool ok = false;
    ConversionOptions options;
    int line = 0;     // 1-based number of the line not understood
    QString lineText; // that line
    QString error;    // e.g. line 3 ("Colour=1"): unknown key "Colour"
};

// Reads the lines of `text` on top of `base`; lines end at CR LF, LF or CR.
// Stops at the first line not understood.
SettingsParseResult parseSettings(QStringView text, const ConversionOptions &base = {});

// Sets one option. Returns an empty string, or why key or value are not understood.
QString applySetting(ConversionOptions &options, QStringView key, QStringView value);

// The same for one "KEY=VALUE" text.
QString applySettingLine(ConversionOptions &options, QStringView line);

// Every option as a settings file, in a fixed order, CR LF line ends.
QString serializeSettings(const ConversionOptions &options);

// The dialog's settings buffer from a file's bytes: decoded as Windows-1252,
// split into lines that end at CR LF or at a CR alone (a LF alone belongs
// to its line), each line followed by CR LF. A final line end starts no
// further line, so "a CR LF b" and "a CR LF b CR LF" give the same text.
QString settingsBufferFromBytes(QByteArrayView bytes);

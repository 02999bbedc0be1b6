#pragma once

#include <QString>

// The option values of the Convert! clean-up. The field names are also the
// keys of the settings files and of `quillet convert --set`.
enum class UmlauteMode { Ignore, ToHTML, ToASCII };
enum class LineEndMode { CRWin, CRLinux };
// "HTML Sonderzeichen": characters above U+007F to references, or back.
enum class SonderzeichenMode { Ignore, ToHTML, ToASCII };
// What the text is; Auto decides by the file's extension.
enum class DocumentKindMode { Auto, HTML, XML, JavaScript };

struct ConversionOptions
{
    UmlauteMode Umlaute = UmlauteMode::Ignore;
    bool RemoveSpacesBeforeCR = true;
    bool RemoveInsertions = true;
    bool RemoveEmptyLines = true;
    bool RemoveMultipleSpacesInTags = true;
    bool RemoveAllMultipleSpaces = true;
    LineEndMode LineEnd = LineEndMode::CRWin;

    // The markup options. Each is off by default, and with all of them off
    // the clean-up is exactly the one above.
    bool RemoveHtmlComments = false;
    // Comments whose text (after "<!--" and blanks) starts with one of these
    // entries, ignoring case, stay: conditional comments, SSI, Knockout, ESI.
    QString HtmlCommentsKeep = QStringLiteral("[if;<![endif];[endif];#;!;ko ;/ko;esi");
    bool RemoveJsComments = false;
    bool IncludeCharset = false;
    bool WrapLines = false;
    int WrapColumn = 80;
    bool RemoveMetaTags = false;
    QString MetaTagNames = QStringLiteral("Generator;");
    SonderzeichenMode Sonderzeichen = SonderzeichenMode::Ignore;
    bool FontTagsToCss = false;
    bool LowercaseTags = false;
    bool SelfCloseVoidTags = false;
    bool QuoteAttributeValues = false;

    // Backups, made when "Con&vert && Save" or `--in-place` overwrite a file.
    bool Backup = false;
    QString BackupExt = QStringLiteral(".bak");
    bool BackupToFolder = false;
    QString BackupFolder = QStringLiteral("backup");

    DocumentKindMode DocumentKind = DocumentKindMode::Auto;

    friend bool operator==(const ConversionOptions &, const ConversionOptions &) = default;
};

// Whether step 1a (the markup pass) has work to do.
inline bool markupOptionsOn(const ConversionOptions &o)
{
    return o.RemoveHtmlComments || o.RemoveJsComments || o.IncludeCharset || o.RemoveMetaTags
           || o.Sonderzeichen != SonderzeichenMode::Ignore || o.FontTagsToCss || o.LowercaseTags
           || o.SelfCloseVoidTags || o.QuoteAttributeValues;
}

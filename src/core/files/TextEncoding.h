#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The encodings a document is read and written in. Every file opens in one
// of them so that saving it unchanged gives back the very same bytes.
enum class TextEncoding { Utf8, Utf8Bom, Windows1252, Utf16LE, Utf16BE };

// In the order menus list them, with their menu captions.
QList<TextEncoding> allEncodings();
QString encodingName(TextEncoding encoding);

// What a file's bytes are, decided in this order: a UTF-8 byte-order mark;
// a UTF-16 mark (LE or BE) on an even number of bytes; valid UTF-8 holding
// at least one byte above 7F; else Windows-1252, which takes any bytes.
// Pure ASCII is Windows-1252 with `ascii` set: any ASCII-compatible
// encoding reads it alike, so its encoding is only decided when it is saved.
struct DetectedEncoding
{
    TextEncoding encoding = TextEncoding::Windows1252;
    bool ascii = false;
};
DetectedEncoding detectEncoding(QByteArrayView bytes);

// A UTF-16 byte-order mark (LE or BE) on an even number of bytes.
bool hasUtf16Mark(QByteArrayView bytes);

// A NUL byte this near the start makes a file binary, unless it is UTF-16.
constexpr qsizetype kBinaryProbeSize = 8 * 1024;
// Binary, as Find in Files, `replace` and `convert --in-place` judge a
// file: a NUL byte in the first kBinaryProbeSize bytes, and no UTF-16 mark
// (UTF-16 text is full of NUL bytes).
bool looksBinary(QByteArrayView bytes);

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no sequence cut off at the end.
bool isValidUtf8(QByteArrayView bytes);

// UTF-8 bytes as text, a U+FEFF at the start included: QString::fromUtf8
// drops it, yet there it is a character of the text (a second mark after
// the file's own, or a text reopened as UTF-8), which a save must write
// back. Everything that reads the editor's UTF-8 text goes through this.
QString decodeUtf8Exactly(QByteArrayView bytes);

// The text of bytes in `encoding`; a byte-order mark the encoding has is
// not part of the text. Bytes that are not valid in it become U+FFFD, so
// only a detected (or otherwise valid) encoding gives the bytes back.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);
// The bytes of `text`, with the encoding's byte-order mark. A character
// Windows-1252 cannot hold becomes one "?", and so does a lone surrogate in
// UTF-8; UTF-16 writes it as it is, so that broken UTF-16 comes back byte
// for byte.
QByteArray encodeText(QStringView text, TextEncoding encoding);

// Index of the first UTF-16 unit of a character `encoding` cannot hold, or
// -1. A lone surrogate (from broken UTF-16) is one for every encoding: not
// even UTF-16 can store it.
qsizetype firstUnencodable(QStringView text, TextEncoding encoding);

// The encoding a document declares for itself, looked for in its first
// 1024 characters as browsers do: <meta charset>, the Content-Type meta
// tag's charset=, or encoding= in a leading <?xml ... ?>. An XML document
// without a declaration is UTF-8. Only UTF-8 and the names browsers read as
// Windows-1252 (iso-8859-1, latin1, us-ascii, windows-1252) count.
std::optional<TextEncoding> declaredEncoding(QStringView text, bool xmlDocument);

// True for the file names of XML documents (.xml .xsl .xslt .xsd .svg .rss
// .atom .xul .ui), and for any text starting with "<?xml".
bool isXmlDocument(const QString &path, QStringView text);

// An editor's encoding. Undecided for a new document and for one read as
// pure ASCII: a save then takes the encoding the text declares, else
// `encoding` (Windows-1252 for a file read as ASCII, the New Documents
// choice for a new document).
struct DocumentEncoding
{
    TextEncoding encoding = TextEncoding::Windows1252;
    bool decided = false;

    friend bool operator==(const DocumentEncoding &, const DocumentEncoding &) = default;
};

// The encoding a save of `text` to `path` writes in.
TextEncoding saveEncoding(const DocumentEncoding &current, QStringView text, const QString &path);

// 1-based line of a text position; CR LF, lone CR and lone LF each end a line.
int lineOf(QStringView text, qsizetype index);
// The character at `index` (both halves of a surrogate pair) as messages
// name it: "U+0151", four hex digits at least, upper case. A lone
// surrogate is named by its code unit ("U+D800").
QString codePointAt(QStringView text, qsizetype index);

// The question asked before `text` is saved to `path` in an encoding that
// cannot hold some of its characters: it names the first one, its code
// point and its line, and offers UTF-8 instead (Yes), one "?" for each such
// character (No), or not saving (Cancel). Empty when every character fits.
QString unencodableCharactersPrompt(QStringView text, const QString &path, TextEncoding encoding);

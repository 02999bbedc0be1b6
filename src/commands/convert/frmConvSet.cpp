/*
 * A modeless dialog that edits a ConversionOptions value through check boxes, radio buttons and
 * line edits, and loads or saves those options as a settings file. The constructor builds the
 * controls, fills them with setOptions and then wires each one so any toggle or edit rebuilds
 * m_options from options(). options() reads the controls over a copy of m_options, so fields
 * without a control pass through unchanged; setOptions goes the other way. OK and Esc only hide
 * the dialog and keep its values. The two convert buttons just emit signals, and the close box
 * deletes the dialog, whose destructor resets the options.
 */
#include "commands/convert/frmConvSet.h"
#include "ui/DesignFont.h"

#include "core/convert/SettingsFile.h"
#include "core/files/CodePage.h"
#include "core/files/DocumentFile.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Pairs of description and pattern separated by "|", the form CommonDialog1.Filter takes; the last
// pair matches every file.
const QString kSettingsFilter = QStringLiteral(
    "HTML Files (*.htm*)|*.htm*|PHP Files (*.php*)|*.php|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");


} // namespace

// CustomizeWindowHint drops the default title-bar buttons, so only the title, system menu and
// close box listed here appear.
frmConvSet::frmConvSet(ConversionOptions &options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_options(options)
{
    setObjectName(QStringLiteral("frmConvSet"));
    setWindowTitle(QStringLiteral("Tarnwick Quillet Convert Settings - Handle with care!"));
    setFont(designFont());
    // The close box unloads the dialog: its values are gone, and the next
    // use builds it again from the defaults.
    setAttribute(Qt::WA_DeleteOnClose);

    // Each helper creates a widget with its parent, passes it to place with an object name and
    // rectangle, and returns it with its own type. check and option also set the starting state,
    // which is off unless the caller passes true.
    auto frame = [this](const char *name, const QString &title, int left, int top, int width, int height) {
        return place(new QGroupBox(title, this), name, this, left, top, width, height);
    };
    auto check = [](QGroupBox *in, const char *name, const QString &caption, int left, int top,
                    int width, int height, bool checked = false) {
        QCheckBox *box = place(new QCheckBox(caption, in), name, in, left, top, width, height);
        box->setChecked(checked);
        return box;
    };
    auto option = [](QGroupBox *in, const char *name, const QString &caption, int left, int top,
                     int width, int height, bool selected = false) {
        QRadioButton *button = place(new QRadioButton(caption, in), name, in, left, top, width, height);
        button->setChecked(selected);
        return button;
    };
    auto textBox = [](QWidget *in, const char *name, const QString &text, int left, int top,
                      int width, int height) {
        QLineEdit *box = place(new QLineEdit(text, in), name, in, left, top, width, height);
        return box;
    };
    // All buttons share one row at top 6960 with height 375; only the left edge and width differ.
    auto button = [this](const char *name, const QString &caption, int left, int width) {
        return place(new QPushButton(caption, this), name, this, left, 6960, width, 375);
    };

    // Left column.
    Frame4 = frame("Frame4", QStringLiteral("Leerzeichen und Tabulatoren"), 120, 120, 2535, 1575);
    // These five start ticked, as do the DOS line end and umlaut Ignore below, but setOptions
    // overwrites every one of them from the given options.
    frmCheckRemoveSpacesBeforeCR = check(Frame4, "frmCheckRemoveSpacesBeforeCR",
                                         QStringLiteral("Vor Zeilenende entfernen"), 120, 240, 2295, 255, true);
    frmCheckRemoveMultipleSpacesInTags = check(Frame4, "frmCheckRemoveMultipleSpacesInTags",
                                               QStringLiteral("Überschüssige in Tags entf."), 120, 480, 2295, 255, true);
    frmCheckRemoveInsertions = check(Frame4, "frmCheckRemoveInsertions",
                                     QStringLiteral("Einrückungen entfernen"), 120, 720, 2055, 255, true);
    frmCheckRemoveAllMultipleSpaces = check(Frame4, "frmCheckRemoveAllMultipleSpaces",
                                            QStringLiteral("Alle Überschüssigen entf."), 120, 960, 2175, 255, true);
    frmCheckRemoveEmptyLines = check(Frame4, "frmCheckRemoveEmptyLines",
                                     QStringLiteral("Alle Leerzeilen entfernen"), 120, 1200, 2175, 255, true);

    Frame3 = frame("Frame3", QStringLiteral("Zeilenumbruch DOS | Unix"), 120, 1800, 2535, 855);
    // Radio buttons inside one group box are exclusive among themselves, so each frame holds one
    // choice.
    frmOptCRWin = option(Frame3, "frmOptCRWin", QStringLiteral("DOS/Windows #13#10"), 120, 240, 2055, 255, true);
    frmOptCRLinux = option(Frame3, "frmOptCRLinux", QStringLiteral("Unix/Linux #10     "), 120, 480, 2055, 255);

    Frame1 = frame("Frame1", QStringLiteral("HTML Umlaute äöü ÄÖÜ ß"), 120, 2760, 2535, 1095);
    Option1 = option(Frame1, "Option1", QStringLiteral("Ignorieren"), 120, 240, 2295, 255, true);
    frmOptUmlauteToHTML = option(Frame1, "frmOptUmlauteToHTML", QStringLiteral("Wandeln in HTML Entities"),
                                 120, 480, 2295, 255);
    frmOptUmlauteToASCII = option(Frame1, "frmOptUmlauteToASCII", QStringLiteral("Wandeln in EBCDIC ASCII"),
                                  120, 720, 2295, 255);

    Frame5 = frame("Frame5", QStringLiteral("Kommentare entfernen "), 120, 3960, 2535, 855);
    Check2 = check(Frame5, "Check2", QStringLiteral("HTML Kommentare"), 120, 240, 1935, 255);
    Check6 = check(Frame5, "Check6", QStringLiteral("JavaScript Kommentare"), 120, 480, 2295, 255);

    Frame9 = frame("Frame9", QStringLiteral("Sonstiges "), 120, 4920, 2535, 1095);
    Check10 = check(Frame9, "Check10", QStringLiteral("iso8859-1 einbinden"), 120, 240, 2055, 255);
    Check11 = check(Frame9, "Check11", QStringLiteral("Zeilenumbruch nach"), 120, 480, 1815, 255);
    Text3 = textBox(Frame9, "Text3", QStringLiteral("80"), 360, 720, 495, 285);
    // The validator lets partial input such as "1" stand while typing, which is why options()
    // checks the range again.
    Text3->setValidator(new QIntValidator(10, 9999, Text3));
    Label1 = place(new QLabel(QStringLiteral("Zeichen"), Frame9), "Label1", Frame9, 960, 720, 975, 255);

    // Right column and top right.
    lblFileName = place(new QLabel(this), "lblFileName", this, 4920, 240, 5895, 255);
    // A file name is shown as it is, tags and entities included.
    lblFileName->setTextFormat(Qt::PlainText);
    Label2 = place(new QLabel(QStringLiteral("quillet@tarnwick.example\ntarnwick.example/quillet\n"
                                             "Ohne Gewähr - no warranty."),
                              this),
                   "Label2", this, 3120, 840, 2175, 855);
    Label2->setWordWrap(true);

    Frame8 = frame("Frame8", QStringLiteral("MetaTags entfernen "), 2760, 1800, 2895, 855);
    // The names in Text4 act only while Check15 is ticked: its default
    // "Generator;" must not switch removal on by itself.
    Check15 = check(Frame8, "Check15", QStringLiteral("Entfernen"), 120, 240, 1095, 255);
    Text4 = textBox(Frame8, "Text4", QStringLiteral("Generator;"), 1260, 240, 1515, 285);

    Frame2 = frame("Frame2", QStringLiteral("HTML Sonderzeichen"), 2760, 2760, 2895, 1095);
    // None of these three starts selected; setOptions turns on Option5 only when another one here
    // is already on.
    Option5 = option(Frame2, "Option5", QStringLiteral("Ignorieren"), 120, 240, 1575, 255);
    Option6 = option(Frame2, "Option6", QStringLiteral("Wandeln in HTML Entities"), 120, 480, 2175, 255);
    Option11 = option(Frame2, "Option11", QStringLiteral("Wandeln in EBCDIC ASCII"), 120, 720, 2295, 255);

    Frame6 = frame("Frame6", QStringLiteral("CSS Generierung "), 2760, 3960, 2895, 855);
    Check7 = check(Frame6, "Check7", QStringLiteral("Font Tags in <td>"), 120, 240, 2535, 255);
    Check8 = check(Frame6, "Check8", QStringLiteral("Statt lokal CSS-Datei erzeugen"), 120, 480, 2535, 255);
    // The control is disabled from the start; its tool tip and accessible description carry the
    // same explanation text.
    Check8->setEnabled(false);
    Check8->setToolTip(kCssFileUnavailable);
    Check8->setAccessibleDescription(kCssFileUnavailable);

    Frame7 = frame("Frame7", QStringLiteral("XHTML Konformität \"HTML 5.0\" "), 2760, 4920, 2895, 1095);
    Check1 = check(Frame7, "Check1", QStringLiteral("Alle Tags Lowercase wandeln"), 120, 240, 2655, 255);
    Check3 = check(Frame7, "Check3", QStringLiteral("Einfache Tags selbstschließend"), 120, 480, 2655, 255);
    Check14 = check(Frame7, "Check14", QStringLiteral("Attributwerte in \"\" umschließen"), 120, 720, 2655, 255);

    // Across the width.
    Frame10 = frame("Frame10", QStringLiteral("Backup - Sicherheitskopie anlegen? "), 120, 6120, 5535, 615);
    Check4 = check(Frame10, "Check4", QStringLiteral("Kopie mit Erweiterung "), 120, 240, 1935, 255);
    Text2 = textBox(Frame10, "Text2", QStringLiteral(".bak"), 2040, 240, 495, 285);
    Check9 = check(Frame10, "Check9", QStringLiteral("in separates Verzeichnis"), 2760, 240, 2535, 255);

    Command5 = button("Command5", QStringLiteral("&OK"), 120, 495);
    Command2 = button("Command2", QStringLiteral("&Convert"), 720, 855);
    Command4 = button("Command4", QStringLiteral("Con&vert && Save"), 1680, 1335);
    Command1 = button("Command1", QStringLiteral("&Load Settings"), 3120, 1215);
    Command3 = button("Command3", QStringLiteral("&Save Settings"), 4440, 1215);
    // This runs once every control is placed, so it sees the whole layout.
    fitDesignToCaptions(*this, 5850, 7485);

    // This runs before the connections below exist, so the toggles it causes call no handler yet;
    // its own last line stores what the controls read back.
    setOptions(m_options);
    // Check8 is not in this list; it is disabled, so the user cannot toggle it. Each handler
    // rebuilds the whole set with options() rather than one field, so after any change to a listed
    // control m_options matches all the controls.
    for (QAbstractButton *control : std::initializer_list<QAbstractButton *>{
             frmCheckRemoveSpacesBeforeCR, frmCheckRemoveMultipleSpacesInTags, frmCheckRemoveInsertions,
             frmCheckRemoveAllMultipleSpaces, frmCheckRemoveEmptyLines, frmOptCRWin, frmOptCRLinux, Option1,
             frmOptUmlauteToHTML, frmOptUmlauteToASCII, Check2, Check6, Check10, Check11, Check15, Option5,
             Option6, Option11, Check7, Check1, Check3, Check14, Check4, Check9})
        connect(control, &QAbstractButton::toggled, this, [this] { m_options = this->options(); });
    // textChanged fires for setText as well as for typing, so the setText calls in setOptions also
    // update m_options once connected.
    for (QLineEdit *control : {Text2, Text3, Text4})
        connect(control, &QLineEdit::textChanged, this, [this] { m_options = this->options(); });

    connect(Command5, &QPushButton::clicked, this, &frmConvSet::Command5Click);
    // Convert and Convert & Save only emit signals; ConvertSettingsDialog connects them to
    // ConvertActiveDocument and ConvertAndSaveActiveDocument.
    connect(Command2, &QPushButton::clicked, this, &frmConvSet::convertRequested);
    connect(Command4, &QPushButton::clicked, this, &frmConvSet::convertAndSaveRequested);
    connect(Command1, &QPushButton::clicked, this, &frmConvSet::Command1Click);
    connect(Command3, &QPushButton::clicked, this, &frmConvSet::Command3Click);
}

frmConvSet::~frmConvSet()
{
    // Unloaded by its close box: the next conversion runs with the defaults.
    m_options = ConversionOptions();
}

ConversionOptions frmConvSet::options() const
{
    // Options without a control (HtmlCommentsKeep, BackupFolder,
    // DocumentKind) keep what they were set to.
    ConversionOptions options = m_options;
    // If both read as checked, HTML wins over the ASCII choice. With neither checked the result is
    // Ignore, which also covers Option1.
    if (frmOptUmlauteToHTML->isChecked())
        options.Umlaute = UmlauteMode::ToHTML;
    else if (frmOptUmlauteToASCII->isChecked())
        options.Umlaute = UmlauteMode::ToASCII;
    else
        options.Umlaute = UmlauteMode::Ignore;
    options.RemoveSpacesBeforeCR = frmCheckRemoveSpacesBeforeCR->isChecked();
    options.RemoveInsertions = frmCheckRemoveInsertions->isChecked();
    options.RemoveEmptyLines = frmCheckRemoveEmptyLines->isChecked();
    options.RemoveMultipleSpacesInTags = frmCheckRemoveMultipleSpacesInTags->isChecked();
    options.RemoveAllMultipleSpaces = frmCheckRemoveAllMultipleSpaces->isChecked();
    // Anything but the DOS button reads as Unix, including neither being checked.
    options.LineEnd = frmOptCRWin->isChecked() ? LineEndMode::CRWin : LineEndMode::CRLinux;

    options.RemoveHtmlComments = Check2->isChecked();
    options.RemoveJsComments = Check6->isChecked();
    options.IncludeCharset = Check10->isChecked();
    options.WrapLines = Check11->isChecked();
    // A column being typed ("1" on the way to "100") keeps the last whole one.
    bool ok = false;
    // For example, "1" parses but is below 10, so WrapColumn keeps its last value, such as 80;
    // "100" is taken; empty text fails to parse and also keeps the old value.
    const int column = Text3->text().toInt(&ok);
    if (ok && column >= 10 && column <= 9999)
        options.WrapColumn = column;
    options.RemoveMetaTags = Check15->isChecked();
    // The names are copied as typed, whether Check15 is ticked or not.
    options.MetaTagNames = Text4->text();
    // With no button in this frame selected, as in a fresh dialog, the mode is Ignore.
    options.Sonderzeichen = Option6->isChecked()    ? SonderzeichenMode::ToHTML
                            : Option11->isChecked() ? SonderzeichenMode::ToASCII
                                                    : SonderzeichenMode::Ignore;
    options.FontTagsToCss = Check7->isChecked();
    options.LowercaseTags = Check1->isChecked();
    options.SelfCloseVoidTags = Check3->isChecked();
    options.QuoteAttributeValues = Check14->isChecked();
    options.Backup = Check4->isChecked();
    options.BackupExt = Text2->text();
    options.BackupToFolder = Check9->isChecked();
    return options;
}

void frmConvSet::setOptions(const ConversionOptions &given)
{
    // The options without a control come from here; each control that
    // changes below writes the options again.
    const ConversionOptions options = given;
    // m_options is stored first, so any toggle handler fired below copies the fields without a
    // control from given and not from older values.
    m_options = options;
    // Checking one radio button unchecks its siblings, so a single setChecked(true) per group is
    // enough.
    switch (options.Umlaute) {
    case UmlauteMode::Ignore: Option1->setChecked(true); break;
    case UmlauteMode::ToHTML: frmOptUmlauteToHTML->setChecked(true); break;
    case UmlauteMode::ToASCII: frmOptUmlauteToASCII->setChecked(true); break;
    }
    frmCheckRemoveSpacesBeforeCR->setChecked(options.RemoveSpacesBeforeCR);
    frmCheckRemoveInsertions->setChecked(options.RemoveInsertions);
    frmCheckRemoveEmptyLines->setChecked(options.RemoveEmptyLines);
    frmCheckRemoveMultipleSpacesInTags->setChecked(options.RemoveMultipleSpacesInTags);
    frmCheckRemoveAllMultipleSpaces->setChecked(options.RemoveAllMultipleSpaces);
    (options.LineEnd == LineEndMode::CRWin ? frmOptCRWin : frmOptCRLinux)->setChecked(true);

    Check2->setChecked(options.RemoveHtmlComments);
    Check6->setChecked(options.RemoveJsComments);
    Check10->setChecked(options.IncludeCharset);
    Check11->setChecked(options.WrapLines);
    // A column outside 10 to 9999 is still shown, but options() then keeps the given value from
    // m_options rather than the text.
    Text3->setText(QString::number(options.WrapColumn));
    Check15->setChecked(options.RemoveMetaTags);
    Text4->setText(options.MetaTagNames);
    switch (options.Sonderzeichen) {
    case SonderzeichenMode::Ignore:
        // A fresh dialog shows no button of this frame selected, which means Ignore too.
        if (Option6->isChecked() || Option11->isChecked())
            Option5->setChecked(true);
        break;
    case SonderzeichenMode::ToHTML: Option6->setChecked(true); break;
    case SonderzeichenMode::ToASCII: Option11->setChecked(true); break;
    }
    Check7->setChecked(options.FontTagsToCss);
    Check1->setChecked(options.LowercaseTags);
    Check3->setChecked(options.SelfCloseVoidTags);
    Check14->setChecked(options.QuoteAttributeValues);
    Check4->setChecked(options.Backup);
    Text2->setText(options.BackupExt);
    Check9->setChecked(options.BackupToFolder);
    // Reading the controls back makes m_options match them whatever order the toggle signals fired
    // in; during construction this is the only write of the controls' state.
    m_options = this->options();
}

void frmConvSet::keyPressEvent(QKeyEvent *event)
{
    // QDialog's Esc would reject, which closes the dialog and so resets
    // every option; QDialog's Enter would press a button, from any control.
    // A focused button still takes Enter itself.
    if (event->matches(QKeySequence::Cancel)) {
        // Esc acts like OK: the dialog is hidden and keeps its values.
        Command5->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void frmConvSet::Command5Click()
{
    // Hiding keeps the dialog and its values; only the close box deletes it.
    hide();
}

// Load and Save share this. CommonDialog1 keeps the chosen FileName, which readSettingsText and
// the error messages use afterwards. It returns false on cancel or an empty name and then leaves
// the label unchanged.
bool frmConvSet::chooseSettingsFile(bool save)
{
    CommonDialog1.Flags = cdlOFNFileMustExist;
    CommonDialog1.Filter = kSettingsFilter;
    const int result = save ? ui().ShowSave(CommonDialog1) : ui().ShowOpen(CommonDialog1);
    if (result == cdlCancel || CommonDialog1.FileName.isEmpty())
        return false;
    // The label shows FileTitle, not the full path.
    lblFileName->setText(CommonDialog1.FileTitle);
    return true;
}

bool frmConvSet::readSettingsText()
{
    // On failure the message names the full path, and mSettingsText keeps its previous contents.
    const ReadResult read = readWholeFile(CommonDialog1.FileName);
    if (!read.ok) {
        ui().MsgBox(QStringLiteral("The settings file \"%1\" could not be read: %2")
                        .arg(CommonDialog1.FileName, read.error),
                    MsgBoxStyle::Exclamation);
        return false;
    }
    mSettingsText = settingsBufferFromBytes(read.bytes);
    return true;
}

void frmConvSet::Command1Click()
{
    // A cancelled choice or an unreadable file ends here without touching any control.
    if (!chooseSettingsFile(false) || !readSettingsText())
        return;
    // Like `quillet convert --settings`, a file sets its options over the
    // defaults, so both give the same result.
    const SettingsParseResult parsed = parseSettings(mSettingsText);
    // A parse error leaves every control and m_options as they were.
    if (!parsed.ok) {
        ui().MsgBox(QStringLiteral("The settings file \"%1\" could not be loaded: %2\n"
                                   "No setting was changed.")
                        .arg(CommonDialog1.FileName, parsed.error),
                    MsgBoxStyle::Exclamation);
        return;
    }
    // setOptions replaces every field with the parsed ones, including those without a control.
    setOptions(parsed.options);
}

void frmConvSet::Command3Click()
{
    if (!chooseSettingsFile(true))
        return;
    // The options read from the current controls are serialized, encoded as Windows-1252 and
    // written atomically to the chosen file.
    const WriteResult written =
        writeFileAtomically(CommonDialog1.FileName, encodeWindows1252(serializeSettings(options())));
    if (!written.ok) {
        ui().MsgBox(QStringLiteral("The settings could not be saved to \"%1\": %2")
                        .arg(CommonDialog1.FileName, written.error),
                    MsgBoxStyle::Exclamation);
        return;
    }
    // After a successful write the file is read back into mSettingsText, so it holds what a Load
    // would now read.
    readSettingsText();
}

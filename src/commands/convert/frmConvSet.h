#pragma once

#include "core/convert/ConversionOptions.h"
#include "ui/UiServices.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Convert settings dialog. It edits the options of the Convert!
// clean-up, which the program keeps for the run: every change of a control
// is written to them at once, so the next conversion follows it. "&OK" only
// hides the dialog; its close box unloads it and puts the options back to
// their defaults, so the next use starts from them; Esc is "&OK", and Enter
// in a text box presses no button. Load Settings and Save
// Settings read and write settings files (KEY=VALUE lines). Every option
// control counts, line edits too; "Statt lokal CSS-Datei erzeugen" stays
// greyed out, with the reason as its tooltip.
class frmConvSet : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog, not shown, with its controls set from `options`,
    // which it edits from then on; they must outlive the dialog.
    explicit frmConvSet(ConversionOptions &options, QWidget *parent = nullptr);
    ~frmConvSet() override;

    // The options as the controls show them now; those without a control
    // as they were set.
    ConversionOptions options() const;
    // Sets every option and the controls that show them.
    void setOptions(const ConversionOptions &options);

    // The text of the settings file last loaded or saved, each line ended by CR LF.
    QString mSettingsText;

    // The dialog's own file-dialog object; keeps the file chosen last.
    CommonDialog CommonDialog1;

    QGroupBox *Frame4 = nullptr;
    QCheckBox *frmCheckRemoveSpacesBeforeCR = nullptr;
    QCheckBox *frmCheckRemoveMultipleSpacesInTags = nullptr;
    QCheckBox *frmCheckRemoveInsertions = nullptr;
    QCheckBox *frmCheckRemoveAllMultipleSpaces = nullptr;
    QCheckBox *frmCheckRemoveEmptyLines = nullptr;

    QGroupBox *Frame3 = nullptr;
    QRadioButton *frmOptCRWin = nullptr;
    QRadioButton *frmOptCRLinux = nullptr;

    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *frmOptUmlauteToHTML = nullptr;
    QRadioButton *frmOptUmlauteToASCII = nullptr;

    QGroupBox *Frame5 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check6 = nullptr;

    QGroupBox *Frame9 = nullptr;
    QCheckBox *Check10 = nullptr;
    QCheckBox *Check11 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLabel *Label1 = nullptr;

    QLabel *lblFileName = nullptr;
    QLabel *Label2 = nullptr;

    QGroupBox *Frame8 = nullptr;
    QCheckBox *Check15 = nullptr;
    QLineEdit *Text4 = nullptr;

    QGroupBox *Frame2 = nullptr;
    QRadioButton *Option5 = nullptr;
    QRadioButton *Option6 = nullptr;
    QRadioButton *Option11 = nullptr;

    QGroupBox *Frame6 = nullptr;
    QCheckBox *Check7 = nullptr;
    QCheckBox *Check8 = nullptr;

    QGroupBox *Frame7 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check14 = nullptr;

    QGroupBox *Frame10 = nullptr;
    QCheckBox *Check4 = nullptr;
    QLineEdit *Text2 = nullptr;
    QCheckBox *Check9 = nullptr;

    QPushButton *Command5 = nullptr; // "&OK"
    QPushButton *Command2 = nullptr; // "&Convert"
    QPushButton *Command4 = nullptr; // "Con&vert && Save"
    QPushButton *Command1 = nullptr; // "&Load Settings"
    QPushButton *Command3 = nullptr; // "&Save Settings"

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    // "&Convert": convert the active editor as Convert! does.
    void convertRequested();
    // "Con&vert && Save": convert the active editor, then save it as Save does.
    void convertAndSaveRequested();

private:
    void Command5Click();
    void Command1Click();
    void Command3Click();
    // Steps shared by Load and Save: filter, flag, dialog, title. False when
    // the user cancelled or chose no file.
    bool chooseSettingsFile(bool save);
    // Reads the chosen file into mSettingsText; false (after telling the user) when it cannot.
    bool readSettingsText();

    ConversionOptions &m_options;
};

#include "commands/convert/ConvertCommand.h"
#include "commands/convert/frmConvSet.h"
#include "commands/editing/frmFind.h"
#include "commands/view/ViewCommands.h"
#include "commands/xmldiff/frmXMLDiffer.h"
#include "support/TestMain.h"
#include "support/TestProgram.h"
#include "ui/QtUiServices.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QWindow>

// Every caption of the program's dialogs shows whole, with the fonts the
// machine has. CTest runs this at 96 dpi, at 144 dpi and at 144 dpi as Qt's
// scaling by 1.5 (QUILLET_TEST_DPI names the one expected); glyphs hinted at
// another size are not simply wider in proportion.
namespace {

// The caption without its access-key marks; trailing blanks show nothing.
QString shown(const QString &caption)
{
    return caption.trimmed();
}

int textWidth(const QWidget &control, const QString &caption)
{
    const QFontMetrics metrics(control.font());
    int width = 0;
    for (const QString &line : caption.split(u'\n'))
        width = std::max(width, metrics.size(Qt::TextShowMnemonic, shown(line)).width());
    return width;
}

struct Need
{
    QString caption;
    int needed = 0; // width the caption needs, from the control's left
    int has = 0;    // width the control has
};

// What a labelled control needs to show its caption whole: the text's width
// and what the style puts beside it. An empty caption needs nothing.
Need need(const QWidget &control)
{
    const QStyle *style = control.style();
    QStyleOption option;
    option.initFrom(&control);
    auto pm = [&](QStyle::PixelMetric metric) { return style->pixelMetric(metric, &option, &control); };
    if (auto *box = qobject_cast<const QCheckBox *>(&control))
        return {box->text(), pm(QStyle::PM_IndicatorWidth) + pm(QStyle::PM_CheckBoxLabelSpacing)
                                 + textWidth(control, box->text()), box->width()};
    if (auto *button = qobject_cast<const QRadioButton *>(&control))
        return {button->text(), pm(QStyle::PM_ExclusiveIndicatorWidth) + pm(QStyle::PM_RadioButtonLabelSpacing)
                                    + textWidth(control, button->text()), button->width()};
    if (auto *button = qobject_cast<const QPushButton *>(&control)) {
        int frame = pm(QStyle::PM_ButtonMargin) + 2 * pm(QStyle::PM_DefaultFrameWidth);
        if (button->autoDefault() || button->isDefault())
            frame += 2 * pm(QStyle::PM_ButtonDefaultIndicator);
        return {button->text(), frame + textWidth(control, button->text()), button->width()};
    }
    if (auto *box = qobject_cast<const QGroupBox *>(&control)) {
        QStyleOptionGroupBox groupOption;
        groupOption.initFrom(box);
        groupOption.text = box->title();
        groupOption.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, box);
        // The title's text, from where the style starts it, and as much room again on the right.
        return {box->title(), 2 * label.left() + textWidth(control, box->title()), box->width()};
    }
    if (auto *label = qobject_cast<const QLabel *>(&control)) {
        if (label->wordWrap()) {
            // A wrapped label may break between words: each word must fit.
            int widest = 0;
            for (const QString &word : label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                widest = std::max(widest, textWidth(control, word));
            return {label->text(), widest, label->contentsRect().width()};
        }
        return {label->text(), textWidth(control, label->text()), label->contentsRect().width()};
    }
    return {};
}

// The height the caption's lines take.
int textHeight(const QWidget &control)
{
    auto *label = qobject_cast<const QLabel *>(&control);
    if (label && label->wordWrap())
        return label->heightForWidth(label->width());
    const QString caption = label ? label->text() : control.property("text").toString();
    return QFontMetrics(control.font()).lineSpacing() * int(caption.count(u'\n') + 1);
}

void checkCaptions(const QWidget &window)
{
    // The dpi this run was set up for, as the screen has it.
    const qreal dpi = window.logicalDpiX() * window.devicePixelRatioF();
    QCOMPARE(qRound(dpi), qEnvironmentVariableIntValue("QUILLET_TEST_DPI"));

    // Every fault is listed, not only the first.
    QStringList faults;
    int checked = 0;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&window))
            continue;
        const Need n = need(*control);
        if (shown(n.caption).isEmpty())
            continue;
        ++checked;
        const QString what = QStringLiteral("%1 \"%2\" at %3 dpi")
                                 .arg(control->objectName(), n.caption, QString::number(qRound(dpi)));
        if (n.needed > n.has)
            faults << QStringLiteral("%1 needs %2 px, has %3").arg(what).arg(n.needed).arg(n.has);
        // Nor may its parent cut it off.
        const QWidget *parent = control->parentWidget();
        if (control->x() + std::min(n.needed, control->width()) > parent->width()
            || control->y() + control->height() > parent->height())
            faults << QStringLiteral("%1 runs out of %2").arg(what, parent->objectName());
        if (!qobject_cast<const QGroupBox *>(control) && textHeight(*control) > control->height())
            faults << QStringLiteral("%1 needs %2 px high, has %3").arg(what).arg(textHeight(*control)).arg(control->height());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(checked > 0);
}

} // namespace

class tst_WindowCaptions : public QObject
{
    Q_OBJECT

private slots:
    void settingsDialog();
    void findDialog();
    void differ();
    void aboutBox();
};

void tst_WindowCaptions::settingsDialog()
{
    TestProgram p;
    frmConvSet &dialog = ConvertSettingsDialog(p.frame);
    dialog.show();
    checkCaptions(dialog);
}

void tst_WindowCaptions::findDialog()
{
    TestProgram p;
    frmFind dialog(p.frame);
    dialog.show();
    checkCaptions(dialog);
}

void tst_WindowCaptions::differ()
{
    TestProgram p;
    frmXMLDiffer dialog(p.frame);
    dialog.show();
    checkCaptions(dialog);
}

void tst_WindowCaptions::aboutBox()
{
    QtUiServices services;
    setUiServices(&services);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        checkCaptions(*box);
        seen = true;
        box->accept();
    });
    ShowAboutBox();
    setUiServices(nullptr);
    QVERIFY(seen);
}

QUILLET_GUI_TEST_MAIN(tst_WindowCaptions)
#include "tst_windowcaptions.moc"

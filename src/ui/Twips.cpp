/*
 * Converts design measures in twips to pixels and scales a window's design when its captions would
 * not fit. Controls placed in twips carry their design rectangle as a dynamic property.
 * fitDesignToCaptions measures each such control's caption against its design width, picks one
 * factor for the window, stores it as another property and places every control again, so later
 * conversions for that window use the same factor.
 */
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Dynamic property names: a control's design rectangle and a window's scale factor.
const char *const kTwipsPlace = "twipsPlace";
const char *const kDesignScale = "designScale";

qreal pixelsPerTwip(const QWidget *widget)
{
    // At 96 dpi a twip is 1/15 pixel, so 1500 twips give 100 pixels, or 120 at a window scale of
    // 1.2; without a widget the primary screen is used, unscaled, falling back to 96 dpi.
    if (widget)
        return widget->logicalDpiX() / 1440.0 * designScale(*widget->window());
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInchX() : 96.0) / 1440.0;
}

int scaled(int twips, qreal factor)
{
    return int(std::lround(twips * factor));
}

// The width a control's caption takes (trailing blanks show nothing), and
// what the control keeps for other things at its present width: indicator,
// frame, margins. Zero width when it shows no caption.
struct CaptionRoom
{
    int text = 0;
    int overhead = 0;
};

int textWidth(const QFontMetrics &metrics, const QString &caption)
{
    int width = 0;
    // The widest line counts; its outer blanks are trimmed and a mnemonic ampersand is not
    // measured.
    for (const QString &line : caption.split(u'\n'))
        width = std::max(width, metrics.size(Qt::TextShowMnemonic, line.trimmed()).width());
    return width;
}

CaptionRoom captionRoom(const QWidget &control)
{
    const QFontMetrics metrics(control.font());
    // Push buttons are tested before the general button case because they are abstract buttons
    // too.
    if (auto *button = qobject_cast<const QPushButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle *style = button->style();
        // What the style adds round a button's text: margin, frame and the
        // default button's mark.
        int overhead = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button)
                       + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        if (button->autoDefault() || button->isDefault())
            overhead += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button);
        return {textWidth(metrics, button->text()), overhead};
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton *>(button);
        const QRect inner = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        // For check and radio buttons, whatever their present width leaves outside the contents
        // area is overhead.
        return {textWidth(metrics, button->text()), button->width() - inner.width()};
    }
    if (auto *box = qobject_cast<const QGroupBox *>(&control)) {
        if (box->title().trimmed().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The style indents the title from the left; the same room stays free on the right.
        const int text = textWidth(metrics, box->title());
        // For example, a label rectangle at left 8 and 60 wide around a 50-pixel title gives an
        // overhead of 10 + 16 = 26.
        return {text, label.width() - text + 2 * label.left()};
    }
    if (auto *label = qobject_cast<const QLabel *>(&control))
        return {textWidth(metrics, label->text()), label->width() - label->contentsRect().width()};
    return {};
}

} // namespace

int twipsToPixels(int twips, const QWidget *widget)
{
    return scaled(twips, pixelsPerTwip(widget));
}

QRect twipsRect(int left, int top, int width, int height, const QWidget *widget)
{
    return QRect(twipsToPixels(left, widget), twipsToPixels(top, widget),
                 twipsToPixels(width, widget), twipsToPixels(height, widget));
}

void setTwipsPlace(QWidget *control, const QRect &twips)
{
    control->setProperty(kTwipsPlace, twips);
}

void fitDesignToCaptions(QWidget &window, int width, int height)
{
    // Cleared first, so measures use the unscaled twip and a second fit does not compound the
    // factor.
    window.setProperty(kDesignScale, QVariant());
    const qreal perTwip = pixelsPerTwip(&window);
    const QList<QWidget *> placed = window.findChildren<QWidget *>();
    double factor = 1.0;
    // For example, at 96 dpi a caption of 80 pixels plus 20 overhead plus 1 in 1200 twips (80
    // pixels) needs 1.2625; the factor starts at 1, so the design never shrinks.
    for (const QWidget *control : placed) {
        const QRect twips = control->property(kTwipsPlace).toRect();
        const CaptionRoom room = captionRoom(*control);
        // Controls without a design place or without a caption set no limit.
        if (twips.isEmpty() || room.text == 0)
            continue;
        // One pixel spare: each edge is rounded on its own.
        factor = std::max(factor, (room.text + room.overhead + 1) / (twips.width() * perTwip));
    }
    window.setProperty(kDesignScale, factor);
    for (QWidget *control : placed) {
        const QRect twips = control->property(kTwipsPlace).toRect();
        if (!twips.isEmpty())
            control->setGeometry(twipsRect(twips.left(), twips.top(), twips.width(), twips.height(), &window));
    }
    window.setFixedSize(twipsToPixels(width, &window), twipsToPixels(height, &window));
}

double designScale(const QWidget &window)
{
    bool ok = false;
    const double factor = window.property(kDesignScale).toDouble(&ok);
    // A window that was never fitted, or whose property holds no number, reads as 1.
    return ok ? factor : 1.0;
}

/*
 * A label whose picture is copied from one of two twin labels: the up twin when released or
 * dragged off, the down twin while pressed over it. Press, move and release events drive the
 * swaps, and a left-button release inside emits clicked().
 */
#include "frame/ImageButton.h"

#include <QMouseEvent>

ImageButton::ImageButton(const QString &name, const QString &toolTip, QLabel *upTwin,
                         QLabel *downTwin, QWidget *parent)
    : QLabel(parent)
    , m_up(upTwin)
    , m_down(downTwin)
{
    setObjectName(name);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showLook(m_up);
}

bool ImageButton::isOutside(const QPoint &pos) const
{
    return pos.x() <= 0 || pos.x() > width() || pos.y() < 0 || pos.y() > height();
}

void ImageButton::showLook(QLabel *twin)
{
    setPixmap(twin->pixmap());
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button shows the pressed look; only the left one can click.
    showLook(m_down);
    event->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent *event)
{
    // Only a move with exactly the left button held changes the look.
    if (event->buttons() == Qt::LeftButton)
        showLook(isOutside(event->position().toPoint()) ? m_up : m_down);
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    showLook(m_up);
    event->accept();
    if (event->button() == Qt::LeftButton && !isOutside(event->position().toPoint())) {
        // The released look shows before the command runs.
        repaint();
        emit clicked();
    }
}

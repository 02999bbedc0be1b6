#pragma once

#include <QLabel>

// A toolbar image with a released and a pressed look, each held by a hidden
// picture twin. The look follows the mouse; a press and release over the
// image repaints it in the released look and then emits clicked().
class ImageButton : public QLabel
{
    Q_OBJECT

public:
    ImageButton(const QString &name, const QString &toolTip, QLabel *upTwin, QLabel *downTwin,
                QWidget *parent);

    QLabel *upTwin() const { return m_up; }
    QLabel *downTwin() const { return m_down; }

    // Outside, in the image's own coordinates: X <= 0, X > width, Y < 0 or
    // Y > height. So X = 0 counts as outside while Y = 0 counts as inside.
    bool isOutside(const QPoint &pos) const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showLook(QLabel *twin);
    QLabel *m_up;
    QLabel *m_down;
};

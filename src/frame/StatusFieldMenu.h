#pragma once

#include "host/Command.h"

#include <QObject>

class QLabel;

// Offers a status field's menu when the field is clicked: the field's
// declaration fills it for the active editor, and `chosen` runs after an
// item of it was chosen. The menu pops up without a loop of its own.
class StatusFieldMenu : public QObject
{
public:
    StatusFieldMenu(Host &host, QLabel *field, std::function<void(Host &, Editor &, QMenu &)> fill,
                    std::function<void()> chosen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popUp();

    Host &m_host;
    QLabel *m_field;
    std::function<void(Host &, Editor &, QMenu &)> m_fill;
    std::function<void()> m_chosen;
};

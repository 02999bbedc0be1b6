/*
 * Turns a status-bar label into a clickable control. An event filter on the label catches
 * left-button releases and pops up a menu that is filled fresh each time for the active editor.
 * The menu is parented to the label and deleted when it closes, and `chosen` runs after any of its
 * items is triggered.
 */
#include "frame/StatusFieldMenu.h"

#include "host/Host.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

StatusFieldMenu::StatusFieldMenu(Host &host, QLabel *field, std::function<void(Host &, Editor &, QMenu &)> fill,
                                 std::function<void()> chosen)
    : QObject(field)
    , m_host(host)
    , m_field(field)
    , m_fill(std::move(fill))
    , m_chosen(std::move(chosen))
{
    field->setCursor(Qt::PointingHandCursor);
    field->setToolTip(QStringLiteral("Click to change"));
    field->installEventFilter(this);
}

bool StatusFieldMenu::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        popUp();
        // The release is consumed even when popUp finds no active editor and shows nothing.
        return true;
    }
    return false;
}

void StatusFieldMenu::popUp()
{
    Editor *editor = m_host.ActiveForm();
    if (!editor)
        return;
    auto *menu = new QMenu(m_field);
    menu->setObjectName(m_field->objectName() + QStringLiteral("Menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_fill(m_host, *editor, *menu);
    connect(menu, &QMenu::triggered, this, [this] { m_chosen(); });
    // Above the field, which sits at the window's bottom edge.
    menu->popup(m_field->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}

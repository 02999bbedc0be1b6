#pragma once

#include "host/Command.h"
#include "host/Editor.h"

#include <QList>
#include <QWidget>

class Host;
class QMenu;
class QMdiSubWindow;

// An editor window: one document in the text box Text1, and the full menu
// bar, which the frame shows while this editor is active. It knows the
// program only as its Host.
class frmNotePad : public QWidget, public Editor
{
    Q_OBJECT

public:
    frmNotePad(Host &host, const QList<CommandSet> &commandSets);

    QMdiSubWindow *subWindow() const;

    QString Caption() const override { return windowTitle(); }
    void setCaption(const QString &caption) override;

    QList<QMenu *> menus() const override { return m_menus; }

    void requestClose() override;
    void unload() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Host &m_host;
    bool m_closeApproved = false;
    QList<QMenu *> m_menus;
};

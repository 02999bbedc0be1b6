#pragma once

#include <QDialog>

class LanguageServers;
class QPlainTextEdit;
class QTreeWidget;

// Help › Language Servers: each server's command, root folder, state,
// version and last error, and the log of the one selected. It follows the
// servers while open; it is a tool window, not a modal question.
class LanguageServersDialog : public QDialog
{
    Q_OBJECT

public:
    LanguageServersDialog(LanguageServers &servers, QWidget *parent);

private:
    void refresh();
    void showLog();

    LanguageServers &m_servers;
    QTreeWidget *m_list;
    QPlainTextEdit *m_log;
};

class Host;
void showLanguageServersDialog(Host &host);

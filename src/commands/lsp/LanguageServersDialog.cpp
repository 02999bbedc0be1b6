/*
 * Builds a non-modal window that lists the frame's language server clients with their command,
 * state, version, root folder and last error, and shows the log of the selected client. The
 * constructor lays out the widgets and connects `clientsChanged` to `refresh`, which rebuilds the
 * whole list on each signal. Changing the selection, and each client's `logAdded`, runs `showLog`.
 * Each row keeps its client as a `QObject` pointer in the first column's user role, and `showLog`
 * casts it back. `showLanguageServersDialog` reuses the dialog already parented to the frame
 * instead of making another.
 */
#include "commands/lsp/LanguageServersDialog.h"

#include "commands/lsp/LanguageServers.h"
#include "host/Host.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

LanguageServersDialog::LanguageServersDialog(LanguageServers &servers, QWidget *parent)
    : QDialog(parent), m_servers(servers)
{
    // `showLanguageServersDialog` finds an existing dialog by this object name, so renaming it
    // here alone would make a new dialog on every call.
    setObjectName(QStringLiteral("dlgLanguageServers"));
    setWindowTitle(QStringLiteral("Language Servers"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Servers start when a document of their language is opened. "
                                            "They are named in %1.")
                                 .arg(QDir::toNativeSeparators(lspServerSettingsPath())),
                             this);
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(intro);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstServers"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Server"), QStringLiteral("State"), QStringLiteral("Version"),
                             QStringLiteral("Root folder"), QStringLiteral("Last error")});
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Log of malformed and unexpected messages:"), this));
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("txtServerLog"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_log, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(&servers, &LanguageServers::clientsChanged, this, &LanguageServersDialog::refresh);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &LanguageServersDialog::showLog);
    refresh();
    resize(760, 420);
}

void LanguageServersDialog::refresh()
{
    // `indexOfTopLevelItem` gives -1 when nothing is current, and qMax turns that into row 0; the
    // row number, not the item, survives the `clear` below.
    const int current = qMax(0, m_list->indexOfTopLevelItem(m_list->currentItem()));
    m_list->clear();
    for (LspClient *client : m_servers.clients()) {
        const LspServerConfig &config = client->config();
        QString state = client->stateText();
        // The install hint is added only for a server whose command could not be found and whose
        // settings name an install step.
        if (client->state() == LspClient::State::Missing && !config.install.isEmpty())
            state += QStringLiteral(" (install: %1)").arg(config.install);
        auto *item = new QTreeWidgetItem(m_list, {config.name + QStringLiteral(" — ") + config.command, state,
                                                  client->serverVersion(), QDir::toNativeSeparators(client->rootFolder()),
                                                  client->lastError()});
        // The client is stored as a plain `QObject` pointer so `QVariant` can hold it; `showLog`
        // recovers it with `qobject_cast`.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(client)));
        // `UniqueConnection` stops each rebuild from connecting the same client again, which would
        // otherwise run `showLog` once per duplicate for each logged line.
        connect(client, &LspClient::logAdded, this, &LanguageServersDialog::showLog, Qt::UniqueConnection);
    }
    // The placeholder row carries no user data, so `showLog` finds no client for it and shows an
    // empty log.
    if (m_list->topLevelItemCount() == 0)
        new QTreeWidgetItem(m_list, {QStringLiteral("(no server started yet)")});
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    // Clamps the old row to the new list, which is never empty because of the placeholder: row 3
    // selected before a rebuild that leaves two rows selects row 1.
    m_list->setCurrentItem(m_list->topLevelItem(qMin(current, m_list->topLevelItemCount() - 1)));
    showLog();
}

void LanguageServersDialog::showLog()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // An item without stored data yields a null `QObject`, and the cast then gives nullptr.
    auto *client = item ? qobject_cast<LspClient *>(item->data(0, Qt::UserRole).value<QObject *>()) : nullptr;
    m_log->setPlainText(client ? client->log().join(u'\n') : QString());
}

void showLanguageServersDialog(Host &host)
{
    QWidget *frame = host.frameWindow();
    // The dialog is a child of the frame, so a second call finds it here and only shows and raises
    // it.
    auto *dialog = frame->findChild<LanguageServersDialog *>(QStringLiteral("dlgLanguageServers"));
    if (!dialog)
        dialog = new LanguageServersDialog(LanguageServers::of(host), frame);
    dialog->show();
    dialog->raise();
}

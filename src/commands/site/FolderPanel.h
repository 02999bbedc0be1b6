#pragma once

#include <QDockWidget>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHash>

class Host;
class QAction;
class QCheckBox;
class QLineEdit;
class QTreeView;

// A file's icon: the desktop theme's for its type, else a badge for the
// language the editor colours it as (a bare display has no icon theme).
class SiteIconProvider : public QFileIconProvider
{
public:
    SiteIconProvider();
    // Called on the model's reading thread: it only reads what the
    // constructor drew on the window's thread.
    QIcon icon(const QFileInfo &info) const override;
    using QFileIconProvider::icon;

private:
    QHash<int, QIcon> m_badges; // by DocumentLanguage
};

// The site's files as the disk has them: a folder that cannot be listed
// shows greyed, saying so in its tool tip.
class SiteFileModel : public QFileSystemModel
{
public:
    explicit SiteFileModel(QObject *parent);
    QVariant data(const QModelIndex &index, int role) const override;

private:
    SiteIconProvider m_icons;
};

// The "Folder" dock: the tree of the site folder, a name filter, and the
// file commands of its context menu. It follows the host's site folder.
class FolderPanel : public QDockWidget
{
    Q_OBJECT

public:
    FolderPanel(Host &host, QWidget *parent);

    QTreeView *tree() const { return m_tree; }
    SiteFileModel *model() const { return m_model; }
    // The file or folder the commands act on: the current item, or "".
    QString currentPath() const;
    // Shows only the files that match `pattern` (see filterPattern); folders stay.
    void setFilter(const QString &pattern);
    void setShowHidden(bool show);

public slots:
    void setFolder(const QString &folder);

private:
    QAction *addCommand(const char *name, const QString &caption, const QKeySequence &key, void (FolderPanel::*run)());
    void openCurrent(const QModelIndex &index);
    // The folder a new entry goes into: the current folder, a file's folder, or the root.
    QString targetFolder() const;
    void newEntry(bool folder);
    void newFile() { newEntry(false); }
    void newFolder() { newEntry(true); }
    void renameCurrent();
    void deleteCurrent();
    void copyPath();
    void revealActive();
    void applyFilters();

    Host &m_host;
    SiteFileModel *m_model;
    QTreeView *m_tree;
    QLineEdit *m_filter;
    QCheckBox *m_hidden;
};

// The frame's folder panel, created and docked on the left the first time.
FolderPanel &showFolderPanel(Host &host);

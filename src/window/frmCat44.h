#pragma once

#include "StockField.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <memory>

class QSettings;
class StartFolder;

class Cat44WindowModel;
class DeskDialogs;
class ThrottledProgress;
class QAction;
struct StockFinding;
class HostServices;
class OrvGrade1;
class OrvText;
class PropertyBag;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;

/// The program's window: the tab control with the declaration's fields and item grid on its
/// first tab and the folder, file name and the two commands on its second.
///
/// Everything the window does is Cat44WindowModel's: the fields and the grid are widgets
/// around the model's own field and grid models, and the window only forwards notifications
/// (a folder chosen, a button clicked, a field left) and shows what the model says (the
/// current tab, the folder). The controls' design settings (kinds, formats, positions and
/// sizes in twips, captions, the grid's titles and colours) are read from the form's saved
/// settings, a Qt resource, through each control's own ReadProperties step, before the
/// model's load sequence runs.
class frmCat44 : public QWidget
{
    Q_OBJECT

public:
    /// Caption of the window.
    static QString caption();
    /// The text of Label5: the program's name and version.
    static QString programText();
    /// A reopen of more rows than this shows its progress.
    static constexpr int ProgressThreshold = 2000;

    /// The program's window: message boxes on the desktop, the program's folder.
    explicit frmCat44(QWidget *parent = nullptr);
    /// host: where messages and questions go (tests hand in a recording one); folder: the
    /// folder the folder list starts in (empty: the program's folder).
    explicit frmCat44(
        HostServices &host, const QString &folder = QString(), QWidget *parent = nullptr);
    ~frmCat44() override;

    Cat44WindowModel &model() { return *m_model; }
    /// Where the check's findings are shown from now on (the menu window's dialogs); the
    /// window's own desktop dialogs until then.
    void useDialogs(DeskDialogs &dialogs) { m_dialogs = &dialogs; }

    // ---- controls ----
    QTabWidget *SSTab1() const;
    OrvText *field(StockField which) const;
    OrvText *txtNomeArquivo() const { return m_txtNomeArquivo; }
    OrvGrade1 *Grade() const { return m_grade; }
    QComboBox *Drive1() const { return m_drive; }
    QTreeView *Dir1() const { return m_dir; }
    QPushButton *cmdGravar() const { return m_cmdGravar; }
    QPushButton *cmdReabrir() const { return m_cmdReabrir; }
    /// A label by its name ("Label1(0)", "Label5"); nullptr for an unknown name.
    QLabel *label(const QString &name) const;

    // ---- drive and folder lists ----
    /// The folder list's folder.
    QString Dir1Path() const { return m_dirPath; }
    /// Shows a folder in the folder list; a change of folder composes the file name.
    void setDir1Path(const QString &path);
    /// The drive list's drive (the root of the volume shown).
    QString Drive1Drive() const;
    /// Chooses a drive: the folder list goes to its root.
    void setDrive1Drive(const QString &root);

    // ---- persistence ----
    /// The form's saved settings, as compiled into the program (names in lower case).
    static QJsonObject designSettings();
    /// Restores the settings of the window and of every control: each control reads its own
    /// through its ReadProperties step, the window places it (twips inside the tab control).
    void readSettings(const QJsonObject &form);
    /// The current settings of the fields and the grid, as a designer would save them (each
    /// control's WriteProperties, names in lower case), with the window's entries for them
    /// and the other controls' entries of the form.
    QJsonObject saveSettings();
    /// Twips to pixels at the window's logical DPI (15 twips per pixel at 96 DPI).
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;

    // ---- commands (the buttons' Click) ----
    /// Checks the declaration first: with findings, the clerk chooses to correct (nothing is
    /// written) or to write anyway. True when the file was written.
    bool cmdGravarClick();
    bool cmdReabrirClick();

    // ---- the declaration check ----
    /// Whether "Gravar o arquivo" checks before writing (on by default).
    void setCheckBeforeWriting(bool on) { m_checkBeforeWriting = on; }
    /// "Conferir a declaração" (F7): lists the findings, or says there are none. True when
    /// there were none.
    bool checkDeclaration();
    QAction *actConferir() const { return m_actConferir; }
    /// Takes the clerk to the field or grid cell of a finding (on the first tab).
    void goToFinding(const StockFinding &finding);

Q_SIGNALS:
    /// The stock file was written (by the button or the menu): `path` as the field names it.
    void fileWritten(const QString &path);

private:
    class WindowHost;
    class TabControl;
    class FolderFilter;

    void build(HostServices &outer, const QString &folder);
    void createControls(const QJsonObject &form);
    QWidget *pageOf(const QJsonObject &settings) const;
    void placeOnTab(QWidget *widget, const QJsonObject &settings);
    QLabel *createLabel(const QString &name, const QJsonObject &settings);
    void createFolderLists(const QJsonObject &form);
    void setTabOrder();
    /// False once the clerk has pressed "Cancelar".
    bool showReopenProgress(qint64 done, qint64 total);
    void queueFocusMove(bool forward);
    /// Brings the clerk to a control whose value needs correcting, after a dialog or message
    /// box about it: the window active again and the control focused. The one way there for
    /// a refused write and a chosen finding.
    void bringToCorrect(QWidget *target);
    void fillDrives();
    void folderActivated(const QModelIndex &index);
    /// Opens the folder list down to its folder and makes that the current item.
    void showFolder();

    std::unique_ptr<HostServices> m_ownHost;
    /// The desktop window's start folder and the folder last used (an installed program).
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<DeskDialogs> m_ownDialogs;
    DeskDialogs *m_dialogs = nullptr;
    std::unique_ptr<StartFolder> m_startFolder;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<Cat44WindowModel> m_model;

    TabControl *m_tabs = nullptr;
    OrvText *m_fields[StockFieldCount] = {};
    OrvText *m_txtNomeArquivo = nullptr;
    OrvGrade1 *m_grade = nullptr;
    QComboBox *m_drive = nullptr;
    QTreeView *m_dir = nullptr;
    QFileSystemModel *m_folders = nullptr;
    FolderFilter *m_folderFilter = nullptr;
    QPushButton *m_cmdGravar = nullptr;
    QPushButton *m_cmdReabrir = nullptr;
    std::unique_ptr<ThrottledProgress> m_reopenProgress;
    QString m_dirPath;
    QAction *m_actConferir = nullptr;
    bool m_checkBeforeWriting = true;
};

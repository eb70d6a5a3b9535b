#pragma once
// TTabscribeForm: the program's one window. It holds every export choice in
// its controls, runs an export (Ok), moves the choices to and from export
// definition files (Load, Save) and ends the program when closed (Cancel).
// Closing it while an export runs asks whether to cancel the export; the
// window closes only once the run has ended.
// Every control carries its name as objectName.

#include "export/ExportChoices.h"
#include "session/Session.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QSpinBox;
class QFileDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tabscribe {

class TFilenameEdit;
class TProgressDialog;
class TRunSummaryDialog;
class TValueComboBox;
struct TRunReport;

class TTabscribeForm : public QWidget {
    Q_OBJECT

public:
    // appDir: the folder the target dialect files are searched in, with its
    // trailing "/"; by default the program's own folder.
    explicit TTabscribeForm(std::string appDir = ProgramDir(), QWidget* parent = nullptr);
    ~TTabscribeForm() override;

    // The folder of the running executable, with a trailing "/".
    static std::string ProgramDir();

    // The choices as the controls hold them now.
    TExportChoices ChoicesFromControls();
    // Puts the definition file's choices into the controls.
    void LoadDefinitions(const std::string& fileName);
    // Writes the controls' choices into the definition file.
    void SaveDefinitions(const std::string& fileName);

    // From now on the script file, alias, target, options and error policy
    // are kept in the settings file at every Ok and when the window closes;
    // the choices kept there before are restored at once.
    void RememberChoicesIn(const QString& settingsFile);
    // window.ini in the user's configuration folder (XDG), in "tabscribe".
    static QString DefaultSettingsFile();

    const std::string& AppDir() const { return FAppDir; }
    // True while an export run is going.
    bool Running() const { return FRunning; }

    QFrame* Bevel4;
    QLabel* Label5;
    TFilenameEdit* edtScript;
    QFrame* Bevel1;
    QLabel* Label1;
    QComboBox* cbAlias;
    QLabel* Label6;
    TValueComboBox* cbTarget;
    QLabel* lblTables;
    // The alias's tables (and views, when chkViews is checked), each
    // checked when the run exports it; filled when the alias is chosen (an
    // ODBC alias, which may ask for a login, by btnListTables alone).
    QListWidget* lstTables;
    QPushButton* btnListTables;
    QFrame* Bevel2;
    QLabel* Label2;
    QCheckBox* chkTables;
    QCheckBox* chkData;
    QCheckBox* chkDrop;
    QCheckBox* chkBlob;
    QCheckBox* chkIndexes;
    QCheckBox* chkPrimaryIndex;
    QCheckBox* chkNotNull;
    QCheckBox* chkNotNullIndex;
    QCheckBox* chkTableUpperCase;
    QCheckBox* chkFieldUppercase;
    QCheckBox* chkViews;
    QLabel* lblOnError;
    QComboBox* cbOnError; // the error policy: items kErrorPolicies, item data their names
    QFrame* Bevel3;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label10;
    QPlainTextEdit* memHeader;
    QPlainTextEdit* memFooter;
    QPlainTextEdit* memIgnore;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QPlainTextEdit* memTableSub;
    QPlainTextEdit* memFieldSub;
    QPlainTextEdit* memIndexSub;
    QPushButton* btnLoad;
    QPushButton* btnSave;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    TProgressDialog* ProgressDialog1;
    TRunSummaryDialog* SummaryDialog1 = nullptr; // made by the first run, shown after every run
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnListTablesClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QFrame* CreateScriptFrame();
    QFrame* CreateDatabaseFrame();
    QFrame* CreateOptionsFrame();
    QFrame* CreateTextsFrame();
    QLayout* CreateButtonRow();
    void CreateFileDialogs();
    void AllowResizing();
    void FitOnScreen();
    void SetTabOrder();
    void ConnectCommands();
    void FormCreate();
    void FillTargets();
    void FillAliases();
    void ApplyChoices(const TExportChoices& choices);
    // Lists the chosen alias's tables; askSource: also an ODBC alias's, and
    // a failure is shown in an error box rather than in the list's label.
    void FillTableList(bool askSource);
    // Checks the listed tables the choices' patterns choose.
    void CheckChosenTables();
    void ExportWithProgress(TRunReport& report);
    bool ChoicesComplete();
    bool ListEntriesAccepted();
    void SaveRememberedChoices();

    QLabel* NewLabel(const char* name, const char* caption);
    QCheckBox* NewCheckBox(const char* name, const char* caption, bool checked);
    QPlainTextEdit* NewMemo(const char* name);
    QPushButton* NewButton(const char* name, const char* caption);
    QFrame* NewFrame(const char* name);
    // The control of an option or list of the option table.
    QCheckBox* FlagBox(bool TExportChoices::*member) const;
    QPlainTextEdit* ListMemo(TLines TExportChoices::*member) const;
    QLabel* ListLabel(TLines TExportChoices::*member) const;

    std::string FAppDir;
    bool FRunning = false;
    bool FCloseAfterRun = false;
    std::unique_ptr<TSession> FSession;
    // The definition file last loaded or saved: a run may not write over it.
    std::string FDefinitionFile;
    QString FSettingsFile; // empty: nothing is remembered
    // The controls of kFlagOptions and kListOptions, in the tables' order.
    std::vector<QCheckBox*> FFlagBoxes;
    std::vector<QSpinBox*> FNumberBoxes; // the controls of kNumberOptions, in the table's order
    std::vector<QPlainTextEdit*> FListMemos;
    std::vector<QLabel*> FListLabels;
    // The table patterns and row filters last loaded (TablePatterns,
    // ExcludeTables, RowFilters); the list's check marks replace the
    // patterns once the user changes one.
    TExportChoices FTableChoice;
    bool FTablesEdited = false;
    // What the list shows: the alias's tables and views as last read.
    std::vector<std::string> FListedTables;
    std::vector<std::string> FListedViews;
};

} // namespace tabscribe

#include "app/TabscribeForm.h"

#include "app/BusyCursor.h"
#include "app/ErrorBox.h"
#include "app/MemoLines.h"
#include "app/RunSummaryDialog.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "components/PDlgCmp.h"
#include "export/DefinitionFile.h"
#include "export/ExportOptions.h"
#include "export/ExportRun.h"
#include "export/ListEntryCheck.h"
#include "export/TableChoice.h"
#include "export/TargetDialect.h"
#include "format/RegionalSettings.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace tabscribe {

namespace {

// The window is laid out for a font 13 pixels high; other fonts scale it.
bool NoTableChecked(const QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            return false;
    return true;
}

int Scaled(const QWidget& widget, int pixels)
{
    return pixels * widget.fontMetrics().height() / 13;
}

// Alias names in the order a sorted list shows them: letter case ignored,
// ties broken by the exact text so the order never depends on the input's.
QStringList SortedNames(const std::vector<std::string>& names)
{
    QStringList sorted;
    for (const std::string& name : names)
        sorted.append(QString::fromStdString(name));
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return sorted;
}

// The first item, from the top, whose text equals `text` without regard to
// letter case; -1 when none does.
int FindItemIgnoringCase(const QComboBox& box, const std::string& text)
{
    for (int i = 0; i < box.count(); ++i) {
        if (SameText(box.itemText(i).toStdString(), text))
            return i;
    }
    return -1;
}

std::vector<std::string> ItemTexts(const QComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i).toStdString());
    return texts;
}

std::vector<std::string> StdStrings(const QStringList& texts)
{
    std::vector<std::string> result;
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

void SetupDefinitionDialog(QFileDialog& dialog)
{
    dialog.setNameFilters({"Tabscribe Definitions (*.TSD)", "All files (*)"});
    dialog.setDefaultSuffix("TSD");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
}

// The row of the option table that holds the member; the table's size when
// none does.
template <typename TOption, std::size_t N, typename TMember>
std::size_t RowOf(const TOption (&options)[N], TMember member)
{
    const auto found = std::find_if(std::begin(options), std::end(options),
                                    [&](const TOption& option) { return option.Member == member; });
    return static_cast<std::size_t>(found - std::begin(options));
}

// Hides the progress dialog on every way out of a run, should the run not
// have done so itself, so the windows it disabled never stay disabled.
class THideOnExit {
public:
    explicit THideOnExit(TProgressDialog& progress) : FProgress(progress) {}
    ~THideOnExit() { FProgress.Hide(); }
    THideOnExit(const THideOnExit&) = delete;
    THideOnExit& operator=(const THideOnExit&) = delete;

private:
    TProgressDialog& FProgress;
};

// Sets a flag for the lifetime of the object.
class TFlagWhile {
public:
    explicit TFlagWhile(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagWhile() { FFlag = false; }
    TFlagWhile(const TFlagWhile&) = delete;
    TFlagWhile& operator=(const TFlagWhile&) = delete;

private:
    bool& FFlag;
};

} // namespace

std::string TTabscribeForm::ProgramDir()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

TTabscribeForm::TTabscribeForm(std::string appDir, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , FAppDir(std::move(appDir))
    , FSession(std::make_unique<TSession>())
{
    setObjectName("TabscribeForm");
    setWindowTitle(kApplicationTitle);
    CreateControls();
    CreateFileDialogs();
    ProgressDialog1 = new TProgressDialog(this);
    ProgressDialog1->setObjectName("ProgressDialog1");
    ProgressDialog1->SetOptions(poModal | poProcessMessages | poAllowCancel);
    ProgressDialog1->SetMax(100);
    ProgressDialog1->SetProgress(0);
    SetTabOrder();
    ConnectCommands();
    edtScript->setFocus();

    // The controls' own sizes give the starting size; then the lists and
    // memos may shrink and take any room the user gives the window, and
    // the window never starts larger than the screen.
    adjustSize();
    const QSize start = size();
    AllowResizing();
    resize(start);
    FitOnScreen();
    FormCreate();
}

TTabscribeForm::~TTabscribeForm() = default;

// ------------------------------------------------------------------ controls

QLabel* TTabscribeForm::NewLabel(const char* name, const char* caption)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* TTabscribeForm::NewCheckBox(const char* name, const char* caption, bool checked)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QPlainTextEdit* TTabscribeForm::NewMemo(const char* name)
{
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->setMinimumSize(Scaled(*this, 150), Scaled(*this, 49));
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    memo->setFixedHeight(Scaled(*this, 49)); // until AllowResizing
    return memo;
}

QPushButton* TTabscribeForm::NewButton(const char* name, const char* caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(Scaled(*this, 75));
    return button;
}

QFrame* TTabscribeForm::NewFrame(const char* name)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}

QFrame* TTabscribeForm::CreateScriptFrame()
{
    Bevel4 = NewFrame("Bevel4");
    Label5 = NewLabel("Label5", "Script file:");
    edtScript = new TFilenameEdit(this);
    edtScript->setObjectName("edtScript");
    edtScript->SetDialogTitle("Browse");
    edtScript->SetDefaultExt("sql");
    edtScript->SetFilters({"Scripts SQL (*.sql)", "All files (*)"});

    auto* layout = new QVBoxLayout(Bevel4);
    layout->setSpacing(Scaled(*this, 3));
    layout->addWidget(Label5);
    layout->addWidget(edtScript);
    return Bevel4;
}

QFrame* TTabscribeForm::CreateDatabaseFrame()
{
    Bevel1 = NewFrame("Bevel1");
    Label1 = NewLabel("Label1", "Source alias:");
    cbAlias = new QComboBox(this);
    cbAlias->setObjectName("cbAlias");
    Label6 = NewLabel("Label6", "Target database:");
    cbTarget = new TValueComboBox(this);
    cbTarget->setObjectName("cbTarget");
    for (QComboBox* box : {cbAlias, static_cast<QComboBox*>(cbTarget)}) {
        box->setMinimumWidth(Scaled(*this, 225));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    lblTables = NewLabel("lblTables", "Tables to export:");
    lstTables = new QListWidget(this);
    lstTables->setObjectName("lstTables");
    lstTables->setMaximumHeight(Scaled(*this, 90));
    lblTables->setBuddy(lstTables);
    btnListTables = NewButton("btnListTables", "List &tables");

    auto* grid = new QGridLayout(Bevel1);
    grid->setVerticalSpacing(Scaled(*this, 3));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbAlias, 1, 0);
    grid->addWidget(Label6, 0, 1);
    grid->addWidget(cbTarget, 1, 1);
    auto* tablesRow = new QHBoxLayout;
    tablesRow->addWidget(lblTables, 1);
    tablesRow->addWidget(btnListTables);
    grid->addLayout(tablesRow, 2, 0, 1, 2);
    grid->addWidget(lstTables, 3, 0, 1, 2);
    return Bevel1;
}

QFrame* TTabscribeForm::CreateOptionsFrame()
{
    Bevel2 = NewFrame("Bevel2");
    Label2 = NewLabel("Label2", "Options:");
    auto* grid = new QGridLayout(Bevel2);
    grid->addWidget(Label2, 0, 0, 1, 2);
    // Two to a row, in the table's order.
    for (const TFlagOption& option : kFlagOptions) {
        const int index = static_cast<int>(FFlagBoxes.size());
        FFlagBoxes.push_back(NewCheckBox(option.Control, option.Caption, option.Default));
        grid->addWidget(FFlagBoxes.back(), 1 + index / 2, index % 2);
    }
    chkTables = FlagBox(&TExportChoices::Tables);
    chkData = FlagBox(&TExportChoices::Data);
    chkDrop = FlagBox(&TExportChoices::Drop);
    chkBlob = FlagBox(&TExportChoices::Blob);
    chkIndexes = FlagBox(&TExportChoices::Indexes);
    chkPrimaryIndex = FlagBox(&TExportChoices::PrimaryIndex);
    chkNotNull = FlagBox(&TExportChoices::NotNull);
    chkNotNullIndex = FlagBox(&TExportChoices::NotNullIndex);
    chkTableUpperCase = FlagBox(&TExportChoices::TableUpperCase);
    chkFieldUppercase = FlagBox(&TExportChoices::FieldUppercase);
    chkViews = FlagBox(&TExportChoices::Views);

    // The error policy, on a row of its own under the check boxes.
    const TChoiceOption& onError = kChoiceOptions[0];
    lblOnError = NewLabel(onError.Label, onError.Caption);
    cbOnError = new QComboBox(this);
    cbOnError->setObjectName(onError.Control);
    for (const TErrorPolicyName& policy : kErrorPolicies)
        cbOnError->addItem(policy.Caption, QString(policy.Name));
    cbOnError->setCurrentIndex(cbOnError->findData(QString(ErrorPolicyName(onError.Default))));
    lblOnError->setBuddy(cbOnError);
    auto* policyRow = new QHBoxLayout;
    policyRow->addWidget(lblOnError);
    policyRow->addWidget(cbOnError, 1);
    const int row = 1 + (static_cast<int>(FFlagBoxes.size()) + 1) / 2;
    grid->addLayout(policyRow, row, 0, 1, 2);
    // The numbers, one to a column under the policy: 0 shows as the special
    // text, leaving the number to the target dialect.
    for (const TNumberOption& option : kNumberOptions) {
        const int index = static_cast<int>(FNumberBoxes.size());
        auto* label = NewLabel(option.Label, option.Caption);
        auto* box = new QSpinBox(this);
        box->setObjectName(option.Control);
        box->setRange(option.Minimum, option.Maximum);
        box->setSpecialValueText(option.Special);
        box->setValue(option.Default);
        box->setToolTip(option.Help);
        label->setBuddy(box);
        auto* numberRow = new QHBoxLayout;
        numberRow->addWidget(label);
        numberRow->addWidget(box, 1);
        grid->addLayout(numberRow, row + 1, index % 2);
        FNumberBoxes.push_back(box);
    }
    return Bevel2;
}

QFrame* TTabscribeForm::CreateTextsFrame()
{
    Bevel3 = NewFrame("Bevel3");
    for (const TListOption& option : kListOptions) {
        FListLabels.push_back(NewLabel(option.Label, option.Caption));
        FListMemos.push_back(NewMemo(option.Control));
    }
    memHeader = ListMemo(&TExportChoices::Header);
    memFooter = ListMemo(&TExportChoices::Footer);
    memTableSub = ListMemo(&TExportChoices::TableSub);
    memFieldSub = ListMemo(&TExportChoices::FieldSub);
    memIndexSub = ListMemo(&TExportChoices::IndexSub);
    memIgnore = ListMemo(&TExportChoices::Ignore);
    Label3 = ListLabel(&TExportChoices::Header);
    Label4 = ListLabel(&TExportChoices::Footer);
    Label7 = ListLabel(&TExportChoices::TableSub);
    Label8 = ListLabel(&TExportChoices::FieldSub);
    Label9 = ListLabel(&TExportChoices::IndexSub);
    Label10 = ListLabel(&TExportChoices::Ignore);

    // Three lists to a row, each memo under its label; a list not placed
    // here follows in the next free places.
    using TListMember = TLines TExportChoices::*;
    std::vector<TListMember> placement = {
        &TExportChoices::Header,   &TExportChoices::Footer,   &TExportChoices::Ignore,
        &TExportChoices::TableSub, &TExportChoices::FieldSub, &TExportChoices::IndexSub,
    };
    for (const TListOption& option : kListOptions)
        if (std::find(placement.begin(), placement.end(), option.Member) == placement.end())
            placement.push_back(option.Member);

    auto* grid = new QGridLayout(Bevel3);
    grid->setVerticalSpacing(Scaled(*this, 3));
    for (std::size_t cell = 0; cell < placement.size(); ++cell) {
        const int row = static_cast<int>(cell / 3) * 2;
        const int column = static_cast<int>(cell % 3);
        grid->addWidget(ListLabel(placement[cell]), row, column);
        grid->addWidget(ListMemo(placement[cell]), row + 1, column);
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return Bevel3;
}

QLayout* TTabscribeForm::CreateButtonRow()
{
    btnLoad = NewButton("btnLoad", "&Load");
    btnSave = NewButton("btnSave", "&Save");
    btnOk = NewButton("btnOk", "&Ok");
    btnCancel = NewButton("btnCancel", "&Cancel");

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnLoad);
    row->addWidget(btnSave);
    row->addSpacing(Scaled(*this, 4));
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    return row;
}

void TTabscribeForm::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(*this, 4), Scaled(*this, 4), Scaled(*this, 4), Scaled(*this, 4));
    layout->setSpacing(Scaled(*this, 7));
    layout->addWidget(CreateScriptFrame());
    layout->addWidget(CreateDatabaseFrame());
    layout->addWidget(CreateOptionsFrame());
    layout->addWidget(CreateTextsFrame());
    layout->addLayout(CreateButtonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The check box columns line up with the two lists above them.
    auto* databaseGrid = static_cast<QGridLayout*>(Bevel1->layout());
    auto* optionsGrid = static_cast<QGridLayout*>(Bevel2->layout());
    int column = 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, cbAlias, Label6, cbTarget})
        column = std::max(column, widget->sizeHint().width());
    for (QCheckBox* box : FFlagBoxes)
        column = std::max(column, box->sizeHint().width());
    for (QGridLayout* grid : {databaseGrid, optionsGrid}) {
        grid->setColumnMinimumWidth(0, column);
        grid->setColumnMinimumWidth(1, column);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
}

void TTabscribeForm::AllowResizing()
{
    for (QPlainTextEdit* memo : FListMemos) {
        memo->setMinimumSize(Scaled(*this, 100), Scaled(*this, 26));
        memo->setMaximumHeight(QWIDGETSIZE_MAX);
        memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    for (QComboBox* box : {cbAlias, static_cast<QComboBox*>(cbTarget)})
        box->setMinimumWidth(Scaled(*this, 120));
    int column = 0;
    for (QCheckBox* box : FFlagBoxes)
        column = std::max(column, box->sizeHint().width());
    for (QFrame* frame : {Bevel1, Bevel2}) {
        auto* grid = static_cast<QGridLayout*>(frame->layout());
        grid->setColumnMinimumWidth(0, column);
        grid->setColumnMinimumWidth(1, column);
    }
    // The four frames scroll above the button row when the window is made
    // smaller than they need (a small or highly scaled screen): the
    // buttons stay in reach at every size.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* content = new QWidget(this);
    content->setObjectName("Controls");
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(layout->spacing());
    for (QFrame* frame : {Bevel4, Bevel1, Bevel2, Bevel3}) {
        layout->removeWidget(frame);
        inner->addWidget(frame, frame == Bevel3 ? 1 : 0);
    }
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("Scroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    scroller->setMinimumSize(content->minimumSizeHint().width()
                                 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller),
                             Scaled(*this, 120));
    layout->insertWidget(0, scroller, 1);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->invalidate();
    layout->activate();
}

void TTabscribeForm::FitOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the window manager adds is known only once shown: allow
    // for a title bar and borders.
    const QSize frame = frameGeometry().size() - size();
    const QSize decoration = frame.isEmpty() ? QSize(Scaled(*this, 8), Scaled(*this, 32)) : frame;
    resize(size().boundedTo(available.size() - decoration).expandedTo(minimumSizeHint()));
    QRect placed = frameGeometry();
    placed.setSize(size() + decoration);
    placed.moveCenter(available.center());
    move(placed.topLeft().x() < available.left() ? available.left() : placed.topLeft().x(),
         placed.topLeft().y() < available.top() ? available.top() : placed.topLeft().y());
}

void TTabscribeForm::CreateFileDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    SetupDefinitionDialog(*OpenDialog1);
    // A name that does not exist would load as an empty definition and
    // clear every list: the open dialog insists on an existing file.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SetupDefinitionDialog(*SaveDialog1);
}

void TTabscribeForm::SetTabOrder()
{
    QWidget* const order[] = {
        edtScript, cbAlias,     chkData,         memHeader,         memFooter,         btnOk,
        btnCancel, cbTarget,    chkDrop,         chkIndexes,        chkPrimaryIndex,   chkTables,
        chkBlob,   chkNotNull,  chkNotNullIndex, memTableSub,       memFieldSub,       btnLoad,
        btnSave,   memIndexSub, memIgnore,       chkTableUpperCase, chkFieldUppercase, cbOnError,
        // The controls added since, in the order they were added.
        FlagBox(&TExportChoices::RequiredFields), FlagBox(&TExportChoices::AutoIncrement),
        FlagBox(&TExportChoices::Defaults), FlagBox(&TExportChoices::RangeChecks),
        FlagBox(&TExportChoices::ForeignKeys), FlagBox(&TExportChoices::Copy), FNumberBoxes.at(0), FNumberBoxes.at(1),
        chkViews, btnListTables, lstTables, FlagBox(&TExportChoices::Comments),
    };
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TTabscribeForm::ConnectCommands()
{
    connect(btnOk, &QPushButton::clicked, this, &TTabscribeForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TTabscribeForm::btnCancelClick);
    connect(btnLoad, &QPushButton::clicked, this, &TTabscribeForm::btnLoadClick);
    connect(btnSave, &QPushButton::clicked, this, &TTabscribeForm::btnSaveClick);
    connect(btnListTables, &QPushButton::clicked, this, &TTabscribeForm::btnListTablesClick);
    // Another alias has other tables: the patterns loaded for the last one go.
    connect(cbAlias, &QComboBox::currentIndexChanged, this, [this] {
        FTableChoice = TExportChoices();
        FillTableList(false);
    });
    connect(chkViews, &QCheckBox::toggled, this, [this] { FillTableList(false); });
    connect(lstTables, &QListWidget::itemChanged, this, [this] { FTablesEdited = true; });
}

// ------------------------------------------------------------------ creation

void TTabscribeForm::FormCreate()
{
    RunCommand(this, [this] {
        edtScript->SetInitialDir(QString::fromStdString(FAppDir));
        FillTargets();
        FillAliases();
    });
}

void TTabscribeForm::FillTargets()
{
    for (const TTargetEntry& entry : LoadTargets(DataFolder(FAppDir))) {
        cbTarget->addItem(QString::fromStdString(entry.Description));
        cbTarget->Values().append(QString::fromStdString(entry.Path));
    }
    cbTarget->setCurrentIndex(cbTarget->count() > 0 ? 0 : -1);
}

void TTabscribeForm::FillAliases()
{
    // TABSCRIBE_ALIASES, else the user's aliases.ini and the one beside the dialect files.
    FSession = std::make_unique<TSession>(TSession::DefaultAliasFiles(DataFolder(FAppDir), ""));
    cbAlias->addItems(SortedNames(FSession->GetAliasNames()));
    cbAlias->setCurrentIndex(cbAlias->count() > 0 ? 0 : -1);
}

// ------------------------------------------------------------------ choices

TExportChoices TTabscribeForm::ChoicesFromControls()
{
    TExportChoices choices;
    choices.Alias = cbAlias->currentText().toStdString();
    choices.TargetPath = cbTarget->Value().toStdString();
    choices.TargetDescription = cbTarget->currentText().toStdString();
    choices.ScriptFile = edtScript->Text().toStdString();
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        choices.*kFlagOptions[i].Member = FFlagBoxes[i]->isChecked();
    for (std::size_t i = 0; i < std::size(kListOptions); ++i)
        choices.*kListOptions[i].Member = MemoLines(*FListMemos[i]);
    choices.OnError
        = ErrorPolicyFromName(cbOnError->currentData().toString().toStdString()).value_or(TErrorPolicy::Stop);
    choices.TablePatterns = FTableChoice.TablePatterns;
    choices.ExcludeTables = FTableChoice.ExcludeTables;
    choices.RowFilters = FTableChoice.RowFilters;
    if (FTablesEdited) {
        // Every table checked: every table, whatever the alias lists.
        TLines checked;
        for (int i = 0; i < lstTables->count(); ++i)
            if (lstTables->item(i)->checkState() == Qt::Checked)
                checked.push_back(PlainTablePattern(lstTables->item(i)->text().toStdString()));
        choices.TablePatterns.clear();
        choices.ExcludeTables.clear();
        if (checked.empty())
            choices.ExcludeTables = {"*"}; // refused before a run (ChoicesComplete)
        else if (checked.size() < static_cast<size_t>(lstTables->count()))
            choices.TablePatterns = checked;
    }
    for (std::size_t i = 0; i < std::size(kNumberOptions); ++i)
        choices.*kNumberOptions[i].Member = FNumberBoxes[i]->value();
    return choices;
}

void TTabscribeForm::FillTableList(bool askSource)
{
    const QSignalBlocker quiet(lstTables);
    lstTables->clear();
    FListedTables.clear();
    FListedViews.clear();
    FTablesEdited = false;
    lblTables->setText("Tables to export:");
    const std::string alias = cbAlias->currentText().toStdString();
    if (alias.empty() || !FSession)
        return;
    try {
        if (!askSource && SameText(FSession->Alias(alias).Driver, "ODBC")) {
            lblTables->setText("Tables to export: all (List tables reads them from the data source)");
            return;
        }
        TDatabaseDriver& database = FSession->Database(alias);
        FListedTables = database.TableNames();
        if (chkViews->isChecked())
            FListedViews = database.ViewNames();
        std::vector<std::string> names = FListedTables;
        names.insert(names.end(), FListedViews.begin(), FListedViews.end());
        const size_t tableCount = FListedTables.size();
        for (size_t i = 0; i < names.size(); ++i) {
            auto* item = new QListWidgetItem(QString::fromStdString(names[i]), lstTables);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
            if (i >= tableCount)
                item->setToolTip("A view: its rows are exported as a table");
        }
        CheckChosenTables();
    } catch (const std::exception& failure) {
        FSession->CloseDatabases();
        if (askSource)
            throw;
        lblTables->setText(QString::fromStdString("Tables to export: " + MessageForUser(failure.what())));
        return;
    }
    // A run opens the source afresh; the window holds no file open meanwhile.
    FSession->CloseDatabases();
}

void TTabscribeForm::CheckChosenTables()
{
    if (lstTables->count() == 0)
        return;
    const QSignalBlocker quiet(lstTables);
    TExportChoices choices;
    choices.Alias = cbAlias->currentText().toStdString();
    choices.Views = chkViews->isChecked();
    choices.TablePatterns = FTableChoice.TablePatterns;
    choices.ExcludeTables = FTableChoice.ExcludeTables;
    std::vector<std::string> chosen;
    try {
        for (const TChosenTable& table :
             ChooseTables(FSession->Alias(choices.Alias), FListedTables, FListedViews, true, choices))
            chosen.push_back(table.Name);
        lblTables->setText("Tables to export:");
    } catch (const std::exception& failure) {
        lblTables->setText(QString::fromStdString("Tables to export: " + MessageForUser(failure.what())));
    }
    for (int i = 0; i < lstTables->count(); ++i) {
        const bool checked
            = std::find(chosen.begin(), chosen.end(), lstTables->item(i)->text().toStdString()) != chosen.end();
        lstTables->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TTabscribeForm::ApplyChoices(const TExportChoices& choices)
{
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        FFlagBoxes[i]->setChecked(choices.*kFlagOptions[i].Member);
    for (std::size_t i = 0; i < std::size(kListOptions); ++i)
        SetMemoLines(*FListMemos[i], choices.*kListOptions[i].Member);
    cbOnError->setCurrentIndex(cbOnError->findData(QString(ErrorPolicyName(choices.OnError))));
    FTableChoice.TablePatterns = choices.TablePatterns;
    FTableChoice.ExcludeTables = choices.ExcludeTables;
    FTableChoice.RowFilters = choices.RowFilters;
    FTablesEdited = false;
    CheckChosenTables();
    for (std::size_t i = 0; i < std::size(kNumberOptions); ++i)
        FNumberBoxes[i]->setValue(choices.*kNumberOptions[i].Member);
}

QCheckBox* TTabscribeForm::FlagBox(bool TExportChoices::*member) const
{
    return FFlagBoxes.at(RowOf(kFlagOptions, member));
}

QPlainTextEdit* TTabscribeForm::ListMemo(TLines TExportChoices::*member) const
{
    return FListMemos.at(RowOf(kListOptions, member));
}

QLabel* TTabscribeForm::ListLabel(TLines TExportChoices::*member) const
{
    return FListLabels.at(RowOf(kListOptions, member));
}

void TTabscribeForm::LoadDefinitions(const std::string& fileName)
{
    const TExportChoices before = ChoicesFromControls();
    TExportChoices choices = before;
    const TDefinitionLists lists{ItemTexts(*cbAlias), ItemTexts(*cbTarget), StdStrings(cbTarget->Values())};
    // Throws before anything changes for a file that is no definition.
    const std::vector<TDefinitionMismatch> mismatches = tabscribe::LoadDefinitions(fileName, choices, lists);
    FDefinitionFile = fileName;

    if (choices.Alias != before.Alias) {
        if (const int item = FindItemIgnoringCase(*cbAlias, choices.Alias); item >= 0)
            cbAlias->setCurrentIndex(item);
    }
    if (choices.TargetDescription != before.TargetDescription || choices.TargetPath != before.TargetPath) {
        if (const int item = FindItemIgnoringCase(*cbTarget, choices.TargetDescription); item >= 0)
            cbTarget->setCurrentIndex(item);
    }
    ApplyChoices(choices);
    if (mismatches.empty())
        return;
    // What the file names but the window does not know is left unchosen,
    // so Ok cannot run with a choice the user never made.
    std::string text = "Some choices of " + fileName + " could not be applied and are left empty:";
    for (const TDefinitionMismatch& mismatch : mismatches) {
        text += "\n- the file " + MismatchText(mismatch);
        if (mismatch.Key == "ALIAS")
            cbAlias->setCurrentIndex(-1);
        else if (mismatch.Key == "TARGET")
            cbTarget->setCurrentIndex(-1);
        else if (mismatch.Key == kChoiceOptions[0].Key)
            cbOnError->setCurrentIndex(-1);
    }
    ShowWarning(this, text + "\nChoose them before pressing Ok.");
}

void TTabscribeForm::SaveDefinitions(const std::string& fileName)
{
    try {
        tabscribe::SaveDefinitions(fileName, ChoicesFromControls());
    } catch (const EIniWriteRefused& refused) {
        // The reason, as the script's own errors give it.
        throw EIniWriteRefused(std::string(refused.what()) + ": " + refused.Reason(), refused.Reason());
    }
    FDefinitionFile = fileName;
}

// ------------------------------------------------------------------ remembered choices

QString TTabscribeForm::DefaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tabscribe/window.ini";
}

void TTabscribeForm::RememberChoicesIn(const QString& settingsFile)
{
    FSettingsFile = settingsFile;
    const QSettings settings(FSettingsFile, QSettings::IniFormat);
    if (!settings.contains("Choices/Alias"))
        return; // the first start: the lists' first entries
    edtScript->SetText(settings.value("Choices/Script").toString());
    // An alias or target that is gone is left unchosen, without a word.
    cbAlias->setCurrentIndex(FindItemIgnoringCase(*cbAlias, settings.value("Choices/Alias").toString().toStdString()));
    cbTarget->setCurrentIndex(
        FindItemIgnoringCase(*cbTarget, settings.value("Choices/Target").toString().toStdString()));
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i) {
        const QString key = QString("Choices/") + kFlagOptions[i].Key;
        if (settings.contains(key))
            FFlagBoxes[i]->setChecked(settings.value(key).toBool());
    }
    if (const int policy = cbOnError->findData(settings.value("Choices/OnError").toString()); policy >= 0)
        cbOnError->setCurrentIndex(policy);
    for (std::size_t i = 0; i < std::size(kNumberOptions); ++i) {
        const QString key = QString("Choices/") + kNumberOptions[i].Key;
        if (settings.contains(key))
            FNumberBoxes[i]->setValue(settings.value(key).toInt());
    }
}

void TTabscribeForm::SaveRememberedChoices()
{
    if (FSettingsFile.isEmpty())
        return;
    QSettings settings(FSettingsFile, QSettings::IniFormat);
    settings.setValue("Choices/Script", edtScript->Text());
    settings.setValue("Choices/Alias", cbAlias->currentText());
    settings.setValue("Choices/Target", cbTarget->currentText());
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        settings.setValue(QString("Choices/") + kFlagOptions[i].Key, FFlagBoxes[i]->isChecked());
    settings.setValue("Choices/OnError", cbOnError->currentData().toString());
    for (std::size_t i = 0; i < std::size(kNumberOptions); ++i)
        settings.setValue(QString("Choices/") + kNumberOptions[i].Key, FNumberBoxes[i]->value());
}

// ------------------------------------------------------------------ commands

void TTabscribeForm::ExportWithProgress(TRunReport& report)
{
    const TFlagWhile running(FRunning);
    const TBusyCursor busy;
    const TExportChoices choices = ChoicesFromControls();
    const TRegionalSettings regional = TRegionalSettings::FromLocale();
    const THideOnExit hide(*ProgressDialog1);
    TExportRun run(*FSession, *ProgressDialog1, regional);
    if (!FDefinitionFile.empty())
        run.SetOtherInputs({{FDefinitionFile, "the definition file"}});
    run.Execute(choices, report);
}

// A failure shows its error box first; then, whatever the outcome, the
// summary says what the run wrote and passed over.
void TTabscribeForm::btnOkClick()
{
    if (!ChoicesComplete() || !ListEntriesAccepted())
        return;
    SaveRememberedChoices();
    TRunReport report;
    RunCommand(this, [this, &report] { ExportWithProgress(report); });
    if (FCloseAfterRun) {
        FCloseAfterRun = false;
        close();
        return;
    }
    if (!SummaryDialog1)
        SummaryDialog1 = new TRunSummaryDialog(this);
    SummaryDialog1->ShowReport(report);
}

// A choice missing before the run is told alone, with no report of a run
// that never began, and the control that wants it gets the focus.
bool TTabscribeForm::ChoicesComplete()
{
    const std::pair<QWidget*, const char*> missing[] = {
        {edtScript, edtScript->Text().isEmpty() ? "No script file given: choose the file to write the script to" : nullptr},
        {cbAlias, cbAlias->currentIndex() < 0 ? "No source alias chosen: choose the alias to export" : nullptr},
        {cbTarget, cbTarget->currentIndex() < 0 ? "No target database chosen: choose the dialect to write" : nullptr},
        {cbOnError, cbOnError->currentIndex() < 0
                        ? "No error policy chosen: choose what to do with a value that cannot be read"
                        : nullptr},
        {lstTables, FTablesEdited && NoTableChecked(*lstTables) ? "No table chosen: check the tables to export" : nullptr},
    };
    for (const auto& [control, message] : missing) {
        if (!message)
            continue;
        ShowException(this, EInOutError(message));
        control->setFocus();
        return false;
    }
    return true;
}

// Lines of the substitution and ignore lists that would do nothing are shown
// before the run, with the choice to go back and mend them. A mistyped
// ignore entry would otherwise export what the user meant to leave out.
bool TTabscribeForm::ListEntriesAccepted()
{
    std::vector<std::string> warnings;
    bool checked = false;
    RunCommand(this, [this, &warnings, &checked] {
        const TBusyCursor busy;
        warnings = CheckListEntries(*FSession, TRegionalSettings::FromLocale(), ChoicesFromControls());
        checked = true;
    });
    if (!checked)
        return false;
    if (warnings.empty())
        return true;
    QString text = "These list entries do nothing:\n";
    for (const std::string& warning : warnings)
        text += "\n" + QString::fromStdString(warning) + ".";
    text += "\n\nExport anyway?";
    QMessageBox question(QMessageBox::Warning, kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName("ListEntriesWarning");
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

void TTabscribeForm::closeEvent(QCloseEvent* event)
{
    if (!FRunning) {
        SaveRememberedChoices();
        QWidget::closeEvent(event);
        return;
    }
    // The run goes on inside this window's event handling: the window stays
    // until it has ended, so nothing is ever written with no window on screen.
    event->ignore();
    if (FCloseAfterRun)
        return;
    // The progress window is the one window enabled during a run.
    QWidget* owner = ProgressDialog1->Form() ? static_cast<QWidget*>(ProgressDialog1->Form()) : this;
    QMessageBox question(QMessageBox::Question, kApplicationTitle,
                         "An export is running.\nCancel the export and close the window?",
                         QMessageBox::Yes | QMessageBox::No, owner);
    question.setObjectName("CloseQuestion");
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    FCloseAfterRun = true;
    ProgressDialog1->Cancel();
}

void TTabscribeForm::btnCancelClick()
{
    close();
}

void TTabscribeForm::btnLoadClick()
{
    RunCommand(this, [this] {
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
            LoadDefinitions(OpenDialog1->selectedFiles().constFirst().toStdString());
    });
}

void TTabscribeForm::btnListTablesClick()
{
    RunCommand(this, [this] { FillTableList(true); });
}

void TTabscribeForm::btnSaveClick()
{
    RunCommand(this, [this] {
        if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
            SaveDefinitions(SaveDialog1->selectedFiles().constFirst().toStdString());
    });
}

} // namespace tabscribe

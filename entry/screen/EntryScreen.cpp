#include "entry/screen/EntryScreen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <new>

#include "entry/AnalysisTable.h"
#include "platform/grid/EntryGridEditing.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/ErrorMessageTable.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Picture.h"

namespace kalvoren {

namespace {

// The toolbar: 22 places numbered from 1; 6, 12, 14 and 19 are separators. Import Table,
// the 23rd, is shown beside Open.
constexpr int kToolbarPlaces = 23;
constexpr std::array<ToolButton, 19> kToolButtons{{
    {1, "tbNew", "New", QStyle::SP_FileIcon},
    {2, "tbOpen", "Open", QStyle::SP_DialogOpenButton},
    {3, "tbSave", "Save", QStyle::SP_DialogSaveButton},
    {4, "tbClose", "Close", QStyle::SP_DialogCloseButton},
    {5, "tbExit", "Exit", QStyle::SP_TitleBarCloseButton},
    {7, "tbCut", "Cut", QStyle::SP_DialogDiscardButton, kCutIcon},
    {8, "tbCopy", "Copy", QStyle::SP_FileDialogContentsView},
    {9, "tbPaste", "Paste", QStyle::SP_FileDialogDetailedView},
    {10, "tbDelete", "Delete", QStyle::SP_TrashIcon, kDeleteIcon},
    {11, "tbSelectAll", "Select All", QStyle::SP_FileDialogListView},
    {13, "tbCalculate", "Calculate", QStyle::SP_MediaPlay},
    {15, "tbLoadXls", "Load Excel (.xls)  into Grid", QStyle::SP_ArrowDown},
    {16, "tbLoadXlsx", "Load Excel (.xlsx)  into Grid", QStyle::SP_ArrowDown},
    {17, "tbEditXls", "Edit Excel (.xls) File", QStyle::SP_FileDialogNewFolder},
    {18, "tbEditXlsx", "Edit Excel (.xlsx) File", QStyle::SP_FileDialogNewFolder},
    {20, "tbAbout", "About", QStyle::SP_MessageBoxInformation},
    {21, "tbHelp", "Help", QStyle::SP_DialogHelpButton},
    {22, "tbNextScreen", "Display Next Screen", QStyle::SP_ArrowForward},
    {23, "tbImportTable", "Import Table", QStyle::SP_FileDialogStart},
}};

// Panel 1 the file, 2 the time, 3 the date, 4 a line about the program.
constexpr std::array<StatusPanel, 4> kStatusPanels{{
    {"File"},
    {"Clock", StatusPanel::Clock},
    {"Date", StatusPanel::Date},
    {""},
}};

}  // namespace

EntryScreen::EntryScreen(EntryScreenSurroundings surroundings, QWidget* parent)
    : QMainWindow(parent), s_(std::move(surroundings)), chrome_(*this) {
    setObjectName(QStringLiteral("kkj"));
    // The spaced name, padded with blanks to 255 characters.
    setWindowTitle(QString::fromUtf8(kProgramCaption).leftJustified(255, QLatin1Char(' ')));
    buildWidgets();
    buildMenus();
    chrome_.addToolbar(kToolButtons, kToolbarPlaces, ToolbarLook::LabelsUnderIcons,
                       [this](int number) { Toolbar1_ButtonClick(number); });
    // Import Table stands beside Open, where it never falls into the toolbar's overflow.
    if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1"))) {
        QAction* import = chrome_.toolButton("tbImportTable");
        toolbar->removeAction(import);
        toolbar->insertAction(chrome_.toolButton("tbSave"), import);
    }
    chrome_.addStatusBar(kStatusPanels);
    chrome_.statusPanel(4)->setText(
        QStringLiteral("Kalvoren: pyroxene formulae and thermobarometry"));
    resize(1260, 740);
    Form_Load();
}

EntryScreen::~EntryScreen() {
    // The grid's view reads the table, which is a member: it goes before the table does.
    delete MSFlexGrid1;
}

// ---------------------------------------------------------------- building the screen

void EntryScreen::buildWidgets() {
    QVBoxLayout* layout = chrome_.addBannerAndContent(QStringLiteral("Start-up Screen"));
    QWidget* central = centralWidget();
    central->setObjectName(QStringLiteral("kkjBackground"));

    // Pictures either side of the screen title and the subtitle.
    QFrame* banner = chrome_.banner();
    Image1 = new QLabel(banner);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(svgPicture(QStringLiteral(":/kalvoren/crystal-cpx.svg"), QSize(56, 56)));
    Image1->setToolTip(QStringLiteral("Clinopyroxene"));
    Image2 = new QLabel(banner);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(svgPicture(QStringLiteral(":/kalvoren/crystal-opx.svg"), QSize(56, 56)));
    Image2->setToolTip(QStringLiteral("Orthopyroxene"));
    chrome_.bannerRow()->insertWidget(0, Image1);
    chrome_.bannerRow()->addWidget(Image2);

    // Start-up frame: the large title and the headline.
    Frame1 = new QFrame(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* startup = new QVBoxLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("Kalvoren"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bigFont = Label1->font();
    bigFont.setPointSizeF(bigFont.pointSizeF() * 5);
    bigFont.setBold(true);
    Label1->setFont(bigFont);
    Label1->setAlignment(Qt::AlignCenter);
    lblLabel1Form1 = new QLabel(
        QStringLiteral(" *Calculation   *Classification   * Thermobarometry").leftJustified(60),
        Frame1);
    lblLabel1Form1->setObjectName(QStringLiteral("lblLabel1Form1"));
    QFont headlineFont = lblLabel1Form1->font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.6);
    lblLabel1Form1->setFont(headlineFont);
    lblLabel1Form1->setAlignment(Qt::AlignCenter);
    // What to do first, each way a link to its command.
    startupHint = new QLabel(
        QStringLiteral(
            "<p>To begin, <a href=\"open\">open an analysis file</a> (Ctrl+O), "
            "<a href=\"import\">import a table</a> of analyses from a workbook or a text file "
            "(Ctrl+Shift+I),<br>or <a href=\"new\">start a new table</a> (Ctrl+N) and type or "
            "paste analyses into it: Sample, the oxides in wt%, P and T.</p>"),
        Frame1);
    startupHint->setObjectName(QStringLiteral("startupHint"));
    startupHint->setAlignment(Qt::AlignCenter);
    startupHint->setTextFormat(Qt::RichText);
    startupHint->setWordWrap(true);
    QFont hintFont = startupHint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 1.2);
    startupHint->setFont(hintFont);
    connect(startupHint, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String("open"))
            runCommand(&EntryScreen::mnuOpenFile_Click);
        else if (link == QLatin1String("import"))
            runCommand(&EntryScreen::mnuImportTable_Click);
        else if (link == QLatin1String("new"))
            runCommand(&EntryScreen::mnuNewFile_Click);
    });
    startup->addStretch(2);
    startup->addWidget(Label1);
    startup->addWidget(lblLabel1Form1);
    startup->addSpacing(24);
    startup->addWidget(startupHint);
    startup->addStretch(3);
    layout->addWidget(Frame1, 1);

    // The two import buttons exist but stay hidden; the toolbar reaches their commands.
    Command2 = new QPushButton(QStringLiteral("Load Excel File into Grid"), central);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Load \"Talvestrand.xls\" File into Grid"));
    Command3 = new QPushButton(QStringLiteral("Open and Edit Excel File"), central);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Open \"Talvestrand.xls\" File"));
    connect(Command2, &QPushButton::clicked, this,
            [this] { runCommand(&EntryScreen::Command2_Click); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { runCommand(&EntryScreen::Command3_Click); });
    layout->addWidget(Command2);
    layout->addWidget(Command3);

    MSFlexGrid1 = new AnalysisGrid(table_, central);
    // Sample names are wider than oxide values; the two spacer columns are narrow.
    const int sampleWidth =
        MSFlexGrid1->fontMetrics().horizontalAdvance(QStringLiteral("Kjarsgaard 1998 BK358")) + 16;
    MSFlexGrid1->setColumnWidthOf(EntryColumn::CpxSample, sampleWidth);
    MSFlexGrid1->setColumnWidthOf(EntryColumn::OpxSample, sampleWidth);
    MSFlexGrid1->setColumnWidthOf(kSpacerColumn1, 18);
    MSFlexGrid1->setColumnWidthOf(kSpacerColumn2, 18);
    layout->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &AnalysisGrid::keyPressed, this, &EntryScreen::MSFlexGrid1_KeyPress);
    connect(MSFlexGrid1, &AnalysisGrid::mouseDown, this, &EntryScreen::MSFlexGrid1_MouseDown);
    connect(MSFlexGrid1, &AnalysisGrid::clicked, this, &EntryScreen::MSFlexGrid1_Click);
    // The Delete key is the Edit menu's Delete; the cell editor changes data cells only.
    connect(MSFlexGrid1, &AnalysisGrid::deletePressed, this, [this] { mnuEditDelete->trigger(); });
    MSFlexGrid1->setEditableCells(
        [this](int row, int col) { return takesValue(table_, row, col, kSpacerColumns); });
    connect(MSFlexGrid1, &AnalysisGrid::editRefused, this,
            [this] { refuseKey(table_.row(), table_.col()); });
    // The spacer columns are drawn as the gaps they are.
    MSFlexGrid1->gridModel().setDecoration([](int row, int col, int role) -> QVariant {
        if (col != kSpacerColumn1 && col != kSpacerColumn2) return {};
        if (role == Qt::BackgroundRole && row >= 0)
            return QApplication::palette().brush(QPalette::Mid);
        if (role == Qt::ToolTipRole) return QStringLiteral("Spacer column: it takes no value");
        return {};
    });
    connect(MSFlexGrid1, &AnalysisGrid::editCommitted, this,
            &EntryScreen::MSFlexGrid1_EditCommitted);
}

std::function<void()> EntryScreen::command(void (EntryScreen::*handler)()) {
    return [this, handler] { runCommand(handler); };
}

QAction* EntryScreen::addItem(QMenu* menu, const char* name, const char* caption,
                              const QKeySequence& key, void (EntryScreen::*handler)()) {
    return chrome_.addMenuItem(menu, name, caption, key,
                               handler != nullptr ? command(handler) : nullptr);
}

// Choosing an option item inverts its check mark (mnuwith4_Click, mnuFe3Droop_Click and
// the others do nothing else); Qt inverts a checkable item itself, and the mark is the
// option the run reads.
QAction* EntryScreen::addOption(QMenu* menu, const char* name, const char* caption, Option option) {
    QAction* item = addItem(menu, name, caption, QKeySequence(), nullptr);
    item->setCheckable(true);
    item->setChecked(false);
    options_.setItem(option, item);
    return item;
}

QMenu* EntryScreen::addSeparatedMenu(QMenu* parent, const char* name, const char* title) {
    QMenu* sub = parent->addMenu(QString::fromUtf8(title));
    sub->setObjectName(QString::fromUtf8(name));
    sub->menuAction()->setObjectName(QString::fromUtf8(name));
    sub->setSeparatorsCollapsible(false);
    return sub;
}

void EntryScreen::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

    // Menu titles carry a mnemonic (Alt+letter opens the menu); the captions read as ever.
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuNewFile =
        addItem(mnuFile, "mnuNewFile", "New File", ctrl(Qt::Key_N), &EntryScreen::mnuNewFile_Click);
    mnuOpenFile = addItem(mnuFile, "mnuOpenFile", "Open File", ctrl(Qt::Key_O),
                          &EntryScreen::mnuOpenFile_Click);
    // The keys of every desktop program of today: Ctrl+S saves, Ctrl+Shift+S is Save As,
    // Ctrl+W closes and Ctrl+Q exits (Ctrl+C, Ctrl+X and Ctrl+A are the clipboard's).
    mnuSave = addItem(mnuFile, "mnuSave", "Save", ctrl(Qt::Key_S), &EntryScreen::mnuSave_Click);
    mnuSaveAs =
        addItem(mnuFile, "mnuSaveAs", "Save As", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                &EntryScreen::mnuSaveAs_Click);
    mnuClose = addItem(mnuFile, "mnuClose", "Close", ctrl(Qt::Key_W), &EntryScreen::mnuClose_Click);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSpace"));
    mnuOEF = addSeparatedMenu(mnuFile, "mnuOEF", "Open Excel File");
    mnuOEF->addSeparator();
    mnu9703 = addItem(mnuOEF, "mnu9703", "1997 - 2003 Files (.xls)", ctrl(Qt::Key_G),
                      &EntryScreen::mnu9703_Click);
    mnu07Later = addItem(mnuOEF, "mnu07Later", "2007 - Later (.xlsx)", ctrl(Qt::Key_H),
                         &EntryScreen::mnu07Later_Click);
    mnuOEF->addSeparator();
    mnuEEF = addSeparatedMenu(mnuFile, "mnuEEF", "Edit Excel File");
    mnuEEF->addSeparator();
    mnu9703e = addItem(mnuEEF, "mnu9703e", "1997 - 2003 Files (.xls)", ctrl(Qt::Key_F1),
                       &EntryScreen::mnu9703e_Click);
    mnu07Latere = addItem(mnuEEF, "mnu07Latere", "2007 - Later (.xlsx)", ctrl(Qt::Key_F2),
                          &EntryScreen::mnu07Latere_Click);
    mnuEEF->addSeparator();
    // Any table with named columns, read by its headings after a preview.
    mnuImportTable =
        addItem(mnuFile, "mnuImportTable", "Import Table...",
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), &EntryScreen::mnuImportTable_Click);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuci23"));
    mnuExit = addItem(mnuFile, "mnuExit", "Exit", ctrl(Qt::Key_Q), &EntryScreen::mnuExit_Click);

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // Undo and Redo come first, as in every program of today. The clipboard keys are those
    // of every program too; the screen's older keys stay beside them where they clash with
    // nothing (Ctrl+T, Ctrl+Y, Ctrl+P, Ctrl+L, Ctrl+E), and the menu shows the first.
    mnuEditUndo =
        addItem(mnuEdit, "mnuEditUndo", "Undo", ctrl(Qt::Key_Z), &EntryScreen::mnuEditUndo_Click);
    mnuEditUndo->setIcon(QIcon(QString::fromUtf8(kUndoIcon)));
    mnuEditRedo =
        addItem(mnuEdit, "mnuEditRedo", "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                &EntryScreen::mnuEditRedo_Click);
    mnuEditRedo->setIcon(QIcon(QString::fromUtf8(kRedoIcon)));
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnuSepUndo"));
    // Clear All has no key: Ctrl+A selects, and emptying the table is never one keystroke.
    mnuClear =
        addItem(mnuEdit, "mnuClear", "Clear All", QKeySequence(), &EntryScreen::mnuClear_Click);
    mnuDelete =
        addItem(mnuEdit, "mnuDelete", "Remove Row", ctrl(Qt::Key_D), &EntryScreen::mnuDelete_Click);
    mnuEditInsertRow = addItem(mnuEdit, "mnuEditInsertRow", "Insert Row", ctrl(Qt::Key_I),
                               &EntryScreen::mnuEditInsertRow_Click);
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnuSep"));
    mnuEditCut =
        chrome_.addMenuItem(mnuEdit, "mnuEditCut", "Cut", {ctrl(Qt::Key_X), ctrl(Qt::Key_T)},
                            command(&EntryScreen::mnuEditCut_Click));
    mnuEditCut->setIcon(QIcon(QString::fromUtf8(kCutIcon)));
    mnuEditCopy =
        chrome_.addMenuItem(mnuEdit, "mnuEditCopy", "Copy", {ctrl(Qt::Key_C), ctrl(Qt::Key_Y)},
                            command(&EntryScreen::mnuEditCopy_Click));
    mnuEditPaste =
        chrome_.addMenuItem(mnuEdit, "mnuEditPaste", "Paste", {ctrl(Qt::Key_V), ctrl(Qt::Key_P)},
                            command(&EntryScreen::mnuEditPaste_Click));
    mnuEditDelete = chrome_.addMenuItem(mnuEdit, "mnuEditDelete", "Delete",
                                        {QKeySequence(Qt::Key_Delete), ctrl(Qt::Key_L)},
                                        command(&EntryScreen::mnuEditDelete_Click));
    mnuEditDelete->setIcon(QIcon(QString::fromUtf8(kDeleteIcon)));
    mnuEditSelectAll = chrome_.addMenuItem(mnuEdit, "mnuEditSelectAll", "Select All",
                                           {ctrl(Qt::Key_A), ctrl(Qt::Key_E)},
                                           command(&EntryScreen::mnuEditSelectAll_Click));

    mnuNormalization = bar->addMenu(QStringLiteral("&Normalization"));
    mnuNormalization->setObjectName(QStringLiteral("mnuNormalization"));
    mnuStructural = addSeparatedMenu(mnuNormalization, "mnuStructural", "Structural formulae");
    mnuStructural->addSeparator();
    addOption(mnuStructural, "mnuwith4", "with total 4 cations", Option::fourCations);
    addOption(mnuStructural, "mnuwithout4", "without total 4 cations", Option::withoutFourCations);
    mnuStructural->addSeparator();

    mnuFe3est = bar->addMenu(QStringLiteral("Fe&rric iron estimation"));
    mnuFe3est->setObjectName(QStringLiteral("mnuFe3est"));
    mnuFe3est->setSeparatorsCollapsible(false);
    mnuFe3est->addSeparator();
    addOption(mnuFe3est, "mnuFe3Droop",
              "Fe3+ estimation from Droop (1987)               [Fe3+ = 12 * (1 - (4 / Total "
              "cations))]    (Maximum)",
              Option::fe3Droop);
    addOption(mnuFe3est, "mnuFe3Papike",
              "Fe3+ estimation from Papike et al. (1974)     [Fe3+ = AlIV + Na - AlVI - Cr -2 * "
              "Ti]      (Minimum)",
              Option::fe3Papike);
    addOption(mnuFe3est, "mnuFe3Ave",
              "Fe3+ estimation (This study)                          [(Maximum+Minimum)/2]     "
              "                    (Average)",
              Option::fe3Average);
    mnuFe3est->addSeparator();

    mnuGPT = bar->addMenu(QStringLiteral("&Graphical pyroxene thermometry"));
    mnuGPT->setObjectName(QStringLiteral("mnuGPT"));
    mnuGPT->setSeparatorsCollapsible(false);
    mnuGPT->addSeparator();
    addOption(mnuGPT, "mnuAugite", "Clinopyroxene estimation for Augite   (Lindsley 1983)",
              Option::lindsleyAugite);
    addOption(mnuGPT, "mnuPigeonite", "Clinopyroxene estimation for Pigeonite   (Lindsley 1983)",
              Option::lindsleyPigeonite);
    mnuGPT->addSeparator();
    addOption(mnuGPT, "mnuNone", "[Wo-En-Fs] end-members (%) (including Ca, Mg, Fe2+)",
              Option::woEnFsFe2);
    addOption(mnuGPT, "mnuNone1", "[Wo-En-Fs] end-members (%) (including Ca, Mg, Fetot+ Mn)",
              Option::woEnFsFetotMn);
    mnuGPT->addSeparator();
    addOption(mnuGPT, "mnuCorFac",
              "Correction factor (-0.97) for Bertrand and Mercier's (1985/86) two-pyroxene "
              "geothermometer",
              Option::corFac);
    mnuGPT->addSeparator();

    mnuorddisord = bar->addMenu(QStringLiteral("&Mg-Fe order-disorder"));
    mnuorddisord->setObjectName(QStringLiteral("mnuorddisord"));
    mnuorddisord->setSeparatorsCollapsible(false);
    mnuorddisord->addSeparator();
    addOption(mnuorddisord, "mnuusemgfe", "Use Mg-Fe order-disorder for molar fractions",
              Option::useMgFeOrder);
    mnuorddisord->addSeparator();

    mnuCalculate = bar->addMenu(QStringLiteral("&Calculate"));
    mnuCalculate->setObjectName(QStringLiteral("mnuCalculate"));
    mnuOpen = addItem(mnuCalculate, "mnuOpen", "Open File to Calculate", ctrl(Qt::Key_F), nullptr);
    // The check mark is the file-loaded mark: choosing the item must not change it.
    mnuOpen->setCheckable(true);
    connect(mnuOpen, &QAction::triggered, this, [this] {
        mnuOpen->setChecked(fileLoadedMark_);
        runCommand(&EntryScreen::mnuOpen_Click);
    });
    mnuCalculate->addSeparator();
    addItem(mnuCalculate, "mnuMonteCarlo", "Monte Carlo of the Analysis...", QKeySequence(),
            &EntryScreen::mnuMonteCarlo_Click)
        ->setToolTip(QStringLiteral(
            "Off by default: draw each analysis from its oxides' errors and add the spread of "
            "every pressure and temperature"));

    chrome_.addMenuBarItem("mnuAbout", "&About", command(&EntryScreen::mnuAbout_Click));
    chrome_.addHelpMenu(QStringLiteral("&Help").leftJustified(5 + 53, QLatin1Char(' ')),
                        command(&EntryScreen::mnuHelp_Click),
                        command(&EntryScreen::mnuHelpContents_Click));
}

// ---------------------------------------------------------------- start-up

void EntryScreen::Form_Load() {
    Command2->hide();
    Command3->hide();
    enableItems({mnuSave, mnuSaveAs, mnuClose, mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditDelete,
                 mnuEditInsertRow, mnuEditSelectAll, mnuClear, mnuDelete, mnuEditUndo, mnuEditRedo},
                false);
    chrome_.enableToolButtons(
        {"tbSave", "tbClose", "tbCut", "tbCopy", "tbPaste", "tbDelete", "tbSelectAll"}, false);
    chrome_.enableToolButtons({"tbCalculate"}, true);
    showGrid(false);
    Image1->hide();
    Image2->hide();
    setStatusPanel(1, QStringLiteral("No Selected File"));
    chrome_.statusPanel(1)->setEnabled(false);
    capCell(table_);
    history_.clear();
    markSaved();
    refreshGrid();
}

// ---------------------------------------------------------------- state and small steps

QString EntryScreen::screenTitle() const {
    return chrome_.titleLabel()->text();
}

void EntryScreen::setScreenTitle(std::string_view title) {
    chrome_.titleLabel()->setText(QString::fromUtf8(title.data(), qsizetype(title.size())));
}

QString EntryScreen::statusPanelText(int panel) const {
    return chrome_.statusPanelText(panel);
}

bool EntryScreen::statusPanelEnabled(int panel) const {
    const QLabel* label = chrome_.statusPanel(panel);
    return label != nullptr && label->isEnabled();
}

void EntryScreen::setStatusPanel(int panel, const QString& text) {
    chrome_.setStatusPanelText(panel, text);
}

bool EntryScreen::isDataEntryLayout() const {
    return !MSFlexGrid1->isHidden();
}

QAction* EntryScreen::toolButton(const char* name) const {
    return chrome_.toolButton(name);
}

QAction* EntryScreen::menuItem(const char* name) const {
    return chrome_.menuItem(name);
}

QMenu* EntryScreen::menu(const char* name) const {
    return chrome_.menu(name);
}

void EntryScreen::enableItems(std::initializer_list<QAction*> items, bool enabled) {
    for (QAction* item : items) item->setEnabled(enabled);
}

void EntryScreen::showPictures() {
    Image1->show();
    Image2->show();
}

void EntryScreen::showGrid(bool shown) {
    MSFlexGrid1->setVisible(shown);
}

void EntryScreen::refreshGrid() {
    MSFlexGrid1->refresh();
}

// ---------------------------------------------------------------- commands and errors

void EntryScreen::runCommand(void (EntryScreen::*handler)()) {
    outcome_.run([&] { (this->*handler)(); });
    refreshGrid();
    updateUndoItems();
    ReportCommandError();
}

void EntryScreen::Toolbar1_ButtonClick(int button) {
    outcome_.run([&] {
        switch (button) {
            case 1:
                mnuNewFile_Click();
                break;
            case 2:
                mnuOpenFile_Click();
                break;
            case 3:
                mnuSave_Click();
                break;
            case 4:
                mnuClose_Click();
                break;
            case 5:
                mnuExit_Click();
                break;
            case 7:
                mnuEditCut_Click();
                break;
            case 8:
                mnuEditCopy_Click();
                break;
            case 9:
                mnuEditPaste_Click();
                break;
            case 10:
                mnuEditDelete_Click();
                break;
            case 11:
                mnuEditSelectAll_Click();
                break;
            case 13:
                mnuOpen_Click();
                break;
            case 15:
                Command2_Click();
                break;
            case 16:
                mnu07Later_Click();
                break;
            case 17:
                Command3_Click();
                break;
            case 18:
                mnu07Latere_Click();
                break;
            case 20:
                mnuAbout_Click();
                break;
            case 21:
                mnuHelpContents_Click();
                break;
            case 22:
                DisplayNextScreen();
                break;
            case 23:
                mnuImportTable_Click();
                break;
            default:
                break;  // separators
        }
    });
    refreshGrid();
    updateUndoItems();
    ReportCommandError();
}

void EntryScreen::ReportCommandError() {
    reportCommandError(s_.messages, this, outcome_, entryScreenErrorMessage);
}

// ---------------------------------------------------------------- About, Help, results

void EntryScreen::mnuAbout_Click() {
    if (s_.showAboutBox) s_.showAboutBox();
}

void EntryScreen::mnuHelp_Click() {
    if (s_.openHelp) s_.openHelp();
}

void EntryScreen::mnuHelpContents_Click() {
    if (s_.openHelp) s_.openHelp();
}

void EntryScreen::DisplayNextScreen() {
    s_.results.showResultsScreen();
}

// ---------------------------------------------------------------- mouse on the form

void EntryScreen::mousePressEvent(QMouseEvent* event) {
    // Form_MouseDown: a press on the background opens an option menu.
    const QPoint at = event->globalPosition().toPoint();
    QMenu* popup = nullptr;
    if (event->button() == Qt::RightButton)
        popup = mnuNormalization;
    else if (event->button() == Qt::LeftButton)
        popup = mnuFe3est;
    if (popup == nullptr) {
        QMainWindow::mousePressEvent(event);
        return;
    }
    popUpCentred(popup, at);
    event->accept();
}

void EntryScreen::closeEvent(QCloseEvent* event) {
    if (exiting_) {
        event->accept();
        return;
    }
    // Closing the window is Exit.
    runCommand(&EntryScreen::mnuExit_Click);
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

}  // namespace kalvoren

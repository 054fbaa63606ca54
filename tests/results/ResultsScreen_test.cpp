// The results screen on its own: its load, typing, the Edit commands, menus, toolbar and
// status bar, with the clipboard, message boxes and desktop replaced.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "ScreenTesting.h"
#include "classification/CheckRules.h"
#include "classification/MethodAccuracy.h"
#include "classification/ResultColumns.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/Fakes.h"
#include "results/AboutBox.h"
#include "results/HelpGuide.h"
#include "results/ResultsScreen.h"

namespace kalvoren {
namespace {

class ResultsScreenTest : public ::testing::Test {
  public:  // the cases of a test drive the screen through the fixture
    FakeMessageBox messages;
    FakeClipboard clipboard;
    FakeDesktopOpener opener;
    FakeFileDialog dialog;
    int entryShown = 0;
    int exits = 0;
    std::unique_ptr<ResultsScreen> screen;

    void SetUp() override {
        testing::widgetApplication();
        screen = std::make_unique<ResultsScreen>(ResultsScreenSurroundings{
            messages, clipboard, opener, dialog, [this] { ++entryShown; }, [this] { ++exits; }});
        screen->show();
    }
    void TearDown() override {
        if (AboutBox* about = aboutBox()) about->close();
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CellGrid& grid() { return screen->grid(); }
    void choose(const char* name) {
        QAction* a = screen->menuItem(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    void press(const char* button) {
        QAction* b = screen->toolButton(button);
        ASSERT_NE(b, nullptr) << button;
        b->trigger();
    }
    void key(Qt::Key k) { QTest::keyClick(&screen->gridControl(), k); }
    void type(const QString& text) { QTest::keyClicks(&screen->gridControl(), text); }
    void appendRows(int n) {
        for (int i = 0; i < n; ++i)
            screen->appendResultRow("Di " + std::to_string(i) + "\t51.2\t0.3");
    }
};

TEST_F(ResultsScreenTest, LoadsWithTheNumberingRowAndTheHeadingRow) {
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("K a l v o r e n"));
    EXPECT_EQ(screen->screenTitle(), QStringLiteral("Calculation Screen"));
    EXPECT_EQ(grid().rows(), 2);
    // The 211 result columns keep their places; the checks follow them, then the P and T
    // solved together, then the run's number, input row, file and options. The Monte
    // Carlo's columns come in only with a run that draws.
    const int run = 212 + kJointColumns;
    EXPECT_EQ(grid().cols(), run + 4);
    for (int k = 0; k < kJointColumns; ++k)
        EXPECT_EQ(grid().text(1, 212 + k), kJointColumnTable[static_cast<std::size_t>(k)].heading);
    EXPECT_EQ(grid().text(1, run), "Run");
    EXPECT_EQ(grid().text(1, run + 3), "Options");
    EXPECT_EQ(grid().text(0, run + 3), std::to_string(run + 3));
    EXPECT_FALSE(screen->showsSpread());
    EXPECT_EQ(grid().text(0, 0), "");
    EXPECT_EQ(grid().text(0, 1), "1");
    EXPECT_EQ(grid().text(0, 211), "211");
    EXPECT_EQ(grid().text(1, 0), "Sample       ");
    EXPECT_EQ(grid().text(1, 1), "[SiO2(c)");
    EXPECT_EQ(grid().text(1, 210), "Chk for Opx");
    EXPECT_EQ(grid().text(1, 211), "Checks");
    EXPECT_TRUE(grid().isCentred(1, 100));
    EXPECT_EQ(grid().row(), 0);
    EXPECT_EQ(grid().col(), 0);
    EXPECT_FALSE(screen->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->statusPanelText(p), QString()) << p;
}

TEST_F(ResultsScreenTest, StatusPanelsCarryTheirTips) {
    const char* tips[] = {"File",
                          "Numbers of ions on the basis of 6 oxygen",
                          "Normalization",
                          "Ferric iron estimation approach",
                          "Cpx for graphical two-pyroxene thermometer",
                          "Clock",
                          "Date",
                          "Folder of the diagram data files and Output.xlsx",
                          "Workbook the results were last sent to"};
    for (int p = 1; p <= 9; ++p)
        EXPECT_TRUE(screen->statusPanelToolTip(p).startsWith(QString::fromUtf8(tips[p - 1]))) << p;
    // The data files go to the current folder, and the status bar says which it is.
    EXPECT_EQ(screen->statusPanelText(8),
              QStringLiteral("Data files: ") + QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_TRUE(
        screen->statusPanelToolTip(8).endsWith(QDir::toNativeSeparators(QDir::currentPath())));
    EXPECT_EQ(screen->statusPanelText(9), QString());
    screen->setStatusPanel(3, QStringLiteral(" without 4 cations"));
    EXPECT_EQ(screen->statusPanelText(3), QStringLiteral(" without 4 cations"));
    screen->setStatusPanel(6, QStringLiteral("not the clock"));
    EXPECT_NE(screen->statusPanelText(6), QStringLiteral("not the clock"));
}

TEST_F(ResultsScreenTest, AppendedRowsSplitAtTabsAndDropFieldsBeyondTheLastColumn) {
    std::string wide = "Wide";
    for (int c = 1; c <= 215; ++c) wide += "\t" + std::to_string(c);
    screen->appendResultRow(wide);
    screen->appendResultRow("Short\t1");
    ASSERT_EQ(grid().rows(), 4);
    EXPECT_EQ(grid().text(2, 0), "Wide");
    EXPECT_EQ(grid().text(2, 210), "210");
    EXPECT_EQ(grid().text(3, 1), "1");
    EXPECT_EQ(grid().text(3, 2), "");
    // The numbering row and the heading row are the view's headings; the body scrolls.
    EXPECT_EQ(screen->gridControl().model()->rowCount(), 2);
}

// The frozen Sample column, widened for a long name, pushes the cells to its right: the
// first digits of the next column are not drawn under it.
TEST_F(ResultsScreenTest, AWiderSampleColumnLeavesTheNextColumnWhole) {
    AnalysisGrid& view = screen->gridControl();
    QApplication::processEvents();
    const int before = view.verticalHeader()->width();
    screen->appendResultRow("Bartels 1991 HI 97, rim of a large phenocryst, second traverse\t1284");
    QApplication::processEvents();
    EXPECT_GT(view.verticalHeader()->width(), before);
    EXPECT_LE(view.verticalHeader()->geometry().right(), view.viewport()->geometry().left() - 1);
    EXPECT_LE(view.verticalHeader()->geometry().right(),
              view.horizontalHeader()->geometry().left() - 1);
    // Scrolled sideways, wherever it stops, the first column shown starts whole.
    for (const int col : {screen->runOptionsGridColumn(), 120, 21}) {
        view.showCell(2, col);
        QApplication::processEvents();
        const int first = view.columnAt(0);
        ASSERT_GE(first, 0) << col;
        EXPECT_EQ(view.columnViewportPosition(first), 0) << col;
    }
}

TEST_F(ResultsScreenTest, EnterAndTabMoveDownTheColumnAndWrapToRowOneColumnZero) {
    appendRows(2);
    grid().setCurrent(0, 5);
    key(Qt::Key_Return);  // from the numbering row too
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 5);
    key(Qt::Key_Tab);
    key(Qt::Key_Enter);
    EXPECT_EQ(grid().row(), 3);
    key(Qt::Key_Return);  // the last row
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 0);

    grid().setCurrent(2, 2);
    type(QStringLiteral("9"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(grid().text(2, 2), "");
    QTest::keyClick(&screen->gridControl(), Qt::Key_Escape);
    EXPECT_EQ(grid().text(2, 2), "");
}

// As in a spreadsheet: the first key typed into a filled cell replaces its text, the next
// ones go on with it; F2 edits inside the text.
TEST_F(ResultsScreenTest, TypingReplacesAFilledCellAndGoesOnWithTheKeysAfter) {
    struct Case {
        const char* name;
        void (*keys)(ResultsScreenTest&);
        const char* expected;  // cell (2, 1), which held "51.2"
    };
    const Case cases[] = {
        {"one key", [](ResultsScreenTest& t) { t.type(QStringLiteral("5")); }, "5"},
        {"keys one after the other", [](ResultsScreenTest& t) { t.type(QStringLiteral("10")); },
         "10"},
        {"Backspace first empties the cell", [](ResultsScreenTest& t) { t.key(Qt::Key_Backspace); },
         ""},
        {"Backspace within a run takes the last key back",
         [](ResultsScreenTest& t) {
             t.type(QStringLiteral("12"));
             t.key(Qt::Key_Backspace);
         },
         "1"},
        {"leaving the cell and coming back starts afresh",
         [](ResultsScreenTest& t) {
             t.type(QStringLiteral("7"));
             t.key(Qt::Key_Return);
             t.grid().setCurrent(2, 1);
             t.type(QStringLiteral("8"));
         },
         "8"},
        {"a cell changed by a command between the keys starts afresh",
         [](ResultsScreenTest& t) {
             t.type(QStringLiteral("3"));
             t.clipboard.content = "44";
             t.choose("mnuEditPaste");
             t.type(QStringLiteral("6"));
         },
         "6"},
        {"F2 edits inside the text",
         [](ResultsScreenTest& t) {
             t.key(Qt::Key_F2);
             ASSERT_TRUE(t.screen->gridControl().isEditing());
             QTest::keyClicks(t.screen->gridControl().cellEditor(), QStringLiteral("5"));
             QTest::keyClick(t.screen->gridControl().cellEditor(), Qt::Key_Return);
         },
         "51.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = std::make_unique<ResultsScreen>(ResultsScreenSurroundings{
            messages, clipboard, opener, dialog, [this] { ++entryShown; }, [this] { ++exits; }});
        screen->show();
        appendRows(2);
        grid().setCurrent(2, 1);
        c.keys(*this);
        EXPECT_EQ(grid().text(2, 1), c.expected);
        // The row below is not touched.
        EXPECT_EQ(grid().text(3, 1), "51.2");
    }
}

TEST_F(ResultsScreenTest, SelectAllThenCopyTakesTheWholeGridWithTheNumberingRow) {
    appendRows(1);
    choose("mnuEditSelectAll");
    EXPECT_EQ(grid().row(), 0);
    EXPECT_EQ(grid().col(), 0);
    EXPECT_EQ(grid().topRow(), 1);
    press("tbCopy");
    const std::string& block = clipboard.content;
    EXPECT_EQ(std::count(block.begin(), block.end(), '\r'), 2);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\t'), 3 * (grid().cols() - 1));
    EXPECT_EQ(block.rfind("\t1\t2\t3\t", 0), 0u);
    EXPECT_NE(block.find("\rSample       \t[SiO2(c)\t"), std::string::npos);
    EXPECT_NE(block.find("\rDi 0\t51.2\t0.3\t"), std::string::npos);
}

TEST_F(ResultsScreenTest, RowsThatFailACheckAreTintedAndTheirChecksExplained) {
    const std::string row = "\t51.2" + std::string(209, '\t');
    screen->appendResultRow("Good" + row, "");
    screen->appendResultRow("Bad" + row, "TOTAL_LOW;KD_FEMG");
    EXPECT_EQ(grid().text(3, 211), "TOTAL_LOW;KD_FEMG");
    const GridModel& model = screen->gridControl().gridModel();
    const auto cell = [&](int row, int col) { return model.index(model.modelRow(row), col - 1); };
    // The failing row is tinted in every cell; the good one is not.
    EXPECT_TRUE(model.data(cell(3, 5), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.data(cell(3, 211), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(cell(2, 5), Qt::BackgroundRole).isValid());
    // The Checks cell's tooltip gives each check's sentence.
    const QString tip = model.data(cell(3, 211), Qt::ToolTipRole).toString();
    EXPECT_EQ(tip.toStdString(), checkSentencesFor("TOTAL_LOW;KD_FEMG"));
    EXPECT_TRUE(tip.contains(QStringLiteral("below 98 wt%")));
    // Another cell of the row keeps its text as tooltip.
    EXPECT_EQ(model.data(cell(3, 1), Qt::ToolTipRole).toString(), QStringLiteral("51.2"));
    // A method's heading shows its measured accuracy.
    const QString heading =
        model.headerData(resultColumn("TP08Eq32d_Cpx_C") - 1, Qt::Horizontal, Qt::ToolTipRole)
            .toString();
    EXPECT_EQ(heading.toStdString(), "Measured: " + accuracyLine(Thermobarometer::TP08Eq32d));
    EXPECT_FALSE(
        model.headerData(resultColumn("SiO2_Cpx") - 1, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // A row calculated with its own sentences shows them; once its codes are edited, the
    // sentences of the codes it holds.
    screen->appendResultRow("Hot" + row, "NO_PYROXENE_T", 0,
                            "NO_PYROXENE_T: ... TDN82-Cpx gave 9,999 °C");
    EXPECT_EQ(model.data(cell(4, 211), Qt::ToolTipRole).toString().toStdString(),
              "NO_PYROXENE_T: ... TDN82-Cpx gave 9,999 °C");
    grid().setText(4, 211, "TOTAL_LOW");
    EXPECT_EQ(model.data(cell(4, 211), Qt::ToolTipRole).toString().toStdString(),
              checkSentencesFor("TOTAL_LOW"));
}

TEST_F(ResultsScreenTest, EditCommandsThroughMenuToolbarAndClipboard) {
    appendRows(3);
    // Delete with the second corner above and to the left of the current cell.
    grid().setCurrent(4, 2);
    grid().setSelectionCorner(2, 1);
    press("tbDelete");
    EXPECT_EQ(grid().text(2, 1), "");
    EXPECT_EQ(grid().text(4, 2), "");
    EXPECT_EQ(grid().text(2, 0), "Di 0");

    clipboard.content.clear();
    grid().setCurrent(2, 0);
    choose("mnuEditPaste");  // an empty clipboard changes nothing
    EXPECT_EQ(grid().text(2, 0), "Di 0");

    choose("mnuEditCut");
    EXPECT_EQ(clipboard.content, "Di 0");
    EXPECT_EQ(grid().text(2, 0), "");
    grid().setCurrent(3, 0);
    grid().setSelectionCorner(3, 1);
    press("tbPaste");
    EXPECT_EQ(grid().text(3, 0), "Di 0");
    EXPECT_EQ(grid().text(3, 1), "");  // the block had one field

    clipboard.unavailable = true;
    press("tbCut");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Can't open clipboard"));
    EXPECT_EQ(grid().text(3, 0), "Di 0");  // the failed Cut deleted nothing
}

TEST_F(ResultsScreenTest, MenusCarryTheirCaptionsAndShortcuts) {
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Case cases[] = {
        {"mnuEditUndo", "Undo", "Ctrl+Z"},
        {"mnuEditRedo", "Redo", "Ctrl+Shift+Z"},
        {"mnuEditCut", "Cut", "Ctrl+X"},
        {"mnuEditCopy", "Copy", "Ctrl+C"},
        {"mnuEditPaste", "Paste", "Ctrl+V"},
        {"mnuEditDelete", "Delete", "Del"},
        {"mnuEditSelectAll", "Select All", "Ctrl+A"},
        {"mnuCloseResults", "Close Results Screen", "Ctrl+W"},
        {"mnuExit", "Exit", "Ctrl+Q"},
        {"mnuSEF", "Send Results to Excel (Output.xlsx)", "Ctrl+S"},
        {"mnuOEF", "Open Excel File (Output.xlsx)", "Ctrl+H"},
        {"mnuEOX", "Exit Excel File (i.e., Output.xlsx)", ""},
        {"mnuAbaout", "About", ""},
        {"mnuHelpContents", "Click Here for Help Index           F1", ""},
        {"mnuQJ", "[1]   Q - J Diagram (Morimoto et al. 1988)", ""},
        {"mnuVcellVM1Nim99",
         "[8]   Vcell - VM1 Diagram (Nimis 1999)    [i.e., at 1 atm and 25 oC ]", ""},
    };
    for (const Case& c : cases) {
        QAction* a = screen->menuItem(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        // A menu-bar entry's "&" marks its Alt letter; it is not shown.
        EXPECT_EQ(a->text().remove(QLatin1Char('&')).toStdString(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.name;
    }
    // The screen's older keys stay where they clash with nothing.
    EXPECT_EQ(screen->menuItem("mnuEditPaste")->shortcuts().size(), 2);  // Ctrl+P too
    EXPECT_EQ(screen->menuItem("mnuEditPaste")->shortcuts()[1], QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(screen->menuItem("mnuEditCopy")->shortcuts()[1], QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(screen->menuItem("mnuEditDelete")->shortcuts()[1],
              QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(screen->menuItem("mnuSEF")->shortcuts()[1], QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(testing::actionLayout(screen->menu("mnuEdit")->actions()),
              QStringLiteral("mnuEditUndo mnuEditRedo - mnuEditCut mnuEditCopy mnuEditPaste "
                             "mnuEditDelete mnuEditSelectAll mnuClearResults mnuKeepRuns - "
                             "mnuCloseResults mnuExit"));
    EXPECT_EQ(
        testing::actionLayout(screen->menu("mnuClass")->actions()),
        QStringLiteral("- mnuQJ - mnuWoEnFs1 mnuWoEnFs2 - mnuQJdAe1 mnuQJdAe2 - mnuWoEnFs3 -"));
}

TEST_F(ResultsScreenTest, ToolbarHasSixteenNumberedPlacesWithNamedButtons) {
    testing::expectToolbar(*screen,
                           QStringLiteral("tbCut tbCopy tbPaste tbDelete tbSelectAll - tbExit - "
                                          "tbSendToWorkbook tbOpenWorkbook - tbAbout tbPlotGraph "
                                          "tbHelp - tbPreviousScreen"),
                           {{"tbCut", "Cut"},
                            {"tbCopy", "Copy"},
                            {"tbPaste", "Paste"},
                            {"tbDelete", "Delete"},
                            {"tbSelectAll", "Select All"},
                            {"tbExit", "Exit program"},
                            {"tbSendToWorkbook", "Send results to Excel File (Output.xlsx)"},
                            {"tbOpenWorkbook", "Open and Edit Excel file (Output.xlsx)"},
                            {"tbAbout", "About"},
                            {"tbPlotGraph", "Plot graph by using Grapher"},
                            {"tbHelp", "Help"},
                            {"tbPreviousScreen", "Display Previous Screen"}});
    EXPECT_EQ(screen->toolButton("tbCalculate"), nullptr);  // the entry screen's
}

TEST_F(ResultsScreenTest, PreviousScreenExitAboutAndHelp) {
    press("tbPreviousScreen");
    EXPECT_EQ(entryShown, 1);
    press("tbExit");
    choose("mnuExit");
    EXPECT_EQ(exits, 2);

    press("tbAbout");
    ASSERT_NE(aboutBox(), nullptr);
    EXPECT_TRUE(aboutBox()->isVisible());

    press("tbHelp");
    choose("mnuHelpContents");
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_TRUE(opener.opened.empty());
    helpWindow()->close();
}

TEST_F(ResultsScreenTest, HeadingRowsStayInViewWhileTheResultsScroll) {
    appendRows(300);
    AnalysisGrid& control = screen->gridControl();
    QApplication::processEvents();
    control.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(control.verticalScrollBar()->value(), 0);
    // The column headings carry the numbering row over the heading row, whatever is
    // scrolled below them.
    StackedHeader& headings = control.stackedHeader();
    EXPECT_TRUE(headings.isVisible());
    EXPECT_EQ(headings.height(), 2 * headings.lineHeight());
    EXPECT_EQ(control.gridModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("3"));

    // A press on the lower line of a column's heading makes the heading row's cell current;
    // it can be typed into as before (the heading row is still row 1 of the grid).
    const QPoint onHeading(headings.sectionViewportPosition(2) + headings.sectionSize(2) / 2,
                           headings.lineHeight() + headings.lineHeight() / 2);
    QTest::mouseClick(headings.viewport(), Qt::LeftButton, Qt::NoModifier, onHeading);
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 3);
    type(QStringLiteral("!"));
    EXPECT_EQ(grid().text(1, 3), "!");                   // typing replaces, as in every cell
    EXPECT_GT(control.verticalScrollBar()->value(), 0);  // typing there scrolls nothing
}

TEST_F(ResultsScreenTest, TextColumnsAreWideEnoughForTheirTexts) {
    std::vector<std::string> fields(211);
    fields[0] = "Kjarsgaard 1998 BK358 core";
    fields[125] = "Quad";
    fields[126] = "Aegirine-augite";
    fields[127] = "Al-Fe3+-Na-Ti-bearing subsilicic";
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "\t" : "") + fields[i];
    screen->appendResultRow(row);
    QApplication::processEvents();
    const AnalysisGrid& control = screen->gridControl();
    for (const int c : {0, 126, 127}) {
        const int needed =
            control.fontMetrics().horizontalAdvance(QString::fromStdString(fields[std::size_t(c)]));
        EXPECT_GE(screen->gridControl().columnWidthOf(c), needed) << c;
    }
    // Every heading shows whole too.
    const int heading =
        control.fontMetrics().horizontalAdvance(QStringLiteral("Ca-ferriTs(Ca-Fe3+ Ts)"));
    EXPECT_GE(screen->gridControl().columnWidthOf(73), heading);
}

TEST_F(ResultsScreenTest, ToolbarShowsCaptionsAndCutAndDeleteLookDifferent) {
    const auto* toolbar = screen->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QImage cut = screen->toolButton("tbCut")->icon().pixmap(22, 22).toImage();
    const QImage del = screen->toolButton("tbDelete")->icon().pixmap(22, 22).toImage();
    ASSERT_FALSE(cut.isNull());
    ASSERT_FALSE(del.isNull());
    EXPECT_NE(cut, del);
}

TEST_F(ResultsScreenTest, EveryEditIsUndoneAndRedone) {
    struct Case {
        const char* name;
        void (*edit)(ResultsScreenTest&);
    };
    const Case cases[] = {
        {"typing", [](ResultsScreenTest& t) { t.type(QStringLiteral("5 x")); }},
        {"the cell editor",
         [](ResultsScreenTest& t) {
             t.key(Qt::Key_F2);
             ASSERT_TRUE(t.screen->gridControl().isEditing());
             t.screen->gridControl().cellEditor()->setText(QStringLiteral("52.0"));
             QTest::keyClick(t.screen->gridControl().cellEditor(), Qt::Key_Return);
         }},
        {"paste",
         [](ResultsScreenTest& t) {
             t.clipboard.content = "a\tb\r\nc\td";
             t.choose("mnuEditPaste");
         }},
        {"cut",
         [](ResultsScreenTest& t) {
             t.grid().setSelectionCorner(3, 2);
             t.press("tbCut");
         }},
        {"delete", [](ResultsScreenTest& t) { t.key(Qt::Key_Delete); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = std::make_unique<ResultsScreen>(ResultsScreenSurroundings{
            messages, clipboard, opener, dialog, [this] { ++entryShown; }, [this] { ++exits; }});
        screen->show();
        appendRows(2);
        grid().setCurrent(2, 1);
        const CellGrid before = grid();
        EXPECT_FALSE(screen->hasUnexportedEdits());
        EXPECT_FALSE(screen->menuItem("mnuEditUndo")->isEnabled());
        c.edit(*this);
        const CellGrid after = grid();
        EXPECT_TRUE(screen->hasUnexportedEdits());
        EXPECT_NE(after.text(2, 1), before.text(2, 1));
        ASSERT_TRUE(screen->menuItem("mnuEditUndo")->isEnabled());
        choose("mnuEditUndo");
        for (int r = 0; r < before.rows(); ++r)
            for (int col = 0; col < 4; ++col) EXPECT_EQ(grid().text(r, col), before.text(r, col));
        EXPECT_EQ(grid().row(), 2);
        EXPECT_EQ(grid().col(), 1);
        ASSERT_TRUE(screen->menuItem("mnuEditRedo")->isEnabled());
        choose("mnuEditRedo");
        for (int r = 0; r < after.rows(); ++r)
            for (int col = 0; col < 4; ++col) EXPECT_EQ(grid().text(r, col), after.text(r, col));
    }
}

TEST_F(ResultsScreenTest, TheCellEditorKeepsWithEnterAndCancelsWithEscape) {
    appendRows(3);
    AnalysisGrid& control = screen->gridControl();
    grid().setCurrent(2, 1);
    key(Qt::Key_F2);
    ASSERT_TRUE(control.isEditing());
    QLineEdit* editor = control.cellEditor();
    EXPECT_EQ(editor->text(), QStringLiteral("51.2"));
    EXPECT_EQ(editor->cursorPosition(), 4);
    // The cursor moves within the text: a digit goes in the middle, as in any editor.
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(control.isEditing());
    EXPECT_EQ(grid().text(2, 1), "51.72");
    EXPECT_EQ(grid().row(), 3);  // Enter moves on as it does while typing

    key(Qt::Key_F2);
    QTest::keyClicks(control.cellEditor(), QStringLiteral("999"));
    QTest::keyClick(control.cellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(control.isEditing());
    EXPECT_EQ(grid().text(3, 1), "51.2");

    // A double click opens it too.
    QApplication::processEvents();
    const QRect cell = control.visualRect(control.gridModel().index(2, 1));  // cell (4, 2)
    QTest::mouseDClick(control.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(control.isEditing());
    EXPECT_EQ(grid().row(), 4);
    EXPECT_EQ(grid().col(), 2);
    EXPECT_EQ(control.cellEditor()->text(), QStringLiteral("0.3"));
    control.cancelEdit();
}

}  // namespace
}  // namespace kalvoren

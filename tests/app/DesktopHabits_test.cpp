// The habits users bring from spreadsheets and other desktop programs: the common keys on
// both screens, typing that replaces, F2 and Enter or Tab moving one cell, paste that knows
// the layout, nothing pushed out or changed silently, the start-up screen, the saved state
// after undo, the clipboard's line ends, suggested file names and search in the help.

#include "DesktopFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QWindow>

#include "entry/AnalysisTable.h"
#include "platform/grid/EntryGridEditing.h"
#include "platform/grid/GridClipboard.h"
#include "platform/qt/Clipboard.h"
#include "results/HelpGuide.h"

namespace kalvoren::testing {
namespace {

class DesktopHabitsTest : public DesktopFixture {
  public:
    // Keys as the window system delivers them: to the window, then to its focus widget,
    // through the window's shortcuts.
    void press(QWidget& window, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), k, m);
    }
    void typeInWindow(QWidget& window, const QString& text) {
        for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
    }
    QString statusMessage() { return entry().statusBar()->currentMessage(); }
};

// Sample, 18 oxides and P and T of a line pasted from a spreadsheet.
std::string spreadsheetLine(const std::string& sample, const std::string& pressure,
                            const std::string& temperature) {
    std::string line = sample;
    const char* oxides[18] = {"51.5", "0.5", "3.5",  "",     "0.3", "", "6.0", "0.15", "",
                              "",     "",    "15.5", "21.5", "0.5", "", "",    "",     ""};
    for (const char* o : oxides) line += std::string("\t") + o;
    return line + "\t" + pressure + "\t" + temperature;
}

TEST_F(DesktopHabitsTest, TheCommonKeysWorkOnTheEntryScreen) {
    if (!activate(entry())) GTEST_SKIP() << "the platform does not activate windows";
    QTest::keyClick(&entry(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(entry().isDataEntryLayout());
    grid().setFocus();
    typeInWindow(entry(), QStringLiteral("Aug"));
    ASSERT_EQ(cell(1, 1), "Aug");

    press(entry(), Qt::Key_A, Qt::ControlModifier);  // Select All, not Clear All
    EXPECT_EQ(cell(1, 1), "Aug");
    EXPECT_EQ(table().selection().bottom, 1000);
    EXPECT_EQ(table().selection().right, 42);
    table().setCurrent(1, 1);
    press(entry(), Qt::Key_C, Qt::ControlModifier);  // Copy, not Close
    EXPECT_TRUE(entry().isDataEntryLayout());
    EXPECT_EQ(clipboard.content, "Aug");
    press(entry(), Qt::Key_X, Qt::ControlModifier);  // Cut, not Exit
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_EQ(cell(1, 1), "");
    table().setCurrent(2, 1);
    press(entry(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(2, 1), "Aug");
    press(entry(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(2, 1), "");
    press(entry(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(2, 1), "Aug");

    // Ctrl+S: Save As while the table has no file, then Save to it without a question.
    const auto saved = folder / "keys.pyx";
    dialog.answers = {QString::fromStdString(saved.string())};
    press(entry(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialog.filtersShown.size(), 1u);
    EXPECT_TRUE(dialog.shownForSaving[0]);
    EXPECT_EQ(readBytes(saved).rfind("\"\t", 0), 0u);
    EXPECT_FALSE(entry().hasUnsavedChanges());
    table().setCurrent(1, 1);
    typeInWindow(entry(), QStringLiteral("Pig"));
    press(entry(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialog.filtersShown.size(), 1u);
    EXPECT_EQ(readBytes(saved).rfind("\"Pig\t", 0), 0u);
    // Ctrl+Shift+S asks for a name every time.
    press(entry(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.filtersShown.size(), 2u);

    press(entry(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(entry().isDataEntryLayout());
    press(entry(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(endProgramCalls, 1);
}

TEST_F(DesktopHabitsTest, TheCommonKeysWorkOnTheResultsScreen) {
    dialog.answers = {QString::fromStdString(exampleFile().string())};
    choose("mnuOpenFile");
    choose("mnuOpen");
    ResultsScreen* results = program->resultsScreen();
    ASSERT_NE(results, nullptr);
    if (!activate(*results)) GTEST_SKIP() << "the platform does not activate windows";
    CellGrid& g = results->grid();
    const std::string first = g.text(2, 0);
    ASSERT_FALSE(first.empty());

    g.setCurrent(2, 0);
    press(*results, Qt::Key_C, Qt::ControlModifier);  // Copy, not Cut
    EXPECT_EQ(clipboard.content, first);
    EXPECT_EQ(g.text(2, 0), first);
    press(*results, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(g.text(2, 0), "");
    g.setCurrent(3, 0);
    press(*results, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.text(3, 0), first);
    press(*results, Qt::Key_Z, Qt::ControlModifier);
    press(*results, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.text(2, 0), first);
    press(*results, Qt::Key_A, Qt::ControlModifier);  // Select All, not Send Results
    EXPECT_EQ(g.selection().bottom, g.rows() - 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Output.xlsx"));

    // Ctrl+W closes the screen as its close button does, asking first about the edited
    // results.
    messages.saveAnswers = {SaveChoice::Discard};
    press(*results, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(program->resultsScreen() == nullptr || !program->resultsScreen()->isVisible());
    EXPECT_EQ(endProgramCalls, 0);
}

// Typing replaces the cell; F2 edits inside it; Enter and Tab leave the editor and move
// exactly one cell, with the keys delivered as the window system delivers them.
TEST_F(DesktopHabitsTest, TypingReplacesAndTheEditorMovesExactlyOneCell) {
    if (!activate(entry())) GTEST_SKIP() << "the platform does not activate windows";
    choose("mnuNewFile");
    table().setText(1, 21, "5");
    table().setCurrent(1, 21);
    grid().setFocus();
    typeInWindow(entry(), QStringLiteral("10"));
    EXPECT_EQ(cell(1, 21), "10");  // not 510 kbar

    table().setCurrent(1, 2);
    press(entry(), Qt::Key_F2);
    ASSERT_TRUE(grid().isEditing());
    typeInWindow(entry(), QStringLiteral("51.5"));
    press(entry(), Qt::Key_Return);
    EXPECT_FALSE(grid().isEditing());
    EXPECT_EQ(cell(1, 2), "51.5");
    EXPECT_EQ(table().row(), 1);
    EXPECT_EQ(table().col(), 3);
    typeInWindow(entry(), QStringLiteral("0.5"));
    EXPECT_EQ(cell(1, 3), "0.5");  // the next value goes into the next oxide

    press(entry(), Qt::Key_F2);
    ASSERT_TRUE(grid().isEditing());
    press(entry(), Qt::Key_End);
    typeInWindow(entry(), QStringLiteral("2"));
    press(entry(), Qt::Key_Tab);
    EXPECT_EQ(cell(1, 3), "0.52");
    EXPECT_EQ(table().col(), 4);

    // Tab from the last data column goes to the first data column of the next row, and over
    // the spacer columns.
    table().setCurrent(4, 42);
    press(entry(), Qt::Key_Tab);
    EXPECT_EQ(table().row(), 5);
    EXPECT_EQ(table().col(), 1);
    table().setCurrent(4, 19);
    press(entry(), Qt::Key_Tab);
    EXPECT_EQ(table().col(), 21);
}

// A keystroke a cell cannot take is refused where the user sees it: the status bar says
// why, and the cell stays as it was.
TEST_F(DesktopHabitsTest, RefusedKeystrokesAreVisible) {
    choose("mnuNewFile");
    struct Case {
        int row, col;
        const char* why;
    };
    const Case cases[] = {
        {0, 5, "headings"},
        {7, 0, "row numbers"},
        {7, kSpacerColumn1, "spacer columns"},
        {7, kSpacerColumn2, "spacer columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        table().setCurrent(c.row, c.col);
        const std::string before = cell(c.row, c.col);
        entry().statusBar()->clearMessage();
        type(QStringLiteral("7"));
        EXPECT_EQ(cell(c.row, c.col), before);
        EXPECT_TRUE(statusMessage().contains(QString::fromUtf8(c.why)))
            << statusMessage().toStdString();
        entry().statusBar()->clearMessage();
        key(Qt::Key_F2);
        EXPECT_FALSE(grid().isEditing());
        EXPECT_FALSE(statusMessage().isEmpty());
    }
    EXPECT_FALSE(entry().hasUnsavedChanges());
    // The spacer columns are drawn as such.
    const QModelIndex spacer = grid().gridModel().index(2, kSpacerColumn1 - 1);
    EXPECT_TRUE(grid().gridModel().data(spacer, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(grid()
                    .gridModel()
                    .data(spacer, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("takes no value")));
}

TEST_F(DesktopHabitsTest, APastedBlockWithHeadingsGoesIntoTheColumnsItNames) {
    choose("mnuNewFile");
    table().setText(3, 2, "old SiO2");
    table().setText(3, 8, "5.5");  // FeO: the block has no such column
    clipboard.content =
        "Sample\tSiO2\tAl2O3\tMgO\tCaO\tP(kbar)\tT(oC)\r\n"
        "Di-1\t51.5\t4.2\t15.1\t21.9\t12\t1180\r\n"
        "Di-2\t50.9\t5.0\t14.8\t22.3\t8\t1150\r\n";
    table().setCurrent(3, 7);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(3, 1), "Di-1");
    EXPECT_EQ(cell(3, 2), "51.5");
    EXPECT_EQ(cell(3, 4), "4.2");
    EXPECT_EQ(cell(3, 13), "15.1");
    EXPECT_EQ(cell(3, 14), "21.9");
    EXPECT_EQ(cell(3, EntryColumn::Pressure), "12");
    EXPECT_EQ(cell(3, EntryColumn::Temperature), "1180");
    EXPECT_EQ(cell(3, 8), "5.5");
    EXPECT_EQ(cell(4, 1), "Di-2");
    EXPECT_EQ(cell(4, EntryColumn::Temperature), "1150");
    EXPECT_EQ(cell(5, 1), "");
    for (int col : kSpacerColumns) EXPECT_EQ(cell(3, col), "");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(statusMessage().contains(QStringLiteral("by their headings")));
    choose("mnuEditUndo");
    EXPECT_EQ(cell(3, 2), "old SiO2");
    EXPECT_EQ(cell(4, 1), "");
}

TEST_F(DesktopHabitsTest, SpreadsheetLayoutsWithoutSpacersArePlacedAroundThem) {
    choose("mnuNewFile");
    // Sample, 18 oxides, P, T: P lands in P(kbar), not in the spacer; T in T(oC).
    clipboard.content = spreadsheetLine("Di-1", "10", "1150") + "\r\n" +
                        spreadsheetLine("Di-2", "12", "1180") + "\r\n";
    table().setCurrent(2, 1);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(2, 1), "Di-1");
    EXPECT_EQ(cell(2, 2), "51.5");
    EXPECT_EQ(cell(2, kSpacerColumn1), "");
    EXPECT_EQ(cell(2, EntryColumn::Pressure), "10");
    EXPECT_EQ(cell(2, EntryColumn::Temperature), "1150");
    EXPECT_EQ(cell(3, EntryColumn::Temperature), "1180");

    // With the orthopyroxene: 41 columns, the spacer before it kept.
    std::string pair = spreadsheetLine("Cpx-1", "15", "1200") + "\t\tOpx-1";
    for (int i = 0; i < 18; ++i) pair += i == 0 ? "\t54.9" : "\t";
    clipboard.content = pair;
    table().setCurrent(6, 1);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(6, EntryColumn::Pressure), "15");
    EXPECT_EQ(cell(6, EntryColumn::Temperature), "1200");
    EXPECT_EQ(cell(6, EntryColumn::OpxSample), "Opx-1");
    EXPECT_EQ(cell(6, EntryColumn::OpxSample + 1), "54.9");
    EXPECT_TRUE(messages.shown.empty());

    // The table's own columns with a value in a spacer: the spacer refuses it.
    table().setCurrent(8, 1);
    clipboard.content =
        "r\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\tx\t7\t900";
    choose("mnuEditPaste");
    EXPECT_EQ(cell(8, kSpacerColumn1), "");
    EXPECT_EQ(cell(8, EntryColumn::Pressure), "7");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("spacer columns")));
}

// Insert Row never pushes an analysis out of a full table, and numbers the rows.
TEST_F(DesktopHabitsTest, InsertRowInAFullTableMovesNothingOut) {
    choose("mnuNewFile");
    table().setText(5, 1, "fifth");
    table().setText(1000, 1, "last");
    table().setCurrent(5, 1);
    choose("mnuEditInsertRow");
    EXPECT_EQ(table().rows(), 1001);
    EXPECT_EQ(cell(5, 1), "fifth");
    EXPECT_EQ(cell(1000, 1), "last");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("The table is full")));

    // With the last row empty the row goes in, numbered, and the table keeps 1000 rows.
    table().setCurrent(1000, 1);
    choose("mnuEditDelete");
    table().setCurrent(5, 1);
    choose("mnuEditInsertRow");
    EXPECT_EQ(table().rows(), 1001);
    EXPECT_EQ(cell(5, 1), "");
    EXPECT_EQ(cell(5, 0), "5");
    EXPECT_EQ(cell(6, 1), "fifth");
    EXPECT_EQ(cell(6, 0), "6");
    EXPECT_EQ(cell(1000, 0), "1000");
    EXPECT_EQ(messages.shown.size(), 1u);
}

// A name Windows-1252 cannot hold is saved in UTF-8, said when saving, and reads back
// exactly; the suggested name and Save without a dialog follow.
TEST_F(DesktopHabitsTest, ANameOutsideTheCodePageIsSavedAndReopenedExactly) {
    choose("mnuNewFile");
    table().setCurrent(1, 1);
    for (const QString& key : {QString::fromUtf8("\xCE\xB1"), QStringLiteral("-"),
                               QStringLiteral("D"), QStringLiteral("i")})
        QTest::sendKeyEvent(QTest::Click, &grid(), Qt::Key_unknown, key, Qt::NoModifier);  // alpha
    ASSERT_EQ(cell(1, 1), "\xCE\xB1-Di");
    const auto path = folder / "greek.pyx";
    dialog.answers = {QString::fromStdString(path.string())};
    choose("mnuSave");
    ASSERT_EQ(dialog.suggested.size(), 1u);
    EXPECT_EQ(dialog.suggested[0], QStringLiteral("analyses.pyx"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The analysis file was saved as UTF-8."));
    EXPECT_TRUE(messages.shown[0].detail.contains(QStringLiteral("row 1, column 1")));
    EXPECT_EQ(readBytes(path).find('?'), std::string::npos);

    messages.saveAnswers = {SaveChoice::Discard};
    choose("mnuNewFile");
    dialog.answers = {QString::fromStdString(path.string())};
    choose("mnuOpenFile");
    EXPECT_EQ(cell(1, 1), "\xCE\xB1-Di");
    // Save As offers the table's own file.
    dialog.answers = {QString()};
    choose("mnuSaveAs");
    EXPECT_EQ(dialog.suggested.back(), QString::fromStdString(path.string()));
}

// Undoing back to the saved table leaves nothing unsaved; redoing away from it does.
TEST_F(DesktopHabitsTest, UndoingBackToTheSavedTableLeavesNothingToSave) {
    dialog.answers = {QString::fromStdString(exampleFile().string())};
    choose("mnuOpenFile");
    table().setCurrent(1, 2);
    type(QStringLiteral("60"));
    EXPECT_TRUE(entry().hasUnsavedChanges());
    choose("mnuEditUndo");
    EXPECT_FALSE(entry().hasUnsavedChanges());
    choose("mnuEditRedo");
    EXPECT_TRUE(entry().hasUnsavedChanges());

    const auto copy = folder / "copy.pyx";
    dialog.answers = {QString::fromStdString(copy.string())};
    choose("mnuSaveAs");
    EXPECT_FALSE(entry().hasUnsavedChanges());
    choose("mnuEditUndo");
    EXPECT_TRUE(entry().hasUnsavedChanges());
    choose("mnuEditRedo");
    EXPECT_FALSE(entry().hasUnsavedChanges());
    messages.shown.clear();
    choose("mnuNewFile");  // nothing to ask about
    EXPECT_TRUE(messages.shown.empty());
}

// The picture in docs/screenshots/entry-startup.png is this screen
// (KALVOREN_SCREENSHOT_DIR=docs/screenshots).
TEST_F(DesktopHabitsTest, TheStartUpScreenSaysWhatToDoAndImportTableIsAlwaysInView) {
    QApplication::processEvents();
    if (const char* dir = std::getenv("KALVOREN_SCREENSHOT_DIR"))
        entry().grab().save(QString::fromUtf8(dir) + QStringLiteral("/entry-startup.png"));
    auto* hint = entry().findChild<QLabel*>(QStringLiteral("startupHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    for (const char* words : {"open an analysis file", "import a table", "type or paste"})
        EXPECT_TRUE(hint->text().contains(QString::fromUtf8(words))) << words;
    auto* toolbar = entry().findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* import = toolbar->widgetForAction(entry().toolButton("tbImportTable"));
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isVisible());
    EXPECT_LE(import->geometry().right(), toolbar->width());
    // Its links run the commands.
    Q_EMIT hint->linkActivated(QStringLiteral("new"));
    EXPECT_TRUE(entry().isDataEntryLayout());
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(DesktopHabitsTest, TheSystemClipboardGetsThePlatformsLineEnds) {
    QtClipboard system;
    system.setText("51.2\t0.7\r50.9\t0.6");
#ifdef Q_OS_WIN
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("51.2\t0.7\r\n50.9\t0.6"));
#else
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("51.2\t0.7\n50.9\t0.6"));
#endif
    // And reads back row for row when pasted.
    choose("mnuNewFile");
    QtClipboard& fromSystem = system;
    table().setCurrent(1, 2);
    table().setSelectionCorner(2, 3);
    const PasteOutcome pasted = pasteIntoSelection(table(), fromSystem, entryDataCells(table()));
    EXPECT_EQ(pasted.cellsOutside, 0);
    EXPECT_EQ(cell(2, 3), "0.6");
}

TEST_F(DesktopHabitsTest, TheHelpWindowCanBeSearched) {
    choose("mnuHelpContents");
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->searchField(), nullptr);
    EXPECT_TRUE(help->find(QStringLiteral("Import Table")));
    EXPECT_EQ(help->browser()->textCursor().selectedText(), QStringLiteral("Import Table"));
    const int first = help->browser()->textCursor().position();
    EXPECT_TRUE(help->find(QStringLiteral("Import Table")));
    EXPECT_GT(help->browser()->textCursor().position(), first);
    EXPECT_FALSE(help->find(QStringLiteral("no such words in the guide")));
    // docs/screenshots/help-window.png: the window with a search made.
    if (const char* dir = std::getenv("KALVOREN_SCREENSHOT_DIR")) {
        help->searchField()->setText(QStringLiteral("Import Table"));
        help->find(QStringLiteral("Import Table"));
        help->grab().save(QString::fromUtf8(dir) + QStringLiteral("/help-window.png"));
    }
    help->close();
}

}  // namespace
}  // namespace kalvoren::testing

// The entry screen: start-up state, menus, toolbar, typing and the Edit commands, driven
// through the screen's own actions, shortcuts and grid keys.

#include "DesktopFixture.h"

#include <QFrame>
#include <QLabel>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include "entry/AnalysisTable.h"
#include "platform/qt/Clipboard.h"
#include "results/HelpGuide.h"

namespace kalvoren::testing {
namespace {

using EntryScreenTest = DesktopFixture;

TEST_F(EntryScreenTest, StartsOnTheStartUpLayoutWithAnEmptyStandardTable) {
    EntryScreen& e = entry();
    EXPECT_EQ(e.windowTitle(), QStringLiteral("K a l v o r e n").leftJustified(255));
    EXPECT_EQ(e.screenTitle(), QStringLiteral("Start-up Screen"));
    EXPECT_FALSE(e.isDataEntryLayout());
    EXPECT_TRUE(e.findChild<QFrame*>(QStringLiteral("Frame1"))->isVisible());
    EXPECT_EQ(e.statusPanelText(1), QStringLiteral("No Selected File"));
    EXPECT_FALSE(e.statusPanelEnabled(1));

    for (const char* name :
         {"mnuSaveAs", "mnuClose", "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditDelete",
          "mnuEditInsertRow", "mnuEditSelectAll", "mnuClear", "mnuDelete"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name :
         {"mnuNewFile", "mnuOpenFile", "mnuExit", "mnu9703", "mnu07Later", "mnuOpen"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    for (const char* b :
         {"tbSave", "tbClose", "tbCut", "tbCopy", "tbPaste", "tbDelete", "tbSelectAll"})
        EXPECT_FALSE(e.toolButton(b)->isEnabled()) << b;
    for (const char* b : {"tbNew", "tbOpen", "tbExit", "tbCalculate", "tbLoadXls", "tbLoadXlsx",
                          "tbEditXls", "tbEditXlsx", "tbAbout", "tbHelp", "tbNextScreen"})
        EXPECT_TRUE(e.toolButton(b)->isEnabled()) << b;

    EXPECT_EQ(table().rows(), 1001);
    EXPECT_EQ(table().cols(), 43);
    EXPECT_EQ(cell(0, 0), "Row No");
    EXPECT_EQ(cell(0, 42), "Li2O  [o]");
    EXPECT_EQ(cell(1000, 0), "1000");
    EXPECT_EQ(table().row(), 0);
    EXPECT_EQ(table().col(), 42);
    EXPECT_FALSE(e.hasUnsavedChanges());
    for (int o = 0; o < kOptionCount; ++o)
        EXPECT_FALSE(e.optionMarks().isMarked(static_cast<Option>(o)));
}

struct MenuItemCase {
    const char* name;
    const char* caption;
    const char* shortcut;
};

TEST_F(EntryScreenTest, MenuItemsCarryTheirCaptionsAndShortcuts) {
    const MenuItemCase cases[] = {
        {"mnuNewFile", "New File", "Ctrl+N"},
        {"mnuOpenFile", "Open File", "Ctrl+O"},
        {"mnuSave", "Save", "Ctrl+S"},
        {"mnuSaveAs", "Save As", "Ctrl+Shift+S"},
        {"mnuClose", "Close", "Ctrl+W"},
        {"mnu9703", "1997 - 2003 Files (.xls)", "Ctrl+G"},
        {"mnu07Later", "2007 - Later (.xlsx)", "Ctrl+H"},
        {"mnu9703e", "1997 - 2003 Files (.xls)", "Ctrl+F1"},
        {"mnu07Latere", "2007 - Later (.xlsx)", "Ctrl+F2"},
        {"mnuExit", "Exit", "Ctrl+Q"},
        {"mnuClear", "Clear All", ""},
        {"mnuDelete", "Remove Row", "Ctrl+D"},
        {"mnuEditInsertRow", "Insert Row", "Ctrl+I"},
        {"mnuEditCut", "Cut", "Ctrl+X"},
        {"mnuEditCopy", "Copy", "Ctrl+C"},
        {"mnuEditPaste", "Paste", "Ctrl+V"},
        {"mnuEditDelete", "Delete", "Del"},
        {"mnuEditSelectAll", "Select All", "Ctrl+A"},
        {"mnuEditUndo", "Undo", "Ctrl+Z"},
        {"mnuEditRedo", "Redo", "Ctrl+Shift+Z"},
        {"mnuwith4", "with total 4 cations", ""},
        {"mnuwithout4", "without total 4 cations", ""},
        {"mnuFe3Droop",
         "Fe3+ estimation from Droop (1987)               [Fe3+ = 12 * (1 - (4 / Total "
         "cations))]    (Maximum)",
         ""},
        {"mnuFe3Papike",
         "Fe3+ estimation from Papike et al. (1974)     [Fe3+ = AlIV + Na - AlVI - Cr -2 * Ti]    "
         "  (Minimum)",
         ""},
        {"mnuFe3Ave",
         "Fe3+ estimation (This study)                          [(Maximum+Minimum)/2]           "
         "              (Average)",
         ""},
        {"mnuAugite", "Clinopyroxene estimation for Augite   (Lindsley 1983)", ""},
        {"mnuPigeonite", "Clinopyroxene estimation for Pigeonite   (Lindsley 1983)", ""},
        {"mnuNone", "[Wo-En-Fs] end-members (%) (including Ca, Mg, Fe2+)", ""},
        {"mnuNone1", "[Wo-En-Fs] end-members (%) (including Ca, Mg, Fetot+ Mn)", ""},
        {"mnuCorFac",
         "Correction factor (-0.97) for Bertrand and Mercier's (1985/86) two-pyroxene "
         "geothermometer",
         ""},
        {"mnuusemgfe", "Use Mg-Fe order-disorder for molar fractions", ""},
        {"mnuOpen", "Open File to Calculate", "Ctrl+F"},
        {"mnuAbout", "About", ""},
        {"mnuHelpContents", "Click Here for Help Index           F1", ""},
    };
    // A mnemonic ("&") marks the letter that opens a menu-bar entry with Alt; it is not
    // part of the caption shown.
    const auto shown = [](QString caption) { return caption.remove(QLatin1Char('&')); };
    for (const MenuItemCase& c : cases) {
        QAction* a = item(c.name);
        if (a == nullptr) continue;
        EXPECT_EQ(shown(a->text()).toStdString(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.name;
    }
    EXPECT_EQ(shown(entry().menu("mnuHelp")->title()),
              QStringLiteral("Help") + QString(53, QChar(' ')));
    EXPECT_EQ(entry().menu("mnuFile")->title(), QStringLiteral("&File"));
    // The screen's older keys stay beside the common ones where they clash with nothing.
    const auto keys = [this](const char* name) {
        QStringList shown;
        for (const QKeySequence& k : item(name)->shortcuts()) shown << k.toString();
        return shown.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(keys("mnuEditCut"), "Ctrl+X Ctrl+T");
    EXPECT_EQ(keys("mnuEditCopy"), "Ctrl+C Ctrl+Y");
    EXPECT_EQ(keys("mnuEditPaste"), "Ctrl+V Ctrl+P");
    EXPECT_EQ(keys("mnuEditDelete"), "Del Ctrl+L");
    EXPECT_EQ(keys("mnuEditSelectAll"), "Ctrl+A Ctrl+E");

    // Separators open and close the option groups.
    EXPECT_EQ(actionLayout(entry().menu("mnuGPT")->actions()),
              QStringLiteral("- mnuAugite mnuPigeonite - mnuNone mnuNone1 - mnuCorFac -"));
    EXPECT_EQ(actionLayout(entry().menu("mnuEdit")->actions()),
              QStringLiteral("mnuEditUndo mnuEditRedo - mnuClear mnuDelete mnuEditInsertRow - "
                             "mnuEditCut mnuEditCopy mnuEditPaste mnuEditDelete mnuEditSelectAll"));
}

// The 22 numbered places, with Import Table beside Open.
TEST_F(EntryScreenTest, ToolbarHasTwentyTwoNumberedPlacesWithNamedButtonsAndImportTable) {
    expectToolbar(entry(),
                  QStringLiteral("tbNew tbOpen tbImportTable tbSave tbClose tbExit - tbCut "
                                 "tbCopy tbPaste tbDelete tbSelectAll - tbCalculate - tbLoadXls "
                                 "tbLoadXlsx tbEditXls tbEditXlsx - tbAbout tbHelp "
                                 "tbNextScreen"),
                  {{"tbNew", "New"},
                   {"tbOpen", "Open"},
                   {"tbSave", "Save"},
                   {"tbClose", "Close"},
                   {"tbExit", "Exit"},
                   {"tbCut", "Cut"},
                   {"tbCopy", "Copy"},
                   {"tbPaste", "Paste"},
                   {"tbDelete", "Delete"},
                   {"tbSelectAll", "Select All"},
                   {"tbCalculate", "Calculate"},
                   {"tbLoadXls", "Load Excel (.xls)  into Grid"},
                   {"tbLoadXlsx", "Load Excel (.xlsx)  into Grid"},
                   {"tbEditXls", "Edit Excel (.xls) File"},
                   {"tbEditXlsx", "Edit Excel (.xlsx) File"},
                   {"tbAbout", "About"},
                   {"tbHelp", "Help"},
                   {"tbNextScreen", "Display Next Screen"},
                   {"tbImportTable", "Import Table"}});
    EXPECT_EQ(entry().toolButton("tbPlotGraph"), nullptr);  // the results screen's
}

TEST_F(EntryScreenTest, OptionItemsInvertTheirMarks) {
    choose("mnuwith4");
    choose("mnuwithout4");
    EXPECT_TRUE(entry().optionMarks().isMarked(Option::fourCations));
    EXPECT_TRUE(entry().optionMarks().isMarked(Option::withoutFourCations));
    choose("mnuwith4");
    EXPECT_FALSE(entry().optionMarks().isMarked(Option::fourCations));
    EXPECT_TRUE(item("mnuwithout4")->isChecked());
}

TEST_F(EntryScreenTest, TypingFillsCellsBackspaceRemovesAndEnterMovesAlongTheRow) {
    choose("mnuNewFile");
    ASSERT_TRUE(entry().isDataEntryLayout());
    EXPECT_EQ(table().row(), 1);
    EXPECT_EQ(table().col(), 1);

    type(QStringLiteral("Di 1"));
    key(Qt::Key_Tab);
    type(QStringLiteral("51.23"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    type(QStringLiteral("Ä"));  // one character of two UTF-8 bytes
    key(Qt::Key_Backspace);
    type(QStringLiteral("0.7"));
    EXPECT_EQ(cell(1, 1), "Di 1");
    EXPECT_EQ(cell(1, 2), "51.2");
    EXPECT_EQ(cell(1, 3), "0.7");

    // Control characters other than Enter, Tab and Backspace change nothing.
    QTest::keyClick(&grid(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(cell(1, 3), "0.7");
    // Backspace on an empty cell does nothing.
    key(Qt::Key_Right);
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(1, 4), "");

    // Enter in the last column goes to the first data column of the next row; after the
    // last row it goes to row 1.
    table().setCurrent(1, 42);
    key(Qt::Key_Enter);
    EXPECT_EQ(table().row(), 2);
    EXPECT_EQ(table().col(), 1);
    table().setCurrent(1000, 42);
    key(Qt::Key_Return);
    EXPECT_EQ(table().row(), 1);
    EXPECT_EQ(table().col(), 1);
    // The row numbers are not typed into.
    table().setCurrent(1, 0);
    type(QStringLiteral("x"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_TRUE(entry().hasUnsavedChanges());
}

TEST_F(EntryScreenTest, TypingChangesNoHeadingAndNoRowNumber) {
    // Before any press the current cell is the last heading.
    choose("mnuNewFile");
    table().setCurrent(0, 42);
    type(QStringLiteral("!"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(cell(0, 42), "Li2O  [o]");
    // A press on a heading or a row number makes it current, and typing leaves it.
    QApplication::processEvents();
    QHeaderView* headings = grid().horizontalHeader();
    const QPoint onSiO2(headings->sectionViewportPosition(1) + headings->sectionSize(1) / 2,
                        headings->height() / 2);
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, Qt::NoModifier, onSiO2);
    EXPECT_EQ(table().row(), 0);
    EXPECT_EQ(table().col(), 2);
    type(QStringLiteral("x"));
    EXPECT_EQ(cell(0, 2), "SiO2    [c]");
    QHeaderView* numbers = grid().verticalHeader();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(2) + 3));
    EXPECT_EQ(table().row(), 3);
    EXPECT_EQ(table().col(), 0);
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(3, 0), "3");
    // Nor does the cell editor open there.
    key(Qt::Key_F2);
    EXPECT_FALSE(grid().isEditing());
    EXPECT_FALSE(entry().hasUnsavedChanges());
}

TEST_F(EntryScreenTest, DeleteClearsTheSelectionAndNoControlCharacterIsTyped) {
    choose("mnuNewFile");
    table().setText(1, 1, "51.5");
    table().setText(1, 2, "0.7");
    table().setCurrent(1, 1);
    table().setSelectionCorner(1, 2);
    key(Qt::Key_Delete);
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(1, 2), "");
    // DEL, escape and the like never enter a cell, whatever text the key carries.
    table().setCurrent(2, 1);
    for (const QString& text :
         {QStringLiteral("\x7F"), QStringLiteral("\x1B"), QStringLiteral("\u0085")})
        QTest::sendKeyEvent(QTest::Click, &grid(), Qt::Key_unknown, text, Qt::NoModifier);
    EXPECT_EQ(cell(2, 1), "");
    // Alt with a letter is left to the menus.
    QTest::keyClick(&grid(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(&grid(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(cell(2, 1), "");
}

TEST_F(EntryScreenTest, ArrowsMoveAndShiftArrowsExtendTheSelection) {
    choose("mnuNewFile");
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    EXPECT_EQ(table().row(), 2);
    EXPECT_EQ(table().col(), 2);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    const CellRange s = table().selection();
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(s.left, 2);
    EXPECT_EQ(s.bottom, 3);
    EXPECT_EQ(s.right, 3);
    // The keyboard stays off the fixed heading row and number column.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(table().row(), 1);
    EXPECT_EQ(table().col(), 1);
}

TEST_F(EntryScreenTest, MousePressMakesTheCellCurrentAndRightPressOpensTheEditMenu) {
    choose("mnuNewFile");
    table().setText(3, 2, "50.1");
    grid().refresh();
    QApplication::processEvents();
    const QRect cellRect = grid().visualRect(grid().gridModel().index(2, 1));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
    EXPECT_EQ(table().row(), 3);
    EXPECT_EQ(table().col(), 2);
    EXPECT_EQ(entry().lastPressedCellText(), "50.1");
    EXPECT_EQ(cell(3, 2), "50.1");  // the click changes no cell

    QMenu* edit = entry().menu("mnuEdit");
    QTest::mousePress(grid().viewport(), Qt::RightButton, Qt::NoModifier, cellRect.center());
    EXPECT_TRUE(edit->isVisible());
    edit->hide();
}

TEST_F(EntryScreenTest, DraggingExtendsTheSelectionFromThePressedCell) {
    choose("mnuNewFile");
    QApplication::processEvents();
    const QRect from = grid().visualRect(grid().gridModel().index(1, 1));  // cell (2, 2)
    const QRect to = grid().visualRect(grid().gridModel().index(3, 4));    // cell (4, 5)
    QTest::mousePress(grid().viewport(), Qt::LeftButton, Qt::NoModifier, from.center());
    QTest::mouseMove(grid().viewport(), to.center());
    QTest::mouseRelease(grid().viewport(), Qt::LeftButton, Qt::NoModifier, to.center());
    EXPECT_EQ(table().row(), 2);
    EXPECT_EQ(table().col(), 2);
    EXPECT_EQ(table().rowSel(), 4);
    EXPECT_EQ(table().colSel(), 5);
    // A shift press moves the second corner only.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, from.center());
    EXPECT_EQ(table().rowSel(), 2);
    EXPECT_EQ(table().row(), 2);
}

TEST_F(EntryScreenTest, PressesOnTheBackgroundOpenTheOptionMenus) {
    QMenu* normalization = entry().menu("mnuNormalization");
    QMenu* ferric = entry().menu("mnuFe3est");
    QTest::mousePress(&entry(), Qt::RightButton, Qt::NoModifier, QPoint(300, 400));
    EXPECT_TRUE(normalization->isVisible());
    normalization->hide();
    QTest::mousePress(&entry(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 400));
    EXPECT_TRUE(ferric->isVisible());
    ferric->hide();
}

TEST_F(EntryScreenTest, OpeningTheHelpMenuOpensTheGuide) {
    QMenu* help = entry().menu("mnuHelp");
    help->popup(QPoint(10, 10));
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_TRUE(opener.opened.empty());  // shown inside the program
    help->hide();
    helpWindow()->close();
}

TEST_F(EntryScreenTest, CopyAndPasteMoveBlocksThroughTheClipboard) {
    choose("mnuNewFile");
    table().setText(1, 1, "A");
    table().setText(1, 2, "B");
    table().setText(2, 1, "C");
    table().setText(2, 2, "D");
    table().setCurrent(2, 2);
    table().setSelectionCorner(1, 1);  // the corner above and to the left
    choose("mnuEditCopy");
    EXPECT_EQ(clipboard.content, "A\tB\rC\tD");

    // One cell: only its text, no TAB or CR.
    table().setCurrent(2, 1);
    pressToolButton("tbCopy");
    EXPECT_EQ(clipboard.content, "C");

    // A three-line, two-field block fills a 3 x 2 selection, CR LF and LF ending lines.
    clipboard.content = "1\t2\r\n3\t4\n5\t6";
    table().setCurrent(5, 3);
    table().setSelectionCorner(7, 4);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(5, 3), "1");
    EXPECT_EQ(cell(6, 3), "3");
    EXPECT_EQ(cell(7, 4), "6");
    // Into a single cell the whole block goes, and becomes the selection.
    table().setCurrent(10, 10);
    pressToolButton("tbPaste");
    EXPECT_EQ(cell(10, 10), "1");
    EXPECT_EQ(cell(10, 11), "2");
    EXPECT_EQ(cell(12, 11), "6");
    EXPECT_EQ(table().rowSel(), 12);
    EXPECT_EQ(table().colSel(), 11);
    EXPECT_TRUE(messages.shown.empty());
    // At the table's edge what does not fit is counted.
    table().setCurrent(999, 42);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(999, 42), "1");
    EXPECT_EQ(cell(1000, 42), "3");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("4 of the 6 cells on the clipboard fell outside the table's data "
                             "cells and were not pasted."));
    // An empty clipboard changes nothing.
    clipboard.content.clear();
    table().setCurrent(10, 10);
    choose("mnuEditPaste");
    EXPECT_EQ(cell(10, 10), "1");
}

TEST_F(EntryScreenTest, CutAndDeleteEmptyTheSelectionWhicheverCornerIsCurrent) {
    choose("mnuNewFile");
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) table().setText(r, c, std::to_string(r * 10 + c));
    table().setCurrent(3, 3);
    table().setSelectionCorner(2, 2);
    choose("mnuEditDelete");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_EQ(cell(3, 3), "");
    EXPECT_EQ(cell(1, 1), "11");
    EXPECT_EQ(cell(2, 1), "21");

    table().setCurrent(1, 1);
    table().setSelectionCorner(1, 2);
    pressToolButton("tbCut");
    EXPECT_EQ(clipboard.content, "11\t12");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(1, 2), "");
    EXPECT_EQ(cell(1, 3), "13");
}

TEST_F(EntryScreenTest, SelectAllThenCopyGivesTheDataBlockWithoutHeadings) {
    choose("mnuNewFile");
    table().setText(1, 1, "Di");
    table().setText(1000, 42, "end");
    choose("mnuEditSelectAll");
    EXPECT_EQ(table().row(), 1);
    EXPECT_EQ(table().col(), 1);
    EXPECT_EQ(table().topRow(), 1);
    choose("mnuEditCopy");
    const std::string& block = clipboard.content;
    EXPECT_EQ(std::count(block.begin(), block.end(), '\r'), 999);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\t'), 1000 * 41);
    EXPECT_EQ(block.rfind("Di\t", 0), 0u);
    EXPECT_TRUE(block.ends_with("\tend"));
    EXPECT_EQ(block.find("Row No"), std::string::npos);
}

// Inserted and removed rows leave the rows numbered, and a full table keeps its 1000 rows.
TEST_F(EntryScreenTest, InsertAndRemoveRowKeepTheRowsNumbered) {
    choose("mnuNewFile");
    table().setText(5, 1, "fifth");
    table().setCurrent(5, 1);
    choose("mnuEditInsertRow");
    EXPECT_EQ(table().rows(), 1001);  // the empty last row gave its place
    EXPECT_EQ(cell(5, 0), "5");
    EXPECT_EQ(cell(5, 1), "");
    EXPECT_EQ(cell(6, 0), "6");
    EXPECT_EQ(cell(6, 1), "fifth");

    choose("mnuDelete");
    EXPECT_EQ(table().rows(), 1000);
    EXPECT_EQ(cell(5, 1), "fifth");
    EXPECT_EQ(cell(999, 0), "999");

    // The heading row is never removed, and nothing happens on it.
    table().setCurrent(0, 3);
    choose("mnuDelete");
    choose("mnuEditInsertRow");
    EXPECT_EQ(table().rows(), 1000);
    EXPECT_EQ(cell(0, 3), "TiO2    [c]");
    EXPECT_TRUE(messages.shown.empty());

    // A table of the heading row and one data row keeps its row.
    table().setRows(2);
    table().setCurrent(1, 1);
    choose("mnuDelete");
    EXPECT_EQ(table().rows(), 2);
}

TEST_F(EntryScreenTest, ClipboardFailuresAreReportedNotFatal) {
    choose("mnuNewFile");
    clipboard.unavailable = true;
    pressToolButton("tbCopy");  // toolbar Copy
    choose("mnuEditPaste");
    choose("mnuEditCut");
    ASSERT_EQ(messages.shown.size(), 3u);
    for (const auto& shown : messages.shown)
        EXPECT_EQ(shown.text, QStringLiteral("Can't open clipboard"));
    EXPECT_EQ(entry().lastErrorNumber(), 521);
}

TEST_F(EntryScreenTest, ShortcutsReachTheCommandsWhileTheScreenIsActive) {
    if (!activate(entry())) GTEST_SKIP() << "the platform does not activate windows";
    QTest::keyClick(&entry(), Qt::Key_N, Qt::ControlModifier);  // New File
    ASSERT_TRUE(entry().isDataEntryLayout());
    type(QStringLiteral("Aug"));
    key(Qt::Key_Down);  // the selection New File made shrinks to one cell
    key(Qt::Key_Up);
    QTest::keyClick(&entry(), Qt::Key_Y, Qt::ControlModifier);  // Copy
    EXPECT_EQ(clipboard.content, "Aug");
    QTest::keyClick(&entry(), Qt::Key_L, Qt::ControlModifier);  // Delete
    EXPECT_EQ(cell(1, 1), "");
    QTest::keyClick(&entry(), Qt::Key_P, Qt::ControlModifier);  // Paste
    EXPECT_EQ(cell(1, 1), "Aug");
    QTest::keyClick(&entry(), Qt::Key_W, Qt::ControlModifier);  // Close
    EXPECT_FALSE(entry().isDataEntryLayout());
    EXPECT_EQ(entry().screenTitle(), QStringLiteral("Start-up Screen"));
    EXPECT_EQ(cell(1, 1), "Aug");  // Close keeps the table
}

TEST_F(EntryScreenTest, SystemClipboardCarriesTheBlock) {
    QtClipboard system;
    CellGrid g(3, 3);
    g.setText(1, 1, "51.2");
    g.setText(1, 2, "Mg# ±");
    g.setCurrent(1, 1);
    g.setSelectionCorner(1, 2);
    system.setText(g.selectionBlockText());
    EXPECT_EQ(system.text(), "51.2\tMg# ±");
    system.clear();
    EXPECT_EQ(system.text(), "");
}

TEST_F(EntryScreenTest, AboutHelpAndNextScreen) {
    pressToolButton("tbNextScreen");
    ASSERT_NE(program->resultsScreen(), nullptr);
    EXPECT_TRUE(program->resultsScreen()->isVisible());
    EXPECT_EQ(program->resultsScreen()->grid().rows(), 2);

    // Help shows the guide in the program's own window, once however often it is asked.
    choose("mnuHelpContents");
    pressToolButton("tbHelp");
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(opener.opened.empty());
    helpWindow()->close();
}

// Every edit of the table is one step that Undo takes back and Redo makes again, with the
// selection it started from; shortcuts Ctrl+Z and Ctrl+Shift+Z.
TEST_F(EntryScreenTest, UndoAndRedoCoverEveryEdit) {
    struct Case {
        const char* name;
        void (*edit)(EntryScreenTest&);
    };
    const Case cases[] = {
        {"typing a run of keys", [](EntryScreenTest& t) { t.type(QStringLiteral("9\b8")); }},
        {"the cell editor",
         [](EntryScreenTest& t) {
             t.key(Qt::Key_F2);
             t.grid().cellEditor()->setText(QStringLiteral("52.01"));
             QTest::keyClick(t.grid().cellEditor(), Qt::Key_Enter);
         }},
        {"paste",
         [](EntryScreenTest& t) {
             t.clipboard.content = "1\t2\n3\t4\n";
             t.choose("mnuEditPaste");
         }},
        {"cut",
         [](EntryScreenTest& t) {
             t.table().setSelectionCorner(2, 3);
             t.pressToolButton("tbCut");
         }},
        {"delete",
         [](EntryScreenTest& t) {
             t.table().setSelectionCorner(3, 2);
             t.choose("mnuEditDelete");
         }},
        {"clear all",
         [](EntryScreenTest& t) {
             t.messages.saveAnswers = {SaveChoice::Discard};
             t.choose("mnuClear");
         }},
        {"insert row", [](EntryScreenTest& t) { t.choose("mnuEditInsertRow"); }},
        {"remove row", [](EntryScreenTest& t) { t.choose("mnuDelete"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.saveAnswers = {SaveChoice::Discard};
        choose("mnuNewFile");
        table().setText(1, 1, "Di");
        table().setText(1, 2, "51.5");
        table().setText(2, 2, "50.9");
        table().setCurrent(1, 2);
        entry().history().clear();
        const CellGrid before = table();
        c.edit(*this);
        const CellGrid after = table();
        ASSERT_TRUE(item("mnuEditUndo")->isEnabled());
        EXPECT_FALSE(item("mnuEditRedo")->isEnabled());

        choose("mnuEditUndo");
        ASSERT_EQ(table().rows(), before.rows());
        for (int r = 0; r < before.rows(); ++r)
            for (int col = 0; col < before.cols(); ++col)
                ASSERT_EQ(cell(r, col), before.text(r, col)) << r << "," << col;
        EXPECT_EQ(table().row(), 1);
        EXPECT_EQ(table().col(), 2);
        EXPECT_FALSE(item("mnuEditUndo")->isEnabled());

        choose("mnuEditRedo");
        ASSERT_EQ(table().rows(), after.rows());
        for (int r = 0; r < after.rows(); ++r)
            for (int col = 0; col < after.cols(); ++col)
                ASSERT_EQ(cell(r, col), after.text(r, col)) << r << "," << col;
    }
}

TEST_F(EntryScreenTest, UndoIsOfferedWithTheTableOnlyAndNotAcrossALoadedFile) {
    EXPECT_FALSE(item("mnuEditUndo")->isEnabled());
    choose("mnuNewFile");
    type(QStringLiteral("Di"));
    EXPECT_TRUE(item("mnuEditUndo")->isEnabled());
    choose("mnuClose");
    EXPECT_FALSE(item("mnuEditUndo")->isEnabled());
    // A file loaded into the table starts a new history: nothing of the old table can be
    // undone into it.
    messages.saveAnswers = {SaveChoice::Discard};
    dialog.answers = {QString::fromStdString(exampleFile().string())};
    choose("mnuOpenFile");
    EXPECT_FALSE(item("mnuEditUndo")->isEnabled());
}

TEST_F(EntryScreenTest, ShortcutsForUndoRedoAndPasteWhileTheScreenIsActive) {
    if (!activate(entry())) GTEST_SKIP() << "the platform does not activate windows";
    choose("mnuNewFile");
    type(QStringLiteral("Aug"));
    QTest::keyClick(&entry(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(1, 1), "");
    QTest::keyClick(&entry(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(1, 1), "Aug");
    clipboard.content = "Pig";
    table().setCurrent(2, 1);
    QTest::keyClick(&entry(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(2, 1), "Pig");
    // Ctrl+C copies and Ctrl+W closes the table.
    QTest::keyClick(&entry(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.content, "Pig");
    EXPECT_TRUE(entry().isDataEntryLayout());
    QTest::keyClick(&entry(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(entry().isDataEntryLayout());
}

// A value is corrected in the cell editor; plain typing replaces it.
TEST_F(EntryScreenTest, TheCellEditorCorrectsAValue) {
    choose("mnuNewFile");
    table().setText(1, 2, "51.5");
    table().setCurrent(1, 2);
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(1, 2), "9");  // replaced, as in a spreadsheet
    type(QStringLiteral("1.59"));
    EXPECT_EQ(cell(1, 2), "91.59");  // the keys after the first go on with it
    key(Qt::Key_F2);
    ASSERT_TRUE(grid().isEditing());
    QLineEdit* editor = grid().cellEditor();
    EXPECT_EQ(editor->text(), QStringLiteral("91.59"));
    // The editor lies over its cell.
    EXPECT_TRUE(grid().cellRect(1, 2).contains(editor->geometry().center()));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(1, 2), "1.5");
    EXPECT_EQ(table().col(), 3);  // Enter moves on as it does while typing
    EXPECT_TRUE(entry().hasUnsavedChanges());

    key(Qt::Key_F2);
    QTest::keyClicks(grid().cellEditor(), QStringLiteral("wrong"));
    QTest::keyClick(grid().cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(cell(1, 3), "");
    choose("mnuEditUndo");
    EXPECT_EQ(cell(1, 2), "91.59");
}

// After New File, Open File and Save As the whole data range is selected; the first keys
// still show the cell they go to, not the far corner of the selection.
TEST_F(EntryScreenTest, TypingAfterNewOpenOrSaveAsKeepsTheTypedCellInView) {
    for (const char* command : {"mnuNewFile", "mnuOpenFile", "mnuSaveAs"}) {
        SCOPED_TRACE(command);
        messages.saveAnswers = {SaveChoice::Discard};
        dialog.answers = {QString::fromStdString(std::string(command) == "mnuSaveAs"
                                                     ? (folder / "saved.pyx").string()
                                                     : exampleFile().string())};
        choose(command);
        QApplication::processEvents();
        type(QStringLiteral("x"));
        QApplication::processEvents();
        EXPECT_EQ(table().row(), 1);
        EXPECT_EQ(grid().verticalScrollBar()->value(), 0);
        const QRect typed = grid().visualRect(grid().gridModel().index(0, 0));
        EXPECT_TRUE(grid().viewport()->rect().intersects(typed));
    }
}

}  // namespace
}  // namespace kalvoren::testing

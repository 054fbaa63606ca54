// Undo and redo of table edits: what one step is, that a step comes back exactly (shape
// included), and that a change made behind the history's back makes it forget.

#include "platform/grid/GridHistory.h"

#include <gtest/gtest.h>

#include <string>

#include "MemoryClipboard.h"
#include "platform/grid/EntryGridEditing.h"
#include "platform/grid/GridClipboard.h"
#include "platform/grid/GridTyping.h"

namespace kalvoren {
namespace {

using test::MemoryClipboard;

// A small entry-like table: headings in row 0, numbers in column 0.
CellGrid smallTable() {
    CellGrid t(6, 4);
    for (int c = 1; c < 4; ++c) t.setText(0, c, "H" + std::to_string(c));
    for (int r = 1; r < 6; ++r) t.setText(r, 0, std::to_string(r));
    t.setText(1, 1, "Di");
    t.setText(1, 2, "51.5");
    t.setText(2, 1, "Hd");
    t.setCentred(0, 1, true);
    return t;
}

void expectSameTable(const CellGrid& a, const CellGrid& b) {
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.cols(), b.cols());
    for (int r = 0; r < a.rows(); ++r)
        for (int c = 0; c < a.cols(); ++c) {
            EXPECT_EQ(a.text(r, c), b.text(r, c)) << r << "," << c;
            EXPECT_EQ(a.isCentred(r, c), b.isCentred(r, c)) << r << "," << c;
        }
}

void typeKeys(GridHistory& history, CellGrid& t, std::u32string keys) {
    for (char32_t k : keys)
        history.record([&] { return entryGridKeyPress(t, k); },
                       GridHistory::Joining::TypingInOneCell);
}

TEST(GridHistory, ARunOfKeysInOneCellIsOneStep) {
    CellGrid t = smallTable();
    GridHistory history(t);
    t.setCurrent(1, 2);
    history.clear();  // the table as it stands is where history starts

    // "51.5" corrected by typing: the 9 is appended, Backspace takes it, 8 goes on.
    typeKeys(history, t, U"9\b8");
    EXPECT_EQ(t.text(1, 2), "51.58");
    EXPECT_EQ(history.undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(t.text(1, 2), "51.5");
    EXPECT_FALSE(history.canUndo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(t.text(1, 2), "51.58");

    // Enter moves on: the next keys are a step of their own, and so are keys typed after
    // coming back to the same cell.
    typeKeys(history, t, U"\r1");
    t.setCurrent(1, 2);
    typeKeys(history, t, U"0");
    EXPECT_EQ(t.text(1, 3), "1");
    EXPECT_EQ(t.text(1, 2), "51.580");
    EXPECT_EQ(history.undoSteps(), 3u);
    history.undo();
    EXPECT_EQ(t.text(1, 2), "51.58");
    EXPECT_EQ(t.text(1, 3), "1");
}

TEST(GridHistory, EveryEditComesBackExactlyWithItsSelection) {
    MemoryClipboard clipboard;
    struct Case {
        const char* name;
        void (*edit)(CellGrid&, MemoryClipboard&);
    };
    const Case cases[] = {
        {"insert row",
         [](CellGrid& t, MemoryClipboard&) {
             t.setCurrent(2, 1);
             insertRowAtCurrent(t, 100);
         }},
        {"remove row",
         [](CellGrid& t, MemoryClipboard&) {
             t.setCurrent(1, 2);
             removeCurrentRow(t);
         }},
        {"paste a block into one cell",
         [](CellGrid& t, MemoryClipboard& c) {
             c.content = "a\tb\r\nc\td\r\n";
             t.setCurrent(4, 2);
             pasteIntoSelection(t, c, entryDataCells(t));
         }},
        {"cut",
         [](CellGrid& t, MemoryClipboard& c) {
             t.setCurrent(1, 1);
             t.setSelectionCorner(2, 2);
             cutSelection(t, c, entryDataCells(t));
         }},
        {"clear all and back to the standard shape",
         [](CellGrid& t, MemoryClipboard&) {
             t.clear();
             t.setCols(3);
             t.setRows(4);
             t.setText(0, 1, "new heading");
             t.setCentred(0, 2, true);
         }},
        {"a wider and longer table",
         [](CellGrid& t, MemoryClipboard&) {
             t.setCols(6);
             t.setRows(9);
             t.setText(8, 5, "far");
         }},
    };
    for (const Case& c : cases) {
        CellGrid t = smallTable();
        t.setCurrent(3, 3);
        t.setSelectionCorner(4, 3);
        GridHistory history(t);
        const CellGrid before = t;
        history.record([&] { c.edit(t, clipboard); });
        const CellGrid after = t;
        ASSERT_TRUE(history.canUndo()) << c.name;

        ASSERT_TRUE(history.undo()) << c.name;
        SCOPED_TRACE(c.name);
        expectSameTable(t, before);
        EXPECT_EQ(t.row(), 3);
        EXPECT_EQ(t.rowSel(), 4);
        ASSERT_TRUE(history.redo());
        expectSameTable(t, after);
        EXPECT_EQ(t.row(), after.row());
        EXPECT_EQ(t.colSel(), after.colSel());
    }
}

TEST(GridHistory, StepsUndoInReverseOrderAndANewEditDropsTheRedos) {
    CellGrid t = smallTable();
    GridHistory history(t);
    t.setCurrent(3, 1);
    history.record([&] { insertRowAtCurrent(t, 100); });
    history.record([&] { t.setText(3, 1, "new row"); });
    t.setCurrent(1, 1);
    history.record([&] { removeCurrentRow(t); });
    EXPECT_EQ(t.text(2, 1), "new row");
    EXPECT_EQ(t.rows(), 6);

    history.undo();
    history.undo();
    EXPECT_EQ(t.text(1, 1), "Di");
    EXPECT_EQ(t.text(3, 1), "");
    EXPECT_EQ(history.redoSteps(), 2u);
    history.record([&] { t.setText(5, 3, "x"); });
    EXPECT_FALSE(history.canRedo());
    history.undo();
    history.undo();
    expectSameTable(t, smallTable());
    EXPECT_FALSE(history.canUndo());
}

TEST(GridHistory, AChangeOutsideAStepMakesItForget) {
    CellGrid t = smallTable();
    GridHistory history(t);
    t.setCurrent(2, 1);
    history.record([&] { insertRowAtCurrent(t, 100); });
    // A file loaded into the table: taking back the insert would remove a loaded row.
    t.setText(2, 1, "loaded");
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(t.text(2, 1), "loaded");
    history.record([&] { t.setText(1, 1, "typed"); });
    EXPECT_EQ(history.undoSteps(), 1u);
    history.undo();
    EXPECT_EQ(t.text(1, 1), "Di");
    EXPECT_EQ(t.text(2, 1), "loaded");
}

TEST(GridHistory, StepsThatChangeNothingAreNotKeptAndTheOldestGoFirst) {
    CellGrid t(3, 3);
    GridHistory history(t);
    t.setCurrent(1, 1);
    history.record([&] { t.setText(1, 1, ""); });
    history.record([&] { entryGridKeyPress(t, kKeyBackspace); });
    EXPECT_EQ(history.undoSteps(), 0u);

    for (std::size_t i = 0; i < GridHistory::kMaxSteps + 5; ++i)
        history.record([&] { t.setText(1, 1, std::to_string(i)); });
    EXPECT_EQ(history.undoSteps(), GridHistory::kMaxSteps);
    while (history.undo()) {
    }
    EXPECT_EQ(t.text(1, 1), "4");  // the first five steps were let go
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

// The mark of a state comes back with the text it stood for, whichever way undo and redo
// take; a change made behind the history's back, or a joined key, never matches an old mark.
TEST(GridHistory, TheMarkOfATableComesBackWithItsText) {
    CellGrid t = smallTable();
    GridHistory history(t);
    t.setCurrent(1, 2);
    const std::uint64_t saved = history.state();
    EXPECT_TRUE(history.isAt(saved));
    history.record([&] { t.setText(1, 2, "52.0"); });
    EXPECT_FALSE(history.isAt(saved));
    history.undo();
    EXPECT_TRUE(history.isAt(saved));
    history.redo();
    const std::uint64_t edited = history.state();
    EXPECT_NE(edited, saved);
    history.undo();
    history.redo();
    EXPECT_TRUE(history.isAt(edited));

    // Keys joined to a typing step make another text, so another mark.
    TypingRun run;
    history.record([&] { return entryGridKeyPress(t, U'1', &run); },
                   GridHistory::Joining::TypingInOneCell);
    const std::uint64_t oneKey = history.state();
    history.record([&] { return entryGridKeyPress(t, U'2', &run); },
                   GridHistory::Joining::TypingInOneCell);
    EXPECT_EQ(t.text(1, 2), "12");
    EXPECT_EQ(history.undoSteps(), 2u);  // the edit and the run of keys
    EXPECT_FALSE(history.isAt(oneKey));

    t.setText(2, 2, "behind its back");
    EXPECT_FALSE(history.isAt(history.state()));
}

}  // namespace
}  // namespace kalvoren

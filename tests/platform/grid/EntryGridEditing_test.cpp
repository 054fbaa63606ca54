// The entry grid's typing and row rules: a run of keys replaces the cell it starts in, Enter
// and Tab move one cell over the closed columns and wrap to the next row's first data
// column, and an inserted row never pushes a row out of a full table.

#include "platform/grid/EntryGridEditing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kalvoren {
namespace {

// Headings in row 0, numbers in column 0, columns 1..6 with column 4 closed (a spacer).
constexpr std::array<int, 1> kClosed = {4};

CellGrid table(int dataRows = 4) {
    CellGrid t(dataRows + 1, 7);
    for (int c = 1; c < 7; ++c) t.setText(0, c, "H" + std::to_string(c));
    numberRows(t);
    return t;
}

void typeKeys(CellGrid& t, TypingRun& run, std::u32string keys) {
    for (char32_t k : keys) entryGridKeyPress(t, k, &run, kClosed);
}

TEST(EntryGridTyping, TheFirstKeyReplacesAndTheNextOnesGoOn) {
    CellGrid t = table();
    TypingRun run;
    t.setText(1, 5, "5");
    t.setCurrent(1, 5);
    typeKeys(t, run, U"10");
    EXPECT_EQ(t.text(1, 5), "10");  // not "510"

    // Backspace inside the run takes the last character; starting a run, it empties.
    typeKeys(t, run, U"\b7");
    EXPECT_EQ(t.text(1, 5), "17");
    t.setCurrent(1, 5);  // arriving again starts a new run
    typeKeys(t, run, U"\b");
    EXPECT_EQ(t.text(1, 5), "");

    // A change made between two keys (a paste, an undo) ends the run as well.
    typeKeys(t, run, U"8");
    t.setText(1, 5, "51.2");
    typeKeys(t, run, U"9");
    EXPECT_EQ(t.text(1, 5), "9");
}

TEST(EntryGridTyping, EnterAndTabMoveOneCellOverClosedColumnsAndWrapToTheFirstDataColumn) {
    CellGrid t = table();
    TypingRun run;
    struct Case {
        int row, col;
        char32_t key;
        int toRow, toCol;
    };
    const Case cases[] = {
        {1, 1, kKeyTab, 1, 2},    // one cell
        {1, 3, kKeyEnter, 1, 5},  // over the closed column
        {2, 6, kKeyTab, 3, 1},    // from the last column to the next row's first data column
        {4, 6, kKeyEnter, 1, 1},  // after the last row, row 1
        {0, 2, kKeyTab, 0, 3},    // along the headings
    };
    for (const Case& c : cases) {
        t.setCurrent(c.row, c.col);
        EXPECT_FALSE(entryGridKeyPress(t, c.key, &run, kClosed));
        EXPECT_EQ(t.row(), c.toRow) << c.row << "," << c.col;
        EXPECT_EQ(t.col(), c.toCol) << c.row << "," << c.col;
    }
    // The typing after a move starts afresh in the new cell.
    t.setText(1, 2, "old");
    t.setCurrent(1, 1);
    typeKeys(t, run, U"Di\t5");
    EXPECT_EQ(t.text(1, 1), "Di");
    EXPECT_EQ(t.text(1, 2), "5");
}

TEST(EntryGridTyping, HeadingsNumbersAndClosedColumnsTakeNoKey) {
    CellGrid t = table();
    TypingRun run;
    for (auto [row, col] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{2, 4}}) {
        t.setCurrent(row, col);
        const std::string before = t.currentText();
        EXPECT_FALSE(takesValue(t, row, col, kClosed));
        EXPECT_FALSE(entryGridKeyPress(t, U'x', &run, kClosed));
        EXPECT_FALSE(entryGridKeyPress(t, kKeyBackspace, &run, kClosed));
        EXPECT_EQ(t.currentText(), before);
    }
    EXPECT_TRUE(takesValue(t, 2, 5, kClosed));
}

TEST(EntryGridRows, InsertedRowsAreNumberedAndAFullTableLosesNoRow) {
    CellGrid t = table(4);
    t.setText(2, 1, "second");
    t.setCurrent(2, 3);
    // Room left (4 rows of at most 6): the table grows, the rows are numbered again.
    ASSERT_TRUE(insertRowAtCurrent(t, 6));
    EXPECT_EQ(t.rows(), 6);
    EXPECT_EQ(t.text(2, 1), "");
    EXPECT_EQ(t.text(3, 1), "second");
    for (int r = 1; r < t.rows(); ++r) EXPECT_EQ(t.text(r, 0), std::to_string(r));
    EXPECT_EQ(t.row(), 2);
    EXPECT_EQ(t.col(), 3);

    // Full (5 of at most 5), its last row empty: that row gives its place.
    ASSERT_TRUE(insertRowAtCurrent(t, 5));
    EXPECT_EQ(t.rows(), 6);
    EXPECT_EQ(t.text(4, 1), "second");
    EXPECT_EQ(t.text(5, 0), "5");

    // Full and its last row holds an analysis: refused, nothing changes.
    t.setText(5, 6, "last analysis");
    const CellGrid before = t;
    EXPECT_FALSE(insertRowAtCurrent(t, 5));
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.cols(); ++c) EXPECT_EQ(t.text(r, c), before.text(r, c));

    // Removing a row numbers them again too.
    t.setCurrent(1, 1);
    removeCurrentRow(t);
    EXPECT_EQ(t.rows(), 5);
    for (int r = 1; r < t.rows(); ++r) EXPECT_EQ(t.text(r, 0), std::to_string(r));
}

}  // namespace
}  // namespace kalvoren

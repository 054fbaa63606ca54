// Pasting and emptying blocks: a block pasted into one cell arrives whole as far as the
// table reaches, what falls outside is counted, and the entry table's headings and row
// numbers are out of the commands' reach.

#include "platform/grid/GridClipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "MemoryClipboard.h"
#include "platform/grid/EntryGridEditing.h"
#include "platform/grid/GridTyping.h"

namespace kalvoren {
namespace {

using test::MemoryClipboard;

// A 6 x 5 table: headings in row 0, numbers in column 0, "." in every data cell.
CellGrid table() {
    CellGrid t(6, 5);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
            t.setText(r, c, r == 0 ? "H" + std::to_string(c) : c == 0 ? std::to_string(r) : ".");
    return t;
}

// The rows of the table joined by "|", cells by ",".
std::string picture(const CellGrid& t) {
    std::string s;
    for (int r = 0; r < t.rows(); ++r) {
        if (r) s += '|';
        for (int c = 0; c < t.cols(); ++c) s += (c ? "," : "") + t.text(r, c);
    }
    return s;
}

TEST(GridPaste, BlocksGoWhereTheyFitAndTheRestIsCounted) {
    struct Case {
        const char* name;
        const char* clipboard;
        CellRange selection;  // current cell = (top, left), corner = (bottom, right)
        const char* expected;
        long long outside;
    };
    // The clipboard block is 3 lines of 4 fields.
    const char* block = "a\tb\tc\td\r\ne\tf\tg\th\r\ni\tj\tk\tl\r\n";
    const Case cases[] = {
        {"one cell takes the whole block",
         block,
         {1, 1, 1, 1},
         "H0,H1,H2,H3,H4|1,a,b,c,d|2,e,f,g,h|3,i,j,k,l|4,.,.,.,.|5,.,.,.,.",
         0},
        {"one cell near the corner takes what the table holds",
         block,
         {4, 3, 4, 3},
         "H0,H1,H2,H3,H4|1,.,.,.,.|2,.,.,.,.|3,.,.,.,.|4,.,.,a,b|5,.,.,e,f",
         8},
        {"a larger selection takes what fits in it",
         block,
         {2, 2, 3, 3},
         "H0,H1,H2,H3,H4|1,.,.,.,.|2,.,a,b,.|3,.,e,f,.|4,.,.,.,.|5,.,.,.,.",
         8},
        {"one cell on a heading takes nothing",
         block,
         {0, 2, 0, 2},
         "H0,H1,H2,H3,H4|1,.,.,.,.|2,.,.,.,.|3,.,.,.,.|4,.,.,.,.|5,.,.,.,.",
         12},
        {"lines end with CR, LF or CR LF; the closing one is no line",
         "x\ny\rz\n",
         {1, 4, 1, 4},
         "H0,H1,H2,H3,H4|1,.,.,.,x|2,.,.,.,y|3,.,.,.,z|4,.,.,.,.|5,.,.,.,.",
         0},
        {"an empty last cell still empties its cell",
         "p\r\n\r\n",
         {1, 1, 1, 1},
         "H0,H1,H2,H3,H4|1,p,.,.,.|2,,.,.,.|3,.,.,.,.|4,.,.,.,.|5,.,.,.,.",
         0},
    };
    for (const Case& c : cases) {
        CellGrid t = table();
        t.setCurrent(c.selection.top, c.selection.left);
        t.setSelectionCorner(c.selection.bottom, c.selection.right);
        MemoryClipboard clipboard;
        clipboard.content = c.clipboard;
        const PasteOutcome outcome = pasteIntoSelection(t, clipboard, entryDataCells(t));
        EXPECT_TRUE(outcome.pasted) << c.name;
        EXPECT_EQ(picture(t), c.expected) << c.name;
        EXPECT_EQ(outcome.cellsOutside, c.outside) << c.name;
    }
}

TEST(GridPaste, OneCellSelectsWhatThePasteFilledAndAnEmptyClipboardChangesNothing) {
    CellGrid t = table();
    MemoryClipboard clipboard;
    clipboard.content = "1\t2\r3\t4";
    t.setCurrent(2, 2);
    const PasteOutcome outcome = pasteIntoSelection(t, clipboard, t.allCells());
    EXPECT_TRUE(outcome.intoOneCell);
    EXPECT_EQ(outcome.cellsInBlock, 4);
    const CellRange s = t.selection();
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(s.left, 2);
    EXPECT_EQ(s.bottom, 3);
    EXPECT_EQ(s.right, 3);

    clipboard.content.clear();
    const std::string before = picture(t);
    EXPECT_FALSE(pasteIntoSelection(t, clipboard, t.allCells()).pasted);
    EXPECT_EQ(picture(t), before);
}

TEST(GridDelete, HeadingsAndRowNumbersOfTheEntryTableStay) {
    CellGrid t = table();
    t.setCurrent(0, 0);
    t.setSelectionCorner(2, 2);
    deleteSelection(t, entryDataCells(t));
    EXPECT_EQ(picture(t), "H0,H1,H2,H3,H4|1,,,.,.|2,,,.,.|3,.,.,.,.|4,.,.,.,.|5,.,.,.,.");
    // The results grid lets every cell go.
    deleteSelection(t, t.allCells());
    EXPECT_EQ(picture(t), ",,,H3,H4|,,,.,.|,,,.,.|3,.,.,.,.|4,.,.,.,.|5,.,.,.,.");
}

TEST(GridTypingRules, NoControlCharacterEntersACellAndHeadingsAreNotTyped) {
    CellGrid t = table();
    t.setCurrent(1, 1);
    for (char32_t code : {char32_t{0x7F}, char32_t{0x1B}, char32_t{0x85}, char32_t{0x9F}})
        EXPECT_FALSE(entryGridKeyPress(t, code)) << static_cast<unsigned>(code);
    EXPECT_TRUE(entryGridKeyPress(t, U'\u00A0'));  // a no-break space is a character
    EXPECT_EQ(t.text(1, 1), ".\xC2\xA0");

    for (auto [row, col] : {std::pair{0, 3}, std::pair{4, 0}}) {
        t.setCurrent(row, col);
        const std::string before = t.currentText();
        EXPECT_FALSE(entryGridKeyPress(t, U'x'));
        EXPECT_FALSE(entryGridKeyPress(t, kKeyBackspace));
        EXPECT_EQ(t.currentText(), before);
    }
}

}  // namespace
}  // namespace kalvoren

#include "platform/grid/BlockText.h"

namespace kalvoren {
namespace {

// The clipboard of other programs gets the platform's line ends, whatever ended the rows.
TEST(BlockTextLineEnds, EveryLineEndBecomesThePlatformsOne) {
    EXPECT_EQ(withLineEnds("a\tb\rc\td", "\n"), "a\tb\nc\td");
    EXPECT_EQ(withLineEnds("a\r\nb\nc\r", "\r\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(withLineEnds("\r\r", "\n"), "\n\n");  // empty rows keep their place
    EXPECT_EQ(withLineEnds("51.2", "\n"), "51.2");
}

}  // namespace
}  // namespace kalvoren

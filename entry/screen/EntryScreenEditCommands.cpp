// The entry screen's Edit commands and the events of its grid. Every change they make is
// one step of the table's undo history.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>

#include "entry/AnalysisTable.h"
#include "entry/PastedBlock.h"
#include "entry/screen/EntryScreen.h"
#include "platform/grid/EntryGridEditing.h"
#include "platform/grid/GridClipboard.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/MessageBox.h"

namespace kalvoren {

void EntryScreen::mnuClear_Click() {
    if (!confirmDiscardChanges()) return;
    history_.record([&] { clearAllCells(table_); });
    // The table is empty now: there is no unsaved work left in it.
    markSaved();
    refreshGrid();
}

void EntryScreen::mnuDelete_Click() {
    history_.record([&] { removeCurrentRow(table_); });
    refreshGrid();
}

void EntryScreen::mnuEditInsertRow_Click() {
    const bool inserted = history_.record([&] { return insertRowAtCurrent(table_, kDataRows); });
    refreshGrid();
    // A full table whose last row holds an analysis would push it out: refused.
    if (!inserted && table_.row() >= 1)
        s_.messages.showMessage(
            this,
            QStringLiteral("The table is full: row %1, its last row, holds an analysis, which "
                           "an inserted row would push out of the table.")
                .arg(table_.rows() - 1),
            QStringLiteral("Remove a row (Edit > Remove Row) or empty the last row first."));
}

void EntryScreen::mnuEditCut_Click() {
    history_.record([&] { cutSelection(table_, s_.clipboard, entryDataCells(table_)); });
    refreshGrid();
}

void EntryScreen::mnuEditCopy_Click() {
    copySelection(table_, s_.clipboard);
}

void EntryScreen::mnuEditPaste_Click() {
    const std::string text = s_.clipboard.text();
    if (text.empty()) return;
    // A block with headings lands in the columns they name, as Import Table reads it.
    if (startsWithHeadings(text)) {
        pasteTableWithHeadings(text);
        return;
    }
    // Sample, oxides, P and T as a spreadsheet lays them out, without the spacers.
    const std::string spread = table_.selection().left == EntryColumn::CpxSample
                                   ? spreadAroundSpacers(text)
                                   : std::string();
    const PasteOutcome pasted = history_.record([&] {
        return pasteBlockIntoSelection(table_, spread.empty() ? text : spread,
                                       entryDataCells(table_), kSpacerColumns);
    });
    refreshGrid();
    MSFlexGrid1->showCurrentCell();
    if (!spread.empty())
        statusBar()->showMessage(
            QStringLiteral("The pasted block has the columns Sample, the oxides, P and T "
                           "without the spacer columns: it was placed around them."),
            10000);
    reportPasteOverflow(s_.messages, this, pasted, QStringLiteral("the table's data cells"));
    if (pasted.cellsRefused > 0)
        s_.messages.showMessage(
            this,
            QStringLiteral("%1 of the pasted values fell into the spacer columns, which take no "
                           "value, and were not pasted.")
                .arg(pasted.cellsRefused),
            QStringLiteral("Paste the block from the Sample column, or paste P and T into the "
                           "columns P(kbar) and T(oC)."));
}

void EntryScreen::pasteTableWithHeadings(const std::string& text) {
    const PastedTable read = readPastedTable(text);
    if (!read.error.empty()) {
        s_.messages.showMessage(
            this,
            QStringLiteral("The pasted block starts with headings, but it cannot be read as a "
                           "table; nothing was pasted."),
            QString::fromStdString(read.error));
        return;
    }
    if (read.rows.empty()) return;
    const int top = std::max(table_.selection().top, 1);
    int placed = 0;
    history_.record([&] {
        for (const auto& row : read.rows) {
            const int r = top + placed;
            if (r > table_.rows() - 1) break;
            for (const int col : read.columns)
                table_.setText(r, col, row[static_cast<std::size_t>(col)]);
            ++placed;
        }
        table_.setCurrent(top, 1);
        table_.setSelectionCorner(top + std::max(placed, 1) - 1, table_.cols() - 1);
    });
    refreshGrid();
    MSFlexGrid1->showCurrentCell();
    statusBar()->showMessage(
        QStringLiteral("%1 pasted rows were read by their headings, as Import Table reads a "
                       "table, into rows %2 to %3.")
            .arg(placed)
            .arg(top)
            .arg(top + placed - 1),
        10000);
    const int dropped = static_cast<int>(read.rows.size()) - placed;
    if (dropped > 0)
        s_.messages.showMessage(
            this,
            QStringLiteral("%1 of the %2 pasted rows fell below the table's last row and were "
                           "not pasted.")
                .arg(dropped)
                .arg(read.rows.size()),
            QStringLiteral("Paste from a higher row, or use File > Import Table..."));
}

void EntryScreen::mnuEditDelete_Click() {
    history_.record([&] { deleteSelection(table_, entryDataCells(table_)); });
    refreshGrid();
}

void EntryScreen::mnuEditSelectAll_Click() {
    MSFlexGrid1->selectAllWith(selectAllDataCells);
}

void EntryScreen::mnuEditUndo_Click() {
    if (history_.undo()) {
        refreshGrid();
        MSFlexGrid1->showCurrentCell();
    }
}

void EntryScreen::mnuEditRedo_Click() {
    if (history_.redo()) {
        refreshGrid();
        MSFlexGrid1->showCurrentCell();
    }
}

void EntryScreen::updateUndoItems() {
    const bool shown = isDataEntryLayout();
    mnuEditUndo->setEnabled(shown && history_.canUndo());
    mnuEditRedo->setEnabled(shown && history_.canRedo());
}

// ---------------------------------------------------------------- grid events

void EntryScreen::MSFlexGrid1_KeyPress(char32_t code) {
    const bool moves = code == kKeyEnter || code == kKeyTab;
    if (!moves && (code == kKeyBackspace || !isControlCharacter(code)) &&
        !takesValue(table_, table_.row(), table_.col(), kSpacerColumns)) {
        refuseKey(table_.row(), table_.col());
        return;
    }
    history_.record(
        [&] {
            MSFlexGrid1->applyKey(
                [this](CellGrid& table, char32_t key) {
                    return entryGridKeyPress(table, key, &typing_, kSpacerColumns);
                },
                code);
        },
        GridHistory::Joining::TypingInOneCell);
    updateUndoItems();
}

void EntryScreen::refuseKey(int row, int col) {
    QApplication::beep();
    QString why;
    if (row == 0)
        why = QStringLiteral("The headings take no typing: select a cell below them.");
    else if (col == 0)
        why = QStringLiteral("The row numbers take no typing: select a cell right of them.");
    else
        why = QStringLiteral(
            "The spacer columns take no value: P and T go in the columns P(kbar) and T(oC), "
            "the orthopyroxene from its Sample column on.");
    statusBar()->showMessage(why, 8000);
}

void EntryScreen::MSFlexGrid1_EditCommitted(int row, int col, const QString& text) {
    if (!takesValue(table_, row, col, kSpacerColumns)) return;
    history_.record([&] { table_.setText(row, col, text.toStdString()); });
    refreshGrid();
    updateUndoItems();
}

void EntryScreen::MSFlexGrid1_MouseDown(int button, Qt::KeyboardModifiers, QPoint globalPos) {
    text1_ = table_.currentText();
    if (button == AnalysisGrid::kRightButton) popUpCentred(mnuEdit, globalPos);
}

void EntryScreen::MSFlexGrid1_Click() {
    // The mirror field holds the text of the pressed cell, so this changes nothing unless
    // the mirror was edited in between.
    if (table_.currentText() != text1_) {
        history_.record([&] { table_.setCurrentText(text1_); });
        refreshGrid();
    }
}

}  // namespace kalvoren

// Import Table: any table with named columns (a workbook or text) read by its headings
// through the program's table reader, shown in a preview before anything changes.

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <memory>

#include "entry/AnalysisTable.h"
#include "entry/TableImport.h"
#include "entry/screen/EntryScreen.h"
#include "entry/screen/ImportTableDialog.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/WaitCursor.h"

namespace kalvoren {

void EntryScreen::mnuImportTable_Click() {
    const QString previousTitle = screenTitle();
    setScreenTitle("Import Table");
    const QString name = s_.dialog.chooseFileToOpen(this, QString::fromUtf8(kTableFileFilter));
    chrome_.titleLabel()->setText(previousTitle);
    if (name.isEmpty()) return;  // nothing chosen: nothing changes
    importTable(name);
}

void EntryScreen::importTable(const QString& path, bool confirmed) {
    const QString previousTitle = screenTitle();
    setScreenTitle("Wait  Please");
    std::unique_ptr<TableImport> read;
    {
        const WaitCursor wait;
        read = std::make_unique<TableImport>(path.toStdString());
    }
    chrome_.titleLabel()->setText(previousTitle);
    // Longer than the entry table: calculated straight into the results screen.
    if (read->tooManyRows() &&
        s_.results.calculateLongTable(read->file(), read->options(), options_, uncertainty_))
        return;

    ImportTableDialog preview(std::move(read), this);
    const bool accepted =
        importPreview_ ? importPreview_(preview) : preview.exec() == QDialog::Accepted;
    const TableImport& import = preview.import();
    if (!accepted || !import.ok() || import.rows().empty()) return;
    if (!confirmed && !confirmDiscardChanges()) return;

    newFile();
    currentFileName_ = path.toStdString();
    // The table now holds the analyses of a file, as after Open File: Calculate takes
    // them as they stand instead of asking for an analysis file to replace them.
    dialogFileName_ = currentFileName_;
    fileLoadedMark_ = true;
    mnuOpen->setChecked(true);
    import.fill(table_);
    table_.setCurrent(1, 1);
    table_.setTopRow(1);
    // The analyses are in the file on disk: nothing is lost until the table is edited.
    history_.clear();
    markSaved();
    setStatusPanel(1, path);
    refreshGrid();
    MSFlexGrid1->showTopRow();
    setScreenTitle("Data Entry Screen");
}

}  // namespace kalvoren

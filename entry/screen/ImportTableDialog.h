#pragma once
// The preview of Import Table: what the reader took from the chosen table before anything
// changes. It shows the sheet (a list, for a workbook), the heading row, each column with
// what it was taken for or why it is not used, the number of rows and analyses, and the
// cells that are not plain numbers, and the rows of other phases passed over; changing the
// sheet, the heading row or the column the pyroxenes are paired by reads the table again. OK
// imports (it is offered only for a table that can be imported).

#include <QDialog>
#include <memory>

#include "entry/TableImport.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kalvoren {

inline constexpr const char* kImportTableCaption = "Import Table";

class ImportTableDialog final : public QDialog {
    Q_OBJECT
  public:
    ImportTableDialog(std::unique_ptr<TableImport> import, QWidget* parent = nullptr);
    ~ImportTableDialog() override;

    const TableImport& import() const { return *import_; }
    // Reads the table again with another sheet (its index) or heading row (0: found).
    void chooseSheet(int index);
    void chooseHeadingRow(int row);
    // Pairs the clinopyroxene and orthopyroxene rows by a column (its heading; empty: no
    // pairs), as the batch tool's --pair-by does.
    void choosePairBy(const std::string& heading);

    // ---- controls, for the tests ----
    QComboBox* sheetList() const { return cboSheet; }
    QSpinBox* headingRowBox() const { return spnHeadingRow; }
    QComboBox* pairByList() const { return cboPairBy; }
    QTableWidget* columnTable() const { return tblColumns; }
    QTableWidget* cellTable() const { return tblCells; }
    QLabel* rowsLabel() const { return lblRows; }
    QLabel* messageLabel() const { return lblMessage; }
    QPushButton* importButton() const;

  private:
    void reread(TableReaderOptions options);
    void showImport();

    std::unique_ptr<TableImport> import_;
    bool showing_ = false;  // the controls are being filled: their signals are not choices

    QLabel* lblFile = nullptr;
    QComboBox* cboSheet = nullptr;
    QSpinBox* spnHeadingRow = nullptr;
    QComboBox* cboPairBy = nullptr;
    QLabel* lblWhere = nullptr;
    QTableWidget* tblColumns = nullptr;
    QLabel* lblNotes = nullptr;
    QLabel* lblRows = nullptr;
    QTableWidget* tblCells = nullptr;
    QLabel* lblMessage = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

}  // namespace kalvoren

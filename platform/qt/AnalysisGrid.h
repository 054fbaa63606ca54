#pragma once
// The grid control of both screens (MSFlexGrid1): a Qt model/view pair over a CellGrid.
// The table's first rows (one on the entry screen, the numbering row and the heading row on
// the results screen) are drawn stacked in the view's column headings, and column 0 in
// its row headings, so they stay in place while the body scrolls; they can still be made
// current (by a press or by code) and typed into like any cell.
//
// The CellGrid is the only store: the current cell and the selection corner live there,
// and the view paints them. The control moves the current cell itself (arrows, page keys,
// mouse, shift to extend the selection) and hands everything else to the screen:
// character codes (keyPressed), presses (mouseDown), clicks, the Delete key, and the text
// of an edit made in the cell editor (F2 or a double click; Enter keeps, Esc cancels).

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <map>
#include <string_view>

#include "platform/grid/CellGrid.h"

class QLineEdit;

namespace kalvoren {

class GridModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(CellGrid& grid, QObject* parent = nullptr);

    CellGrid& grid() { return grid_; }
    const CellGrid& grid() const { return grid_; }

    // How many of the table's first rows are drawn in the column headings.
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    // The table row of a model row, and back (-1 for a row in the headings).
    int tableRow(int modelRow) const { return modelRow + fixedRows_; }
    int modelRow(int tableRow) const { return tableRow - fixedRows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the table changed behind the model: a new shape resets the views, otherwise
    // every cell and heading is repainted.
    void refresh();
    // One cell changed (typing).
    void cellChanged(int row, int col);
    // Appends a row from TAB-separated text, telling the views about the one new row.
    void appendRow(std::string_view tabText);

    // What a screen adds to a cell: a tooltip (Qt::ToolTipRole) or a background
    // (Qt::BackgroundRole) for table cell (row, col), or for the column heading of `col`
    // when row is -1. An invalid QVariant leaves the cell as it is; the selection's colour
    // stays above any background.
    using Decoration = std::function<QVariant(int row, int col, int role)>;
    void setDecoration(Decoration decoration) { decoration_ = std::move(decoration); }

  private:
    bool selected(int row, int col) const;

    CellGrid& grid_;
    Decoration decoration_;
    int fixedRows_ = 1;
    int shownRows_ = 0;
    int shownCols_ = 0;
    std::uint64_t shownRevision_ = 0;
};

// The column headings: in each column's section the texts of the table's fixed rows, one
// line each, the current one (or those in the selection) in bold.
class StackedHeader final : public QHeaderView {
    Q_OBJECT
  public:
    explicit StackedHeader(GridModel& model, QWidget* parent = nullptr);
    int lineHeight() const;
    // The fixed row at `y` (header coordinates).
    int lineAt(int y) const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

  private:
    GridModel& model_;
};

class AnalysisGrid final : public QTableView {
    Q_OBJECT
  public:
    explicit AnalysisGrid(CellGrid& grid, QWidget* parent = nullptr);

    CellGrid& grid() { return model_.grid(); }
    GridModel& gridModel() { return model_; }
    StackedHeader& stackedHeader() { return *header_; }

    // How many of the table's first rows stay in view as headings (1 unless set).
    void setFixedRows(int rows);

    // After the table changed (text, shape, current cell or selection).
    void refresh();
    void appendRow(std::string_view tabText);
    // Scrolls so that grid().topRow() is the first scrolling row shown.
    void showTopRow();
    // Scrolls so that the current cell is shown.
    void showCurrentCell();
    // Scrolls so that table cell (row, col) is shown (cells in the headings need no
    // scrolling down).
    void showCell(int row, int col);
    // A character the control handed over (keyPressed), applied by the screen's typing
    // rule, which returns whether a cell's text changed; the view keeps the typed cell in
    // view.
    void applyKey(const std::function<bool(CellGrid&, char32_t)>& rule, char32_t code);
    // Select All by the screen's rule, drawn once and scrolled to grid().topRow().
    void selectAllWith(void (*select)(CellGrid&));
    // A width in pixels for table column `col` (column 0 is the row headings), kept when
    // the table changes shape.
    void setColumnWidthOf(int col, int pixels);
    int columnWidthOf(int col) const;
    // Widens column `col` so that the texts of rows first..last fit, up to `maxPixels`;
    // never narrows it.
    void widenColumnToTexts(int col, int first, int last, int maxPixels);

    // ---- the cell editor ----
    // Which cells the editor may change; all when not set.
    void setEditableCells(std::function<bool(int row, int col)> editable);
    // Opens the editor on the current cell with its text, the cursor at its end. False
    // when the cell may not be edited.
    bool beginEdit();
    bool isEditing() const { return editor_ != nullptr; }
    QLineEdit* cellEditor() const { return editor_; }
    // Where table cell (row, col) is drawn, in the control's coordinates (headings
    // included).
    QRect cellRect(int row, int col) const;

    // Mouse buttons as the screens' handlers number them.
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;
    static constexpr int kMiddleButton = 4;

  public Q_SLOTS:
    // Keeps the editor's text (editCommitted), or drops it.
    void commitEdit();
    void cancelEdit();

  Q_SIGNALS:
    // A typed character (Enter 13, Tab 9, Backspace 8, printable codes), after the
    // control has done its own part.
    void keyPressed(char32_t code);
    // A press on a cell or heading, after the cell has been made current.
    void mouseDown(int button, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void clicked();
    // The Delete key: the screen empties the selection.
    void deletePressed();
    // The editor closed with `text` for table cell (row, col).
    void editCommitted(int row, int col, const QString& text);
    // F2 or a double click on a cell the editor may not change.
    void editRefused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void pressCell(int row, int col, QMouseEvent* event);
    bool pressHeading(QObject* watched, QMouseEvent* event);
    void moveBy(int rowStep, int colStep, bool extend);
    void moveTo(int row, int col, bool extend);
    void repaintSelection();
    int pageRows() const;
    void endEdit(bool keep, char32_t moveKey);

    void applyColumnWidths();
    void applyHeaderHeight();

    GridModel model_;
    StackedHeader* header_ = nullptr;
    QAbstractButton* corner_ = nullptr;  // the view's corner button shows cell (0, 0)
    bool dragging_ = false;
    std::map<int, int> columnWidths_;
    std::function<bool(int, int)> editable_;
    QLineEdit* editor_ = nullptr;
    int editRow_ = 0;
    int editCol_ = 0;
};

}  // namespace kalvoren

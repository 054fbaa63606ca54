#include "platform/qt/AnalysisGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kalvoren {

namespace {

QString qText(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Frames the current cell; the selection itself is painted from the model's colours.
class CurrentCellFrame final : public QStyledItemDelegate {
  public:
    CurrentCellFrame(GridModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        QStyledItemDelegate::paint(painter, plain, index);
        const CellGrid& grid = model_.grid();
        if (model_.tableRow(index.row()) == grid.row() && index.column() + 1 == grid.col()) {
            painter->save();
            QPen pen(option.palette.color(QPalette::WindowText));
            pen.setWidth(2);
            painter->setPen(pen);
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

  private:
    GridModel& model_;
};

int mouseButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return AnalysisGrid::kLeftButton;
        case Qt::RightButton:
            return AnalysisGrid::kRightButton;
        case Qt::MiddleButton:
            return AnalysisGrid::kMiddleButton;
        default:
            return 0;
    }
}

}  // namespace

// ---- GridModel ----

GridModel::GridModel(CellGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    shownRows_ = std::max(grid_.rows() - fixedRows_, 0);
    shownCols_ = std::max(grid_.cols() - 1, 0);
    shownRevision_ = grid_.revision();
}

void GridModel::setFixedRows(int rows) {
    beginResetModel();
    fixedRows_ = std::max(rows, 1);
    shownRows_ = std::max(grid_.rows() - fixedRows_, 0);
    shownCols_ = std::max(grid_.cols() - 1, 0);
    shownRevision_ = grid_.revision();
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCols_;
}

bool GridModel::selected(int row, int col) const {
    const CellRange range = grid_.selection();
    if (range.rowCount() == 1 && range.columnCount() == 1) return false;  // the frame shows it
    return row >= range.top && row <= range.bottom && col >= range.left && col <= range.right;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = tableRow(index.row());
    const int col = index.column() + 1;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            if (role == Qt::ToolTipRole && decoration_) {
                QVariant tip = decoration_(row, col, role);
                if (tip.isValid()) return tip;
            }
            const std::string& text = grid_.text(row, col);
            if (role == Qt::ToolTipRole && text.empty()) return {};
            return qText(text);
        }
        case Qt::TextAlignmentRole:
            return grid_.isCentred(row, col) ? int(Qt::AlignCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (selected(row, col)) return QApplication::palette().brush(QPalette::Highlight);
            return decoration_ ? decoration_(row, col, role) : QVariant();
        case Qt::ForegroundRole:
            if (selected(row, col)) return QApplication::palette().brush(QPalette::HighlightedText);
            return {};
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int row = orientation == Qt::Horizontal ? 0 : tableRow(section);
    const int col = orientation == Qt::Horizontal ? section + 1 : 0;
    switch (role) {
        case Qt::DisplayRole:
            return qText(grid_.text(row, col));
        case Qt::ToolTipRole:
            return decoration_ ? decoration_(orientation == Qt::Horizontal ? -1 : row, col, role)
                               : QVariant();
        case Qt::TextAlignmentRole:
            return grid_.isCentred(row, col) ? int(Qt::AlignCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole: {
            // A heading that is current (or inside the selection) is shown in bold.
            const CellRange range = grid_.selection();
            const bool inside =
                row >= range.top && row <= range.bottom && col >= range.left && col <= range.right;
            if (!inside) return {};
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void GridModel::refresh() {
    const int rows = std::max(grid_.rows() - fixedRows_, 0);
    const int cols = std::max(grid_.cols() - 1, 0);
    if (rows != shownRows_ || cols != shownCols_) {
        beginResetModel();
        shownRows_ = rows;
        shownCols_ = cols;
        shownRevision_ = grid_.revision();
        endResetModel();
        return;
    }
    shownRevision_ = grid_.revision();
    if (rows > 0 && cols > 0) Q_EMIT dataChanged(index(0, 0), index(rows - 1, cols - 1));
    if (cols > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (rows > 0) Q_EMIT headerDataChanged(Qt::Vertical, 0, rows - 1);
}

void GridModel::cellChanged(int row, int col) {
    const int r = modelRow(row);
    if (r < 0 && col > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0 && r >= 0 && r < shownRows_) {
        Q_EMIT headerDataChanged(Qt::Vertical, r, r);
    } else if (r >= 0 && col > 0 && r < shownRows_ && col <= shownCols_) {
        const QModelIndex cell = index(r, col - 1);
        Q_EMIT dataChanged(cell, cell);
    }
}

void GridModel::appendRow(std::string_view tabText) {
    if (grid_.rows() < fixedRows_ || grid_.cols() - 1 != shownCols_ ||
        grid_.rows() - fixedRows_ != shownRows_) {
        grid_.appendRow(tabText);
        refresh();
        return;
    }
    beginInsertRows(QModelIndex(), shownRows_, shownRows_);
    grid_.appendRow(tabText);
    ++shownRows_;
    endInsertRows();
}

// ---- StackedHeader ----

StackedHeader::StackedHeader(GridModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(model) {}

int StackedHeader::lineHeight() const {
    return fontMetrics().height() +
           2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2;
}

int StackedHeader::lineAt(int y) const {
    return std::clamp(y / std::max(lineHeight(), 1), 0, model_.fixedRows() - 1);
}

QSize StackedHeader::sectionSizeFromContents(int logicalIndex) const {
    const CellGrid& grid = model_.grid();
    int width = 0;
    for (int line = 0; line < model_.fixedRows(); ++line)
        width = std::max(width,
                         fontMetrics().horizontalAdvance(qText(grid.text(line, logicalIndex + 1))));
    return {width + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 4,
            lineHeight() * model_.fixedRows()};
}

void StackedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    const CellGrid& grid = model_.grid();
    const CellRange selection = grid.selection();
    const int col = logicalIndex + 1;
    const int lines = model_.fixedRows();
    const int height = lineHeight();
    for (int line = 0; line < lines; ++line) {
        QRect slice(rect.left(), rect.top() + line * height, rect.width(),
                    line + 1 == lines ? rect.height() - line * height : height);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = slice;
        option.section = logicalIndex;
        option.text = qText(grid.text(line, col));
        option.textAlignment =
            grid.isCentred(line, col) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        option.position = QStyleOptionHeader::Middle;
        option.orientation = Qt::Horizontal;
        // A heading that is current (or inside the selection) is shown in bold.
        QFont font = this->font();
        font.setBold(selection.contains(line, col));
        painter->save();
        painter->setFont(font);
        option.fontMetrics = QFontMetrics(font);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }
}

// ---- AnalysisGrid ----

AnalysisGrid::AnalysisGrid(CellGrid& grid, QWidget* parent) : QTableView(parent), model_(grid) {
    setObjectName(QStringLiteral("MSFlexGrid1"));
    header_ = new StackedHeader(model_, this);
    setHorizontalHeader(header_);
    setModel(&model_);
    setItemDelegate(new CurrentCellFrame(model_, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    setCornerButtonEnabled(true);

    const QFontMetrics metrics(font());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    verticalHeader()->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Row No")) + 16);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultSectionSize(
        metrics.horizontalAdvance(QStringLiteral("Al2O3   [c]")) + 18);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    applyHeaderHeight();

    connect(&model_, &QAbstractItemModel::modelReset, this, &AnalysisGrid::applyColumnWidths);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    corner_ = findChild<QAbstractButton*>();
    if (corner_ != nullptr) corner_->installEventFilter(this);
}

void AnalysisGrid::setFixedRows(int rows) {
    model_.setFixedRows(rows);
    applyHeaderHeight();
    applyColumnWidths();
}

void AnalysisGrid::applyHeaderHeight() {
    const int height = header_->lineHeight() * model_.fixedRows();
    header_->setMinimumHeight(height);
    header_->setMaximumHeight(height);
}

void AnalysisGrid::refresh() {
    model_.refresh();
    repaintSelection();
}

void AnalysisGrid::appendRow(std::string_view tabText) {
    model_.appendRow(tabText);
}

void AnalysisGrid::repaintSelection() {
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (corner_ != nullptr) corner_->update();
}

void AnalysisGrid::showTopRow() {
    const int row = std::max(model_.modelRow(grid().topRow()), 0);
    if (row >= model_.rowCount()) return;
    scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtTop);
}

void AnalysisGrid::showCell(int row, int col) {
    if (model_.rowCount() == 0 || model_.columnCount() == 0) return;
    // A cell in the headings needs no scrolling down, one in column 0 none sideways: the
    // scroll position on that axis stays as it is.
    const int r = model_.modelRow(row);
    const QModelIndex top = indexAt(QPoint(1, 1));
    const int shownRow = r >= 0 ? std::min(r, model_.rowCount() - 1) : std::max(top.row(), 0);
    const int shownCol =
        col >= 1 ? std::min(col - 1, model_.columnCount() - 1) : std::max(top.column(), 0);
    scrollTo(model_.index(shownRow, shownCol), QAbstractItemView::EnsureVisible);
}

void AnalysisGrid::showCurrentCell() {
    showCell(grid().row(), grid().col());
}

void AnalysisGrid::applyKey(const std::function<bool(CellGrid&, char32_t)>& rule, char32_t code) {
    CellGrid& g = grid();
    const int row = g.row();
    const int col = g.col();
    if (rule(g, code)) model_.cellChanged(row, col);
    refresh();
    // The typed cell, not the far corner of a selection made by New File or Open File.
    showCurrentCell();
}

void AnalysisGrid::selectAllWith(void (*select)(CellGrid&)) {
    setUpdatesEnabled(false);
    select(grid());
    refresh();
    showTopRow();
    setUpdatesEnabled(true);
}

void AnalysisGrid::setColumnWidthOf(int col, int pixels) {
    columnWidths_[col] = pixels;
    applyColumnWidths();
}

int AnalysisGrid::columnWidthOf(int col) const {
    if (col == 0) return verticalHeader()->width();
    return columnWidth(col - 1);
}

void AnalysisGrid::widenColumnToTexts(int col, int first, int last, int maxPixels) {
    const CellGrid& g = model_.grid();
    const QFontMetrics metrics(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    int widest = 0;
    for (int r = std::max(first, 0); r <= last && r < g.rows(); ++r) {
        const QString text = qText(g.text(r, col));
        if (text.isEmpty()) continue;
        // Headings may be drawn in bold.
        const QFontMetrics& m = r < model_.fixedRows() ? boldMetrics : metrics;
        widest = std::max(widest, m.horizontalAdvance(text));
    }
    const int wanted = std::min(widest + 18, maxPixels);
    const auto known = columnWidths_.find(col);
    const int current = known != columnWidths_.end()
                            ? known->second
                            : (col == 0 ? verticalHeader()->minimumWidth()
                                        : horizontalHeader()->defaultSectionSize());
    if (wanted > current) setColumnWidthOf(col, wanted);
}

void AnalysisGrid::applyColumnWidths() {
    for (const auto& [col, pixels] : columnWidths_) {
        if (col == 0) {
            verticalHeader()->setMinimumWidth(pixels);
            // The cells start where the frozen column ends: without this the wider column
            // is drawn over the first digits of the next one.
            updateGeometries();
        } else if (col <= model_.columnCount()) {
            setColumnWidth(col - 1, pixels);
        }
    }
}

int AnalysisGrid::pageRows() const {
    const int rowHeight = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / rowHeight - 1, 1);
}

void AnalysisGrid::moveTo(int row, int col, bool extend) {
    CellGrid& g = grid();
    if (g.rows() < 2 || g.cols() < 2) return;
    // The keyboard reaches the cells below the first heading row and right of column 0;
    // the fixed ones are reached by code or by a press on the heading.
    row = std::clamp(row, 1, g.rows() - 1);
    col = std::clamp(col, 1, g.cols() - 1);
    if (extend)
        g.setSelectionCorner(row, col);
    else
        g.setCurrent(row, col);
    showCell(row, col);
    repaintSelection();
}

void AnalysisGrid::moveBy(int rowStep, int colStep, bool extend) {
    const CellGrid& g = grid();
    const int row = extend ? g.rowSel() : g.row();
    const int col = extend ? g.colSel() : g.col();
    moveTo(row + rowStep, col + colStep, extend);
}

void AnalysisGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    const bool extend = m.testFlag(Qt::ShiftModifier);
    const bool control = m.testFlag(Qt::ControlModifier);
    // Alt (or the Meta key) with a letter belongs to the menus, never to a cell.
    if ((m.testFlag(Qt::AltModifier) && !control) || m.testFlag(Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Up:
            moveBy(-1, 0, extend);
            break;
        case Qt::Key_Down:
            moveBy(1, 0, extend);
            break;
        case Qt::Key_Left:
            moveBy(0, -1, extend);
            break;
        case Qt::Key_Right:
            moveBy(0, 1, extend);
            break;
        case Qt::Key_PageUp:
            moveBy(-pageRows(), 0, extend);
            break;
        case Qt::Key_PageDown:
            moveBy(pageRows(), 0, extend);
            break;
        case Qt::Key_Home:
            if (control)
                moveTo(1, 1, extend);
            else
                moveTo(extend ? grid().rowSel() : grid().row(), 1, extend);
            break;
        case Qt::Key_End:
            if (control)
                moveTo(grid().rows() - 1, grid().cols() - 1, extend);
            else
                moveTo(extend ? grid().rowSel() : grid().row(), grid().cols() - 1, extend);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT keyPressed(13);
            break;
        case Qt::Key_Tab:
            Q_EMIT keyPressed(9);
            break;
        case Qt::Key_Backtab:
            break;
        case Qt::Key_Backspace:
            Q_EMIT keyPressed(8);
            break;
        case Qt::Key_Delete:
            Q_EMIT deletePressed();
            break;
        case Qt::Key_F2:
            if (!beginEdit()) Q_EMIT editRefused();
            break;
        default: {
            const QString text = event->text();
            if (text.isEmpty()) {
                event->ignore();
                return;
            }
            // Ctrl with a key types a control character, which changes no cell, whatever
            // text the platform attached to it (Ctrl+Alt stays: it is AltGr on some
            // keyboards).
            if (control && !m.testFlag(Qt::AltModifier)) break;
            for (const char32_t code : text.toUcs4()) Q_EMIT keyPressed(code);
            break;
        }
    }
    event->accept();
}

void AnalysisGrid::pressCell(int row, int col, QMouseEvent* event) {
    if (isEditing()) commitEdit();
    CellGrid& g = grid();
    const Qt::MouseButton button = event->button();
    const bool insideSelection = g.selection().contains(row, col);
    if (button == Qt::LeftButton && event->modifiers().testFlag(Qt::ShiftModifier)) {
        g.setSelectionCorner(row, col);
    } else if (button == Qt::RightButton && insideSelection) {
        // A right press inside the selection keeps it, so its pop-up menu acts on it.
    } else {
        g.setCurrent(row, col);
    }
    dragging_ = button == Qt::LeftButton;
    repaintSelection();
    setFocus(Qt::MouseFocusReason);
    Q_EMIT mouseDown(mouseButtonNumber(button), event->modifiers(),
                     event->globalPosition().toPoint());
}

void AnalysisGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    pressCell(model_.tableRow(index.row()), index.column() + 1, event);
}

void AnalysisGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    QPoint pos = event->position().toPoint();
    const QRect area = viewport()->rect();
    // Dragging past an edge scrolls one step and extends to the edge cell.
    if (pos.y() > area.bottom()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    if (pos.y() < area.top()) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pos.x() > area.right()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    if (pos.x() < area.left()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
    pos.setX(std::clamp(pos.x(), area.left(), area.right()));
    pos.setY(std::clamp(pos.y(), area.top(), area.bottom()));
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return;
    grid().setSelectionCorner(model_.tableRow(index.row()), index.column() + 1);
    repaintSelection();
}

void AnalysisGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        Q_EMIT clicked();
    }
}

void AnalysisGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    grid().setCurrent(model_.tableRow(index.row()), index.column() + 1);
    repaintSelection();
    if (!beginEdit()) Q_EMIT editRefused();
}

bool AnalysisGrid::pressHeading(QObject* watched, QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport()) {
        QHeaderView* header =
            watched == horizontalHeader()->viewport() ? horizontalHeader() : verticalHeader();
        const bool horizontal = header == horizontalHeader();
        const int along = horizontal ? pos.x() : pos.y();
        const int section = header->logicalIndexAt(along);
        if (section < 0) return false;
        // Presses on a section edge resize the column.
        const int start = header->sectionViewportPosition(section);
        const int end = start + header->sectionSize(section);
        if (horizontal && (along - start <= 3 || end - along <= 3)) return false;
        if (horizontal)
            pressCell(header_->lineAt(pos.y()), section + 1, event);
        else
            pressCell(model_.tableRow(section), 0, event);
        return true;
    }
    pressCell(header_->lineAt(pos.y()), 0, event);  // the corner cells
    return true;
}

bool AnalysisGrid::eventFilter(QObject* watched, QEvent* event) {
    QAbstractButton* corner = corner_;
    if (editor_ != nullptr && watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The key is marked as taken: one left unaccepted goes on to the widget that has
            // the focus once the editor is gone (the grid), which would move a second cell.
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    key->accept();
                    endEdit(true, 13);
                    return true;
                case Qt::Key_Tab:
                    key->accept();
                    endEdit(true, 9);
                    return true;
                case Qt::Key_Escape:
                    key->accept();
                    endEdit(false, 0);
                    return true;
                default:
                    break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Clicking elsewhere keeps the edit, as a spreadsheet does.
            QMetaObject::invokeMethod(this, &AnalysisGrid::commitEdit, Qt::QueuedConnection);
        }
        return QTableView::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (pressHeading(watched, static_cast<QMouseEvent*>(event))) return true;
            break;
        case QEvent::MouseButtonDblClick:
            if (pressHeading(watched, static_cast<QMouseEvent*>(event))) {
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    dragging_ = false;
                    if (!beginEdit()) Q_EMIT editRefused();
                }
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                dragging_ = false;
                Q_EMIT clicked();
                return true;
            }
            break;
        case QEvent::Paint:
            if (corner != nullptr && watched == corner) {
                // The corner shows the fixed rows' cells of column 0 like headings.
                QPainter painter(corner);
                const int lines = model_.fixedRows();
                const int height = header_->lineHeight();
                const CellRange selection = grid().selection();
                for (int line = 0; line < lines; ++line) {
                    QStyleOptionHeader option;
                    option.initFrom(corner);
                    option.rect =
                        QRect(0, line * height, corner->width(),
                              line + 1 == lines ? corner->height() - line * height : height);
                    option.position = QStyleOptionHeader::OnlyOneSection;
                    option.text = qText(grid().text(line, 0));
                    option.textAlignment = Qt::AlignCenter;
                    QFont font = corner->font();
                    font.setBold(selection.contains(line, 0) && !option.text.isEmpty());
                    painter.setFont(font);
                    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
                }
                return true;
            }
            break;
        default:
            break;
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the cell editor

void AnalysisGrid::setEditableCells(std::function<bool(int, int)> editable) {
    editable_ = std::move(editable);
}

QRect AnalysisGrid::cellRect(int row, int col) const {
    const int r = model_.modelRow(row);
    const int lineHeight = header_->lineHeight();
    QRect rect;
    if (r >= 0 && col >= 1) {
        rect = visualRect(model_.index(r, col - 1));
        rect.translate(viewport()->geometry().topLeft());
    } else if (r < 0 && col >= 1) {
        rect = QRect(header_->sectionViewportPosition(col - 1), row * lineHeight,
                     header_->sectionSize(col - 1), lineHeight);
        rect.translate(header_->geometry().topLeft());
    } else if (r >= 0) {
        const QHeaderView* rows = verticalHeader();
        rect = QRect(0, rows->sectionViewportPosition(r), rows->width(), rows->sectionSize(r));
        rect.translate(rows->geometry().topLeft());
    } else if (corner_ != nullptr) {
        rect = QRect(corner_->x(), corner_->y() + row * lineHeight, corner_->width(), lineHeight);
    }
    return rect;
}

bool AnalysisGrid::beginEdit() {
    if (editor_ != nullptr) return true;
    CellGrid& g = grid();
    const int row = g.row();
    const int col = g.col();
    if (row < 0 || col < 0 || row >= g.rows() || col >= g.cols()) return false;
    if (editable_ && !editable_(row, col)) return false;
    showCurrentCell();
    editRow_ = row;
    editCol_ = col;
    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("CellEditor"));
    editor_->setFrame(false);
    editor_->setText(qText(g.text(row, col)));
    editor_->setGeometry(cellRect(row, col).adjusted(1, 1, -1, -1));
    editor_->installEventFilter(this);
    // Scrolling would move the cell away from under the editor: the edit is kept first.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, editor_,
            [this] { QMetaObject::invokeMethod(this, &AnalysisGrid::commitEdit); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, editor_,
            [this] { QMetaObject::invokeMethod(this, &AnalysisGrid::commitEdit); });
    editor_->show();
    editor_->raise();
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->end(false);
    return true;
}

void AnalysisGrid::commitEdit() {
    endEdit(true, 0);
}

void AnalysisGrid::cancelEdit() {
    endEdit(false, 0);
}

void AnalysisGrid::endEdit(bool keep, char32_t moveKey) {
    if (editor_ == nullptr) return;
    QLineEdit* editor = editor_;
    editor_ = nullptr;  // first: taking the focus away below must not end it twice
    const QString text = editor->text();
    editor->removeEventFilter(this);
    // The grid takes the focus before the editor hides: hiding the widget that has the
    // focus passes it on with a made-up Tab to the view, which would move a second cell.
    setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    if (keep) Q_EMIT editCommitted(editRow_, editCol_, text);
    if (moveKey != 0) Q_EMIT keyPressed(moveKey);
    repaintSelection();
}

}  // namespace kalvoren

#include "entry/screen/ImportTableDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "engine/NumberFormat.h"
#include "entry/AnalysisTable.h"

namespace kalvoren {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* item(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// The entry grid's heading without its padding ("SiO2 [c]").
QString entryHeading(int column) {
    QString heading = QString::fromUtf8(
        kEntryHeadings[static_cast<std::size_t>(column)].data(),
        static_cast<qsizetype>(kEntryHeadings[static_cast<std::size_t>(column)].size()));
    return heading.simplified();
}

}  // namespace

ImportTableDialog::ImportTableDialog(std::unique_ptr<TableImport> import, QWidget* parent)
    : QDialog(parent), import_(std::move(import)) {
    setObjectName(QStringLiteral("dlgImportTable"));
    setWindowTitle(QString::fromUtf8(kImportTableCaption));
    auto* layout = new QVBoxLayout(this);

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblFile);

    auto* form = new QFormLayout;
    cboSheet = new QComboBox(this);
    cboSheet->setObjectName(QStringLiteral("cboSheet"));
    form->addRow(QStringLiteral("Sheet:"), cboSheet);
    spnHeadingRow = new QSpinBox(this);
    spnHeadingRow->setObjectName(QStringLiteral("spnHeadingRow"));
    spnHeadingRow->setRange(0, 1048576);
    spnHeadingRow->setSpecialValueText(QStringLiteral("found"));
    form->addRow(QStringLiteral("Heading row:"), spnHeadingRow);
    cboPairBy = new QComboBox(this);
    cboPairBy->setObjectName(QStringLiteral("cboPairBy"));
    form->addRow(QStringLiteral("Pair Cpx and Opx by:"), cboPairBy);
    layout->addLayout(form);

    lblWhere = new QLabel(this);
    lblWhere->setObjectName(QStringLiteral("lblWhere"));
    lblWhere->setWordWrap(true);
    layout->addWidget(lblWhere);

    tblColumns = new QTableWidget(0, 3, this);
    tblColumns->setObjectName(QStringLiteral("tblColumns"));
    tblColumns->setHorizontalHeaderLabels(
        {QStringLiteral("Column"), QStringLiteral("Heading"), QStringLiteral("Taken as")});
    tblColumns->verticalHeader()->hide();
    tblColumns->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tblColumns->horizontalHeader()->setStretchLastSection(true);
    tblColumns->setMinimumHeight(220);
    layout->addWidget(tblColumns, 3);

    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    layout->addWidget(lblNotes);

    lblRows = new QLabel(this);
    lblRows->setObjectName(QStringLiteral("lblRows"));
    lblRows->setWordWrap(true);
    layout->addWidget(lblRows);

    tblCells = new QTableWidget(0, 4, this);
    tblCells->setObjectName(QStringLiteral("tblCells"));
    tblCells->setHorizontalHeaderLabels({QStringLiteral("Row"), QStringLiteral("Column"),
                                         QStringLiteral("Cell"), QStringLiteral("Read as")});
    tblCells->verticalHeader()->hide();
    tblCells->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tblCells->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(tblCells, 1);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMessage->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(lblMessage);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    importButton()->setText(QStringLiteral("Import"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cboSheet, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showing_) chooseSheet(index);
    });
    connect(cboPairBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showing_)
            choosePairBy(index <= 0 ? std::string() : cboPairBy->itemText(index).toStdString());
    });
    connect(spnHeadingRow, &QSpinBox::editingFinished, this, [this] {
        if (!showing_) chooseHeadingRow(spnHeadingRow->value());
    });

    showImport();
    resize(860, 720);
}

ImportTableDialog::~ImportTableDialog() = default;

QPushButton* ImportTableDialog::importButton() const {
    return buttons->button(QDialogButtonBox::Ok);
}

void ImportTableDialog::chooseSheet(int index) {
    TableReaderOptions options = import_->options();
    options.sheet = std::to_string(index + 1);
    options.headingRow = 0;  // the headings of another sheet are found anew
    reread(options);
}

void ImportTableDialog::chooseHeadingRow(int row) {
    TableReaderOptions options = import_->options();
    options.headingRow = row;
    if (import_->description().workbook && options.sheet.empty())
        options.sheet = std::to_string(import_->description().sheet + 1);
    reread(options);
}

void ImportTableDialog::choosePairBy(const std::string& heading) {
    TableReaderOptions options = import_->options();
    options.pairBy = heading;
    if (import_->description().workbook && options.sheet.empty())
        options.sheet = std::to_string(import_->description().sheet + 1);
    reread(options);
}

void ImportTableDialog::reread(TableReaderOptions options) {
    setCursor(Qt::WaitCursor);
    import_ = std::make_unique<TableImport>(import_->file(), std::move(options));
    unsetCursor();
    showImport();
}

void ImportTableDialog::showImport() {
    showing_ = true;
    const TableImport& in = *import_;
    const TableDescription& d = in.description();
    lblFile->setText(QStringLiteral("File: ") + fromUtf8(in.file().string()));

    cboSheet->clear();
    for (const std::string& sheet : d.sheets) cboSheet->addItem(fromUtf8(sheet));
    if (!d.workbook) cboSheet->addItem(QStringLiteral("(text: one table)"));
    cboSheet->setEnabled(d.workbook && d.sheets.size() > 1);
    if (d.workbook && d.sheet >= 0) cboSheet->setCurrentIndex(d.sheet);
    spnHeadingRow->setValue(d.headingRow);
    // The columns that could pair the rows: those with a heading that give no quantity.
    cboPairBy->clear();
    cboPairBy->addItem(QStringLiteral("(no pairs)"));
    for (const ColumnUse& use : d.columns)
        if (!use.heading.empty() &&
            (use.entryColumn == 0 || use.entryColumn == EntryColumn::CpxSample ||
             use.entryColumn == EntryColumn::OpxSample))
            cboPairBy->addItem(fromUtf8(use.heading));
    const int pairIndex = cboPairBy->findText(fromUtf8(in.options().pairBy));
    cboPairBy->setCurrentIndex(in.options().pairBy.empty() || pairIndex < 0 ? 0 : pairIndex);
    lblWhere->setText(d.headingRow > 0 || d.workbook || d.separator != 0
                          ? QStringLiteral("Read from ") + fromUtf8(d.where()) + QStringLiteral(".")
                          : QString());

    tblColumns->setRowCount(0);
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
        const ColumnUse& use = d.columns[i];
        if (use.silent && use.heading.empty()) continue;
        const int row = tblColumns->rowCount();
        tblColumns->insertRow(row);
        tblColumns->setItem(row, 0, item(fromUtf8(columnName(static_cast<int>(i), d.naming))));
        tblColumns->setItem(row, 1, item(fromUtf8(use.heading)));
        const bool used = use.entryColumn != 0 || use.phase;
        QTableWidgetItem* taken = item(used ? fromUtf8(use.meaning)
                                            : QStringLiteral("not used: ") + fromUtf8(use.reason));
        if (!used) taken->setForeground(QColor(0x70, 0x70, 0x70));
        tblColumns->setItem(row, 2, taken);
    }
    tblColumns->resizeColumnsToContents();
    tblColumns->horizontalHeader()->setStretchLastSection(true);

    QStringList notes;
    for (const std::string& note : d.notes) notes << fromUtf8(note);
    if (in.decimalCommaCells() > 0)
        notes << QStringLiteral("%1 cells written with a decimal comma are read as numbers")
                     .arg(in.decimalCommaCells());
    QString noteText = notes.join(QStringLiteral("; "));
    if (!noteText.isEmpty()) noteText = noteText.front().toUpper() + noteText.mid(1) + '.';
    lblNotes->setText(noteText);
    lblNotes->setVisible(!notes.isEmpty());

    if (in.ok()) {
        const int rows = static_cast<int>(in.rows().size());
        QString text =
            QStringLiteral("%1 rows to import, %2 with an analysis (a clinopyroxene SiO2)")
                .arg(rows)
                .arg(in.analyses());
        if (in.orthopyroxenes() > 0)
            text += QStringLiteral(", %1 with an orthopyroxene alone").arg(in.orthopyroxenes());
        if (!in.options().pairBy.empty())
            text += QStringLiteral(" (pairs by \"%1\"; without a partner: %2 Cpx, %3 Opx)")
                        .arg(fromUtf8(in.options().pairBy))
                        .arg(in.unpairedCpx())
                        .arg(in.unpairedOpx());
        if (rows > 0)
            text += QStringLiteral("; from %1 %2 to %3")
                        .arg(d.workbook ? QStringLiteral("row") : QStringLiteral("line"))
                        .arg(in.inputRows().front())
                        .arg(in.inputRows().back());
        // The rows of other phases never reach the grid: how many of each.
        long long passedOver = d.passedOverRows();
        std::string phases = d.passedOverText();
        if (const TableDescription* opx = in.opxSheetDescription()) {
            passedOver += opx->passedOverRows();
            if (opx->passedOverRows() > 0)
                phases += (phases.empty() ? "" : ", ") + opx->passedOverText();
        }
        if (passedOver > 0)
            text +=
                (passedOver == 1 ? QStringLiteral(". 1 row of another phase is passed over (%2)")
                                 : QStringLiteral(". %1 rows of other phases are passed over (%2)")
                                       .arg(passedOver))
                    .arg(fromUtf8(phases));
        if (d.unknownLabels > 0) {
            QStringList labels;
            for (const std::string& label : d.unknownLabelsShown)
                labels << QStringLiteral("\u201C") + fromUtf8(label) + QStringLiteral("\u201D");
            text += QStringLiteral(
                        ". %1 rows name no phase the program knows (%2) and are read "
                        "by their columns")
                        .arg(d.unknownLabels)
                        .arg(labels.join(QStringLiteral(", ")));
        }
        text += QStringLiteral(". %1 cells are not plain numbers%2")
                    .arg(in.noteCount())
                    .arg(in.noteCount() > 0 ? QStringLiteral(" (read by their leading number):")
                                            : QStringLiteral("."));
        lblRows->setText(text);
    } else {
        lblRows->setText(QString());
    }

    tblCells->setRowCount(0);
    for (const NonNumericCell& note : in.notes()) {
        const int row = tblCells->rowCount();
        tblCells->insertRow(row);
        tblCells->setItem(row, 0, item(QString::number(note.row)));
        tblCells->setItem(row, 1, item(entryHeading(note.column)));
        tblCells->setItem(row, 2, item(fromUtf8(note.text)));
        tblCells->setItem(
            row, 3,
            item(std::isnan(note.valueRead) ? QStringLiteral("blank")
                                            : fromUtf8(formatGeneral(note.valueRead))));
    }
    tblCells->resizeColumnsToContents();
    tblCells->horizontalHeader()->setStretchLastSection(true);
    tblCells->setVisible(in.noteCount() > 0);

    lblMessage->setText(fromUtf8(in.error()));
    lblMessage->setVisible(!in.ok());
    importButton()->setEnabled(in.ok() && !in.rows().empty());
    showing_ = false;
}

}  // namespace kalvoren

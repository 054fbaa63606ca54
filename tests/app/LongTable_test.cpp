// Import Table of a table longer than the entry table: calculated straight into the results
// screen through the batch tool's run, with a progress dialog and Cancel; and the results
// screen in front again after the entry screen's messages.

#include <QProgressDialog>
#include <QScrollBar>

#include "DesktopFixture.h"
#include "entry/AnalysisTable.h"
#include "entry/screen/ImportTableDialog.h"

namespace kalvoren::testing {
namespace {

// `rows` analyses of a diopside (Morimoto 1988's end-member, near enough), numbered, under
// a heading line: the input row of analysis i is line i + 1.
std::string diopsideTable(int rows) {
    std::string table = "Sample,SiO2,TiO2,Al2O3,FeO,MnO,MgO,CaO,Na2O,P (kbar),T (C)\n";
    table.reserve(table.size() + static_cast<std::size_t>(rows) * 60);
    for (int i = 1; i <= rows; ++i)
        table += "Di " + std::to_string(i) + ",54.6,0.1,1.2,1.8,0.05,17.9,24.8,0.3,10,1100\n";
    return table;
}

class LongTableTest : public DesktopFixture {
  protected:
    int previews = 0;
    int progressShown = 0;
    bool cancelAtOnce = false;

    void SetUp() override {
        DesktopFixture::SetUp();
        entry().setImportPreview([this](ImportTableDialog&) {
            ++previews;
            return true;
        });
    }
    // Import Table of `rows` analyses; the results screen is loaded first so that the test
    // sees the progress dialog.
    void importRows(int rows) {
        const auto path = folder / "long.csv";
        writeBytes(path, diopsideTable(rows));
        ResultsScreen& results = program->loadResultsScreen();
        results.setProgressShown([this](QProgressDialog& progress) {
            ++progressShown;
            EXPECT_EQ(progress.labelText().left(12), QStringLiteral("Calculating "));
            EXPECT_TRUE(progress.isModal());
            if (cancelAtOnce) progress.cancel();
        });
        dialog.answers = {QString::fromStdString(path.string())};
        choose("mnuImportTable");
    }
};

TEST_F(LongTableTest, AHundredThousandRowsGoStraightToTheResultsScreen) {
    constexpr int kRows = 100000;
    importRows(kRows);
    ResultsScreen* results = program->resultsScreen();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(previews, 0);  // nothing for the entry table to preview
    EXPECT_EQ(progressShown, 1);
    EXPECT_FALSE(entry().isDataEntryLayout());  // the entry table is not involved
    ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("100000 analyses of %1 were calculated (run 1).")
                  .arg(QString::fromStdString((folder / "long.csv").string())));
    EXPECT_TRUE(results->isVisible());

    const CellGrid& grid = results->grid();
    ASSERT_EQ(results->resultRows(), kRows);
    EXPECT_EQ(grid.text(2, 0), "Di 1");
    EXPECT_EQ(grid.text(2, results->inputRowGridColumn()), "2");
    EXPECT_EQ(grid.text(1 + kRows, 0), "Di 100000");
    EXPECT_EQ(grid.text(1 + kRows, results->inputRowGridColumn()), "100001");
    EXPECT_EQ(grid.text(1 + kRows, results->runGridColumn()), "1");
    EXPECT_EQ(grid.text(1 + kRows, results->runFileGridColumn()), (folder / "long.csv").string());
    // Every row as the batch tool calculates it: here the same analysis each time.
    for (const int c : {1, 20, 21, 22, 48, 125})
        EXPECT_EQ(grid.text(1 + kRows, c), grid.text(2, c)) << c;
    EXPECT_EQ(results->statusPanelText(1), QString::fromStdString((folder / "long.csv").string()));

    // The grid shows the last row when scrolled to the end.
    AnalysisGrid& view = results->gridControl();
    EXPECT_EQ(view.model()->rowCount(), kRows);
    view.showCell(1 + kRows, 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

TEST_F(LongTableTest, CancelStopsTheRunAndKeepsTheRowsCalculated) {
    cancelAtOnce = true;
    importRows(20000);
    ResultsScreen* results = program->resultsScreen();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(progressShown, 1);
    EXPECT_GE(results->resultRows(), 1);
    EXPECT_LT(results->resultRows(), 20000);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(
        QStringLiteral("was cancelled after %1 analyses").arg(results->resultRows())))
        << messages.shown[0].text.toStdString();
}

TEST_F(LongTableTest, ATableOfAThousandRowsStillGoesToTheEntryTable) {
    importRows(1000);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(progressShown, 0);
    EXPECT_EQ(cell(1000, EntryColumn::CpxSample), "Di 1000");
}

}  // namespace
}  // namespace kalvoren::testing

namespace kalvoren::testing {
namespace {

// A message box hands the activation back to the window it belongs to when it closes, as
// the desktop's message boxes do.
class ActivatingMessageBox final : public MessageBox {
  public:
    FakeMessageBox inner;
    void showMessage(QWidget* parent, const QString& text, const QString& detail) override {
        inner.showMessage(parent, text, detail);
        activate(parent);
    }
    void showExclamation(QWidget* parent, const QString& text) override {
        inner.showExclamation(parent, text);
        activate(parent);
    }
    SaveChoice askSaveChanges(QWidget* parent, const QString& text) override {
        const SaveChoice c = inner.askSaveChanges(parent, text);
        activate(parent);
        return c;
    }
    bool askChoice(QWidget* parent, const QString& text, const QString& detail,
                   const QString& accept) override {
        const bool c = inner.askChoice(parent, text, detail, accept);
        activate(parent);
        return c;
    }

  private:
    static void activate(QWidget* parent) {
        if (parent == nullptr) return;
        parent->window()->raise();
        parent->window()->activateWindow();
        QApplication::setActiveWindow(parent->window());
    }
};

TEST_F(DesktopFixture, TheResultsScreenIsInFrontAfterTheEntryScreensMessages) {
    // A program whose message boxes give the activation back to the entry screen.
    ActivatingMessageBox boxes;
    program.reset();
    program = std::make_unique<DesktopProgram>(
        DesktopSurroundings{dialog, boxes, clipboard, opener, [this] { ++endProgramCalls; }});
    entry().show();
    // A table without P and T: the run ends with the entry screen's message on defaults.
    writeBytes(folder / "no-pt.csv",
               "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O\nDi,54.6,0.1,1.2,1.8,17.9,24.8,0.3\n");
    entry().setImportPreview([](ImportTableDialog&) { return true; });
    dialog.answers = {QString::fromStdString((folder / "no-pt.csv").string())};
    choose("mnuImportTable");
    choose("mnuOpen");
    ASSERT_NE(program->resultsScreen(), nullptr);
    // The message on the defaults (which goes on to name the rows).
    ASSERT_FALSE(boxes.inner.texts()
                     .filter(QString::fromUtf8(kDefaultsUsedMessage.data(),
                                               static_cast<qsizetype>(kDefaultsUsedMessage.size())))
                     .isEmpty())
        << boxes.inner.texts().join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(program->resultsScreen(), 2000));

    // Back on the entry screen by the user's hand (a key typed there): its messages leave
    // it in front.
    QApplication::setActiveWindow(&entry());
    grid().setFocus();
    table().setCurrent(1, EntryColumn::CpxSample);
    key(Qt::Key_X);
    boxes.inner.shown.clear();
    choose("mnuNewFile");  // asks about the unsaved change; answered Cancel
    ASSERT_EQ(boxes.inner.shown.size(), 1u) << boxes.inner.texts().join(" | ").toStdString();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &entry());
}

}  // namespace
}  // namespace kalvoren::testing

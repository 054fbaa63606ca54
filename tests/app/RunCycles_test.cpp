// Many Calculate / Display Previous Screen / Open cycles, with the results screen closed and
// loaded again in between: the sequence after which the program once disappeared. Run under
// AddressSanitizer too (make test-asan), where a use after free would stop it.

#include <QToolBar>

#include "DesktopFixture.h"

namespace kalvoren::testing {
namespace {

using RunCyclesTest = DesktopFixture;

TEST_F(RunCyclesTest, CalculateDisplayPreviousScreenAndOpenManyTimes) {
    const QString example = QString::fromStdString(exampleFile().string());
    int expectedRows = 0;
    int run = 0;  // the screen's runs count on after Clear Results, and afresh when it loads
    int analyses = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
        SCOPED_TRACE(cycle);
        dialog.answers = {example};
        choose("mnuOpenFile");
        pressToolButton("tbCalculate");
        ResultsScreen* results = program->resultsScreen();
        ASSERT_NE(results, nullptr);
        if (analyses == 0) analyses = results->resultRows();
        ASSERT_GT(analyses, 0);
        expectedRows += analyses;
        ++run;
        EXPECT_EQ(results->resultRows(), expectedRows);
        EXPECT_EQ(results->grid().text(1 + expectedRows, results->runGridColumn()),
                  std::to_string(run));

        // Back to the entry screen, and again to the results.
        QAction* previous = results->toolButton("tbPreviousScreen");
        ASSERT_NE(previous, nullptr);
        previous->trigger();
        QCoreApplication::processEvents();
        pressToolButton("tbNextScreen");
        ASSERT_EQ(program->resultsScreen(), results);
        previous->trigger();

        if (cycle % 3 == 2) {
            // Closed with its window: the next run loads it afresh.
            results->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(program->resultsScreen(), nullptr);
            expectedRows = 0;
            run = 0;
        } else if (cycle % 4 == 1) {
            results->menuItem("mnuClearResults")->trigger();
            expectedRows = 0;
        }
        messages.shown.clear();
    }
}

}  // namespace
}  // namespace kalvoren::testing

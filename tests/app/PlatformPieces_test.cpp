// The small pieces under both screens: the two message tables, error numbers for file
// failures, the file dialog's filter and the width of message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cerrno>

#include "ScreenTesting.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/ErrorMessageTable.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/MessageBox.h"

namespace kalvoren {
namespace {

TEST(MessageTables, EntryScreenKnowsElevenAndThirteenAndNamesTheXlsWorkbook) {
    EXPECT_EQ(entryScreenErrorMessage(11), "Division by zero");
    EXPECT_EQ(entryScreenErrorMessage(13), "Type mismatch");
    EXPECT_EQ(entryScreenErrorMessage(424), "Object required. Possibly [Output.Xls]");
    EXPECT_EQ(entryScreenErrorMessage(521), "Can't open clipboard");
    EXPECT_EQ(entryScreenErrorMessage(18), "User interrupt occured");
    EXPECT_EQ(entryScreenErrorMessage(31001), "Out of memory");
    EXPECT_FALSE(entryScreenErrorMessage(1004));
    EXPECT_FALSE(entryScreenErrorMessage(0));
}

TEST(MessageTables, ResultsScreenLacksElevenAndThirteenAndNamesTheXlsxWorkbook) {
    EXPECT_FALSE(resultsScreenErrorMessage(11));
    EXPECT_FALSE(resultsScreenErrorMessage(13));
    EXPECT_EQ(resultsScreenErrorMessage(424), "Object required. Possibly [Output.Xlsx]");
    EXPECT_EQ(resultsScreenErrorMessage(53), "File not found");
    EXPECT_EQ(resultsScreenErrorMessage(735), "Can't save file to TEMP directory");
}

TEST(MessageTables, HoldThirtySevenAndThirtyFiveEntries) {
    int entry = 0;
    int results = 0;
    for (int n = 0; n <= 40000; ++n) {
        entry += entryScreenErrorMessage(n).has_value();
        results += resultsScreenErrorMessage(n).has_value();
    }
    EXPECT_EQ(entry, 37);
    EXPECT_EQ(results, 35);
}

TEST(CommandErrors, FileFailuresMapToThePlatformNumbers) {
    const std::pair<int, int> cases[] = {{ENOENT, 53},  {EACCES, 75}, {EROFS, 75}, {ENOSPC, 61},
                                         {ENOTDIR, 76}, {EMFILE, 67}, {EIO, 57},   {EISDIR, 75}};
    for (const auto& [errnoValue, number] : cases)
        EXPECT_EQ(errorNumberFor(std::error_code(errnoValue, std::generic_category())), number)
            << errnoValue;
}

TEST(FileDialogFilter, ProgramFiltersBecomeQtFilters) {
    EXPECT_EQ(qtFileFilter(QStringLiteral("Pyroxene files(*.pyx) |*.pyx")),
              QStringLiteral("Pyroxene files(*.pyx)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Grapher files(*.grf) |*.grf")),
              QStringLiteral("Grapher files(*.grf)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Workbooks|*.xlsx|Old workbooks|*.xls")),
              QStringLiteral("Workbooks (*.xlsx);;Old workbooks (*.xls)"));
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

// A message naming a file is wide enough for the whole path on one line.
// A dialog starts in the last folder used, with the suggested name there; a suggestion that
// names its own folder keeps it.
TEST(FileDialogStart, SuggestedNameGoesInTheLastFolder) {
    EXPECT_EQ(dialogStartPath(QStringLiteral("/data/probe"), QStringLiteral("analyses.pyx")),
              QStringLiteral("/data/probe/analyses.pyx"));
    EXPECT_EQ(dialogStartPath(QStringLiteral("/data/probe"), QStringLiteral("/home/a/cpx.pyx")),
              QStringLiteral("/home/a/cpx.pyx"));
    EXPECT_EQ(dialogStartPath(QStringLiteral("/data/probe"), QString()),
              QStringLiteral("/data/probe"));
    EXPECT_EQ(dialogStartPath(QString(), QStringLiteral("analyses.pyx")),
              QStringLiteral("analyses.pyx"));
}

TEST(MessageBoxes, AreWideEnoughForAPath) {
    testing::widgetApplication();
    const QString path =
        QStringLiteral("/home/petrologist/projects/kilauea-2018/clinopyroxene-rims/Output.xlsx");
    auto box = buildMessageBox(nullptr, QMessageBox::NoIcon,
                               QStringLiteral("The results were sent to %1.").arg(path), QString(),
                               QMessageBox::Ok);
    box->show();
    QApplication::processEvents();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(path + QLatin1Char('.')));
    box->hide();

    const QFontMetrics metrics(box->font());
    EXPECT_EQ(messageBoxTextWidth(QStringLiteral("Short."), QString(), metrics, 2000), 420);
    EXPECT_EQ(
        messageBoxTextWidth(QStringLiteral("x"), QString(1000, QLatin1Char('y')), metrics, 900),
        900);
}

}  // namespace
}  // namespace kalvoren

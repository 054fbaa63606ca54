// Sending results into a workbook the user already has: the written range takes the new
// values, and everything else in the workbook (other sheets, cells beside and below, cell
// formats, the other parts of the package) stays as it was. A workbook that cannot take
// the results safely is refused untouched.

#include "platform/WorkbookMerge.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <algorithm>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "WorkbookFixtures.h"
#include "platform/Workbook.h"

namespace kalvoren {
namespace {

using test::ScratchFolder;

// Every part of a package by name, inflated.
std::map<std::string, std::string> packageParts(const std::filesystem::path& file) {
    std::map<std::string, std::string> parts;
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        std::string& content = parts[zip_get_name(zip, index, 0)];
        if (zip_file_t* part = zip_fopen_index(zip, index, 0)) {
            char buffer[4096];
            zip_int64_t n;
            while ((n = zip_fread(part, buffer, sizeof buffer)) > 0)
                content.append(buffer, static_cast<std::size_t>(n));
            zip_fclose(part);
        }
    }
    zip_discard(zip);
    return parts;
}

using Grid = std::vector<std::vector<std::string>>;

WorkbookMergeResult merge(const std::filesystem::path& file, const Grid& grid,
                          bool (*mayBeNumber)(int, int) = nullptr) {
    const int cols = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    return mergeIntoWorkbook(
        file, static_cast<int>(grid.size()), cols,
        [&](int r, int c) -> const std::string& {
            return grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        },
        mayBeNumber ? std::function<bool(int, int)>(mayBeNumber) : std::function<bool(int, int)>());
}

// As the results are laid out: two heading rows, then numbers except in the text columns
// (here column A, the sample, and C, T as entered).
bool resultNumbers(int row, int col) {
    return row >= 2 && col != 0 && col != 2;
}

// The user's workbook: results from an earlier export with cells added beside and below
// them, a formula that sums the results, formats, and a sheet of notes.
std::filesystem::path usersWorkbook(const ScratchFolder& folder) {
    const auto file = folder.file("Output.xlsx");
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_worksheet* results = workbook_add_worksheet(book, "Results");
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(results, 0, 0, "old corner", nullptr);
    worksheet_write_number(results, 0, 1, 1, nullptr);
    worksheet_write_string(results, 2, 2, "old T", bold);
    worksheet_write_string(results, 2, 4, "emptied", bold);
    worksheet_write_string(results, 1, 5, "beside", nullptr);
    worksheet_write_string(results, 9, 0, "below", nullptr);
    worksheet_write_formula(results, 0, 6, "=SUM(B3:B4)", nullptr);
    worksheet_write_string(notes, 0, 0, "my notes", nullptr);
    worksheet_write_number(notes, 1, 0, 42.5, nullptr);
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return file;
}

const Grid kGrid = {
    {"", "1", "2", "3", "4"},
    {"Sample       ", "SiO2", "T (oC)", "Group", "Jd"},
    {"1E3", "1,234.5000", "1100", "Quad", ""},
};

TEST(WorkbookMerge, WritesTheRangeAndKeepsEverythingElse) {
    ScratchFolder folder;
    const auto file = usersWorkbook(folder);
    const auto before = packageParts(file);
    ASSERT_TRUE(before.count("xl/worksheets/sheet1.xml"));

    const WorkbookMergeResult merged = merge(file, kGrid, resultNumbers);
    ASSERT_TRUE(merged.ok()) << merged.error;

    // Every other part is as it was; the workbook part only asks to be calculated afresh,
    // since a formula reads the written cells.
    const auto after = packageParts(file);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, content] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        if (name == "xl/worksheets/sheet1.xml" || name == "xl/workbook.xml") continue;
        EXPECT_EQ(after.at(name), content) << name;
    }
    EXPECT_NE(after.at("xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);

    const std::string& sheet = after.at("xl/worksheets/sheet1.xml");
    // Texts stay texts where the column holds texts ("1E3" is a sample, "1100" T as
    // entered); the numeric column's text is the number.
    EXPECT_NE(sheet.find("<c r=\"A3\" t=\"inlineStr\"><is><t>1E3</t></is></c>"), std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("<c r=\"B3\"><v>1234.5</v></c>"), std::string::npos);
    // The cell's format stays with the new value; an emptied cell keeps its format only.
    EXPECT_NE(sheet.find("<c r=\"C3\" s=\"1\" t=\"inlineStr\"><is><t>1100</t></is></c>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"E3\" s=\"1\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<t xml:space=\"preserve\">Sample       </t>"), std::string::npos);
    EXPECT_NE(sheet.find("<f>SUM(B3:B4)</f>"), std::string::npos);
    EXPECT_NE(sheet.find("<dimension ref=\"A1:G10\"/>"), std::string::npos);

    const WorkbookReadResult read = readWorkbookBlock(file, 10, 7);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(
        test::filledCells(read.block),
        (std::vector<std::string>{"0,1=1", "0,2=2", "0,3=3", "0,4=4", "0,6=0", "1,0=Sample       ",
                                  "1,1=SiO2", "1,2=T (oC)", "1,3=Group", "1,4=Jd", "1,5=beside",
                                  "2,0=1E3", "2,1=1234.5", "2,2=1100", "2,3=Quad", "9,0=below"}));
}

// A shorter export replaces the longer one before it: the rows of the earlier results right
// below the new ones are emptied, down to the first empty row; what lies to the right of
// the written columns, and a note after an empty row, stay.
TEST(WorkbookMerge, AShorterGridLeavesNoRowOfTheLongerOneBeforeIt) {
    ScratchFolder folder;
    const auto file = usersWorkbook(folder);
    Grid longer = kGrid;
    longer.push_back({"Di 2", "52.0000", "1150", "Quad", ""});
    longer.push_back({"Di 3", "", "", "", ""});
    ASSERT_TRUE(merge(file, longer, resultNumbers).ok());
    const Grid shorter = {{"", "1", "2", "3"}, {"Sample       ", "SiO2", "T (oC)", "Group"}};
    const WorkbookMergeResult merged = merge(file, shorter, resultNumbers);
    ASSERT_TRUE(merged.ok()) << merged.error;
    const WorkbookReadResult read = readWorkbookBlock(file, 10, 6);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(test::filledCells(read.block),
              (std::vector<std::string>{"0,1=1", "0,2=2", "0,3=3", "0,4=4", "1,0=Sample       ",
                                        "1,1=SiO2", "1,2=T (oC)", "1,3=Group", "1,4=Jd",
                                        "1,5=beside", "9,0=below"}));
    // An emptied cell keeps its format.
    const auto parts = packageParts(file);
    EXPECT_NE(parts.at("xl/worksheets/sheet1.xml").find("<c r=\"C3\" s=\"1\"/>"),
              std::string::npos);
}

TEST(WorkbookMerge, WithoutARuleEveryNumberLikeTextIsANumber) {
    ScratchFolder folder;
    const auto file = usersWorkbook(folder);
    ASSERT_TRUE(merge(file, {{"1E3", "0.0500", "007"}}).ok());
    const std::string sheet = packageParts(file).at("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A1\"><v>1000</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"B1\"><v>0.05</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"C1\" t=\"inlineStr\"><is><t>007</t></is></c>"), std::string::npos);
}

TEST(WorkbookMerge, TextsThatXmlCannotCarryAreEscapedAndReadBack) {
    ScratchFolder folder;
    const auto file = usersWorkbook(folder);
    const Grid grid = {{"a\x01z", "<&>", "_x0041_", "Fe\xC2\xB3\xE2\x81\xBA", "\xB5m"}};
    ASSERT_TRUE(merge(file, grid).ok());
    const WorkbookReadResult read = readWorkbookBlock(file, 1, 5);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(0, 0).text, "a\x01z");
    EXPECT_EQ(read.block.at(0, 1).text, "<&>");
    EXPECT_EQ(read.block.at(0, 2).text, "_x0041_");
    EXPECT_EQ(read.block.at(0, 3).text, "Fe\xC2\xB3\xE2\x81\xBA");
    EXPECT_EQ(read.block.at(0, 4).text, "\xC2\xB5m");  // a Windows-1252 byte: µ
}

// A package built by hand, with a calculation chain listing two formula cells.
test::ZipParts workbookWithCalcChain(bool formulaOutside) {
    test::ZipParts parts = test::minimalXlsx(
        "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>" +
        std::string(formulaOutside ? "<c r=\"H1\"><f>A1*2</f><v>4</v></c>" : "") + "</row>");
    const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    for (auto& [name, content] : parts) {
        if (name == "[Content_Types].xml")
            content =
                "<?xml version=\"1.0\"?><Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>";
        if (name == "xl/_rels/workbook.xml.rels")
            content.insert(content.find("</Relationships>"),
                           "<Relationship Id=\"rId9\" Type=\"" + ns +
                               "/calcChain\" Target=\"calcChain.xml\"/>");
    }
    parts.push_back({"xl/calcChain.xml",
                     "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\"><c r=\"A1\" i=\"1\"/>" +
                         std::string(formulaOutside ? "<c r=\"H1\"/>" : "") + "</calcChain>"});
    return parts;
}

TEST(WorkbookMerge, AFormulaOverwrittenLeavesTheCalculationChain) {
    for (const bool outside : {true, false}) {
        ScratchFolder folder;
        const auto file = folder.file("chain.xlsx");
        ASSERT_TRUE(test::writeZip(file, workbookWithCalcChain(outside)));
        const WorkbookMergeResult merged = merge(file, {{"new", "2"}});
        ASSERT_TRUE(merged.ok()) << merged.error;
        const auto parts = packageParts(file);
        if (outside) {
            // H1 stays in the chain, now with its sheet written out.
            EXPECT_EQ(parts.at("xl/calcChain.xml").find("r=\"A1\""), std::string::npos);
            EXPECT_NE(parts.at("xl/calcChain.xml").find("<c r=\"H1\" i=\"1\"/>"),
                      std::string::npos);
            EXPECT_NE(parts.at("xl/workbook.xml").find("<calcPr fullCalcOnLoad=\"1\"/>"),
                      std::string::npos)
                << parts.at("xl/workbook.xml");
        } else {
            // No formula left: the chain goes, with its relationship and content type.
            EXPECT_EQ(parts.count("xl/calcChain.xml"), 0u);
            EXPECT_EQ(parts.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
            EXPECT_EQ(parts.at("[Content_Types].xml").find("calcChain"), std::string::npos);
            EXPECT_EQ(parts.at("xl/workbook.xml").find("fullCalcOnLoad"), std::string::npos);
        }
        const WorkbookReadResult read = readWorkbookBlock(file, 1, 2);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.block.at(0, 0).text, "new");
    }
}

TEST(WorkbookMerge, AWorkbookThatCannotTakeTheResultsIsLeftUntouched) {
    struct Case {
        const char* name;
        std::string (*make)(const ScratchFolder&);  // writes the file, returns its name
        const char* reason;
    };
    const Case cases[] = {
        {"a text file",
         [](const ScratchFolder& f) {
             test::writeFileBytes(f.file("x.xlsx"), "Sample\tSiO2\n");
             return std::string("x.xlsx");
         },
         "not an .xlsx workbook"},
        {"a package cut short",
         [](const ScratchFolder& f) {
             const std::string bytes = test::readFileBytes(usersWorkbook(f));
             test::writeFileBytes(f.file("x.xlsx"), bytes.substr(0, bytes.size() / 2));
             return std::string("x.xlsx");
         },
         "damaged"},
        {"an encrypted workbook",
         [](const ScratchFolder& f) {
             test::writeFileBytes(f.file("x.xlsx"),
                                  test::compoundFile(std::string(200, 'x'), u"EncryptionInfo"));
             return std::string("x.xlsx");
         },
         "protected by a password"},
        {"an old workbook renamed",
         [](const ScratchFolder& f) {
             test::writeFileBytes(f.file("x.xlsx"), test::compoundFile(std::string(200, 'x')));
             return std::string("x.xlsx");
         },
         "older Office file"},
        {"a protected first sheet",
         [](const ScratchFolder& f) {
             lxw_workbook* book = workbook_new(f.file("x.xlsx").c_str());
             worksheet_protect(workbook_add_worksheet(book, "Locked"), nullptr, nullptr);
             workbook_close(book);
             return std::string("x.xlsx");
         },
         "\"Locked\" is protected"},
        {"an array formula across the range's edge",
         [](const ScratchFolder& f) {
             lxw_workbook* book = workbook_new(f.file("x.xlsx").c_str());
             lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
             worksheet_write_array_formula(sheet, 1, 0, 4, 0, "{=ROW(A2:A5)}", nullptr);
             workbook_close(book);
             return std::string("x.xlsx");
         },
         "A2:A5, which reach across"},
        {"a table's headings in the range",
         [](const ScratchFolder& f) {
             lxw_workbook* book = workbook_new(f.file("x.xlsx").c_str());
             lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
             worksheet_add_table(sheet, 1, 1, 5, 3, nullptr);
             workbook_close(book);
             return std::string("x.xlsx");
         },
         "Table1"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const auto file = folder.file(c.make(folder));
        const std::string bytes = test::readFileBytes(file);
        const auto namesInFolder = [&folder] {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> before = namesInFolder();
        const WorkbookMergeResult merged = merge(file, kGrid, resultNumbers);
        EXPECT_TRUE(merged.refused) << c.name;
        EXPECT_NE(merged.error.find(file.string()), std::string::npos) << merged.error;
        EXPECT_NE(merged.error.find(c.reason), std::string::npos) << c.name << ": " << merged.error;
        EXPECT_NE(merged.error.find("Nothing was written"), std::string::npos);
        EXPECT_EQ(test::readFileBytes(file), bytes) << c.name;
        EXPECT_EQ(namesInFolder(), before) << c.name;  // no temporary file left behind
    }
}

TEST(WorkbookMerge, AFileThatCannotBeReplacedIsReportedAndKept) {
    ScratchFolder folder;
    const auto file = usersWorkbook(folder);
    const std::string bytes = test::readFileBytes(file);
    // The folder cannot be written: as the superuser (who writes anywhere) by acting as
    // "nobody", otherwise by taking away the write permission.
    WorkbookMergeResult merged;
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0);
        merged = merge(file, kGrid, resultNumbers);
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        std::filesystem::permissions(
            folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        merged = merge(file, kGrid, resultNumbers);
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(merged.ok());
    EXPECT_FALSE(merged.refused);
    EXPECT_EQ(merged.cause, std::errc::permission_denied) << merged.error;
    EXPECT_NE(merged.error.find("cannot be written"), std::string::npos) << merged.error;
    EXPECT_EQ(test::readFileBytes(file), bytes);
}

}  // namespace
}  // namespace kalvoren

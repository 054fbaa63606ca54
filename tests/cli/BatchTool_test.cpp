// kalvoren-calc driven as a user drives it: files in, exit status, standard error and the
// result table out.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "classification/PlotDataFile.h"
#include "diagrams/DiagramCatalogue.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> f;
    std::size_t begin = 0;
    while (true) {
        const std::size_t tab = line.find('\t', begin);
        f.push_back(line.substr(begin, tab - begin));
        if (tab == std::string::npos) return f;
        begin = tab + 1;
    }
}

class BatchTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kalvoren-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::string& args) {
        const std::string cmd = std::string(KALVOREN_CALC) + " " + args + " >" +
                                (dir_ / "stdout").string() + " 2>" + (dir_ / "stderr").string() +
                                " </dev/null";
        Outcome o;
        const int raw = std::system(cmd.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = slurp(dir_ / "stdout");
        o.err = slurp(dir_ / "stderr");
        return o;
    }
    fs::path path(const std::string& name) const { return dir_ / name; }

    fs::path dir_;
};

// Two analyses written as an analysis file: a diopside (CaMgSi2O6 in wt%) and an
// augite with an orthopyroxene, P and T.
const std::string kDiopside[] = {"Di 1", "55.4917", "", "", "", "",        "",
                                 "",     "",        "", "", "", "18.6118", "25.8965"};
const char* const kAugite =
    "Aug 2\t51.7\t0.28\t8.38\t\t0.05\t\t6.69\t0.15\t\t\t\t21.4\t11.7\t0.64\t0\t\t\t\t\t15\t1325\t\t"
    "Opx 2\t52.7\t0.15\t8.1\t\t0\t\t8.48\t0.14\t\t\t\t29.4\t2.14\t0.14\t0\t\t\t";

std::string pyxOf(const std::vector<std::string>& lines) {
    std::string body;
    for (int r = 0; r < 1000; ++r) {
        if (r) body += '\r';
        body += r < static_cast<int>(lines.size()) ? lines[r] : std::string(41, '\t');
    }
    return "\"" + body + "\"\r\n";
}

std::string diopsideLine() {
    std::string line;
    for (int c = 0; c < 42; ++c) {
        if (c) line += '\t';
        if (c < 14) line += kDiopside[c];
    }
    return line;
}

TEST_F(BatchTool, UsageErrorsExitWithTwoAndShowTheUsage) {
    for (const std::string& args : {std::string(""), std::string("--mark nonsense x.pyx"),
                                    std::string("--frobnicate x.pyx")}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_NE(o.err.find("INPUT"), std::string::npos) << args;
    }
}

TEST_F(BatchTool, AnUnreadableInputExitsWithOneNamingTheFile) {
    const Outcome missing = run(path("nothere.pyx").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nothere.pyx"), std::string::npos);

    spit(path("empty.pyx"), "");
    const Outcome empty = run(path("empty.pyx").string());
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("empty.pyx"), std::string::npos);
}

TEST_F(BatchTool, WritesTheHeadingsAndOneLinePerCalculatedRow) {
    // Row 2 is empty: the analysis in row 3 below it is calculated all the same.
    spit(path("t.pyx"), pyxOf({diopsideLine(), std::string(41, '\t'), kAugite}));
    const Outcome o =
        run("--grid-headings -o " + path("r.tsv").string() + " " + path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string table = slurp(path("r.tsv"));
    EXPECT_EQ(table.find('\r'), std::string::npos);
    const std::vector<std::string> lines = splitOn(table, '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 22), "Sample       \t[SiO2(c)");
    // The 211 result columns, then the codes of the checks each row failed, under the
    // results screen's heading of that column, then the 20 columns of P and T solved
    // together (4 pairings: P, its 1 sigma, T, its 1 sigma, settled) and the values of the
    // 2 equilibrium tests of a pair.
    for (const std::string& line : lines) EXPECT_EQ(fieldsOf(line).size(), 234u);
    EXPECT_EQ(fieldsOf(lines[0])[211], "Checks");
    EXPECT_EQ(fieldsOf(lines[0])[212], "[P 32a+32d-Cpx");
    EXPECT_EQ(fieldsOf(lines[0])[231], "Settled]");
    EXPECT_EQ(fieldsOf(lines[0])[232], "[KD(Fe-Mg) Cpx-Opx");
    EXPECT_EQ(fieldsOf(lines[0])[233], "ΔT TBK90 Ca (oC)]");

    // The diopside's engine columns, by hand: Si 2 on T, Ca 1 and Mg 1, Wo 50 En 50.
    const std::vector<std::string> di = fieldsOf(lines[1]);
    EXPECT_EQ(di[0], "Di 1");
    EXPECT_EQ(di[19], "100.00");
    EXPECT_EQ(di[20], "5");    // P defaulted
    EXPECT_EQ(di[21], "900");  // T defaulted
    EXPECT_EQ(di[22], "2.0000");
    EXPECT_EQ(di[25], "2.0000");
    EXPECT_EQ(di[44], "1.0000");
    EXPECT_EQ(di[48], "50.00");
    EXPECT_EQ(di[49], "50.00");
    EXPECT_EQ(di[50], "0.00");
    EXPECT_EQ(di[125], "Ca-Mg-Fe pyroxene");
    // Without iron the diopside has no Fe-Mg order: KD is 0 and TMZ91 reads
    // 4449.5 / 1.75 - 273.15 = 2269 degrees C, hotter than any pyroxene: blank, and flagged.
    EXPECT_EQ(di[124], "");
    // TDN82 takes ln KD, which has no value at KD = 0: blank, and said why.
    EXPECT_EQ(di[123], "");
    EXPECT_EQ(di[211], "NO_PYROXENE_T;NO_VALUE");
    EXPECT_EQ(fieldsOf(lines[2])[0], "Aug 2");
    EXPECT_NE(o.err.find("P = 5(kbar) & T = 900(oC) are used for geothermobarometry."),
              std::string::npos);
    // The closing message counts the rows per failed check.
    EXPECT_NE(o.err.find("analyses failed a check"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(" NO_PYROXENE_T "), std::string::npos) << o.err;
}

TEST_F(BatchTool, MarksChangeTheRun) {
    spit(path("t.pyx"), pyxOf({kAugite}));
    const Outcome droop = run("--grid-headings " + path("t.pyx").string());
    const Outcome papike = run("--grid-headings --mark fe3Papike " + path("t.pyx").string());
    ASSERT_EQ(droop.status, 0);
    ASSERT_EQ(papike.status, 0);
    // Fe3+ (M1) differs between the two estimates.
    EXPECT_NE(fieldsOf(splitOn(droop.out, '\n')[1])[27],
              fieldsOf(splitOn(papike.out, '\n')[1])[27]);
}

TEST_F(BatchTool, NamedColumnTablesGiveTheSameResultsAsTheAnalysisFile) {
    spit(path("t.pyx"), pyxOf({kAugite}));
    const Outcome reference = run("--grid-headings " + path("t.pyx").string());
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string expected = splitOn(reference.out, '\n')[1];

    const std::string values[] = {"Aug 2", "51.7", "0.28", "8.38", "0.05", "6.69", "0.15",
                                  "21.4",  "11.7", "0.64", "0",    "15",   "1325"};
    struct Convention {
        std::string name, heading, row;
    } conventions[] = {
        {"suffix",
         "Sample_ID_Cpx,SiO2_Cpx,TiO2_Cpx,Al2O3_Cpx,Cr2O3_Cpx,FeOt_Cpx,MnO_Cpx,MgO_Cpx,CaO_Cpx,"
         "Na2O_Cpx,K2O_Cpx,P_kbar,T_C,Sample_ID_Opx,SiO2_Opx,TiO2_Opx,Al2O3_Opx,Cr2O3_Opx,"
         "FeOt_Opx,MnO_Opx,MgO_Opx,CaO_Opx,Na2O_Opx,K2O_Opx",
         ""},
        {"prefix and units",
         "Cpx_Sample,Cpx_SiO2,Cpx_TiO2,Cpx_Al2O3,Cpx_Cr2O3,Cpx_FeO,Cpx_MnO,Cpx_MgO,Cpx_CaO,"
         "Cpx_Na2O,Cpx_K2O,P_GPa,T_K,Opx_Sample,Opx_SiO2,Opx_TiO2,Opx_Al2O3,Opx_Cr2O3,Opx_FeO,"
         "Opx_MnO,Opx_MgO,Opx_CaO,Opx_Na2O,Opx_K2O",
         ""},
        {"grid headings",
         "Sample    ,SiO2    [c],TiO2    [c],Al2O3   [c],Cr2O3  [c],FeO     [c],MnO     [c],"
         "MgO     [c],CaO     [c],Na2O    [c],K2O     [c],P(kbar)  ,T(oC)   ,Sample    ,"
         "SiO2   [o],TiO2   [o],Al2O3 [o],Cr2O3  [o],FeO   [o],MnO   [o],MgO   [o],CaO   [o],"
         "Na2O  [o],K2O   [o]",
         ""},
    };
    const std::string opx = "Opx 2,52.7,0.15,8.1,0,8.48,0.14,29.4,2.14,0.14,0";
    for (Convention& c : conventions) {
        std::string row;
        for (int i = 0; i < 11; ++i) row += values[i] + ",";
        if (c.name == "prefix and units")
            row += "1.5,1598.15,";
        else
            row += "15,1325,";
        row += opx;
        spit(path("t.csv"), c.heading + "\r\n" + row + "\r\n");
        const Outcome o = run("--grid-headings " + path("t.csv").string());
        ASSERT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_EQ(splitOn(o.out, '\n')[1], expected) << c.name;
    }

    // Reordered columns, an unknown column and a TSV change nothing; the unknown one is named.
    spit(path("t.tsv"),
         "Notes\tT_C\tP_kbar\tSiO2_Cpx\tSample_ID_Cpx\tTiO2_Cpx\tAl2O3_Cpx\tCr2O3_Cpx\tFeO_Cpx\t"
         "MnO_Cpx\tMgO_Cpx\tCaO_Cpx\tNa2O_Cpx\tK2O_Cpx\tSample_ID_Opx\tSiO2_Opx\tTiO2_Opx\t"
         "Al2O3_Opx\tCr2O3_Opx\tFeO_Opx\tMnO_Opx\tMgO_Opx\tCaO_Opx\tNa2O_Opx\tK2O_Opx\n"
         "hello\t1325\t15\t51.7\tAug 2\t0.28\t8.38\t0.05\t6.69\t0.15\t21.4\t11.7\t0.64\t0\t"
         "Opx 2\t52.7\t0.15\t8.1\t0\t8.48\t0.14\t29.4\t2.14\t0.14\t0\n");
    const Outcome tsv = run("--grid-headings " + path("t.tsv").string());
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(splitOn(tsv.out, '\n')[1], expected);
    EXPECT_NE(tsv.err.find("\"Notes\" (1): not recognised"), std::string::npos) << tsv.err;
}

// A row that stops before the last headed columns leaves those cells empty, as if they
// had been written out empty.
TEST_F(BatchTool, AShortRowReadsAsOneWithEmptyCells) {
    const std::string heading =
        "Sample_ID_Cpx,SiO2_Cpx,TiO2_Cpx,Al2O3_Cpx,Cr2O3_Cpx,FeO_Cpx,MnO_Cpx,MgO_Cpx,CaO_Cpx,"
        "Na2O_Cpx,K2O_Cpx,P_kbar,T_C,Sample_ID_Opx,SiO2_Opx,MgO_Opx\n";
    const std::string cpx = "Aug 2,51.7,0.28,8.38,0.05,6.69,0.15,21.4,11.7,0.64,0,15";
    spit(path("short.csv"), heading + cpx + "\n" + cpx + ",1325\n");
    spit(path("full.csv"), heading + cpx + ",,,,\n" + cpx + ",1325,,,\n");
    const Outcome shortRows = run(path("short.csv").string());
    const Outcome fullRows = run(path("full.csv").string());
    ASSERT_EQ(shortRows.status, 0) << shortRows.err;
    ASSERT_EQ(fullRows.status, 0) << fullRows.err;
    EXPECT_EQ(splitOn(shortRows.out, '\n').size(), 3u);  // headings and two rows
    EXPECT_EQ(shortRows.out, fullRows.out);
}

TEST_F(BatchTool, QuotedFieldsWithCommasAndLineBreaksReadRight) {
    spit(path("q.csv"), "Sample,SiO2,MgO,CaO\n\"Di, core\nrim\",55.4917,18.6118,25.8965\n");
    const Outcome o = run(path("q.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(fieldsOf(splitOn(o.out, '\n')[1])[1], "Di, core rim");
}

TEST_F(BatchTool, ABrokenTableReportsItsLineAndLeavesNoOutput) {
    spit(path("b.csv"), "Sample,SiO2\nA,50\n\"B,51\n");
    const Outcome o = run("-o " + path("r.tsv").string() + " " + path("b.csv").string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line 3"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("b.csv"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("r.tsv")));
}

TEST_F(BatchTool, ATableWithoutOxideHeadingsIsRefusedSayingWhereItLooked) {
    spit(path("n.csv"), "Name,Rock,Age\nA,basalt,3\n");
    const Outcome o = run(path("n.csv").string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("n.csv"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("none of lines 1 to 2 holds three or more oxide headings"),
              std::string::npos)
        << o.err;
    // --positional is suggested only for a table whose first row is all numbers.
    EXPECT_EQ(o.err.find("--positional"), std::string::npos) << o.err;
    spit(path("numbers.csv"), "51.2,0.5,3.1\n50.9,0.6,3.3\n");
    const Outcome numbers = run(path("numbers.csv").string());
    EXPECT_EQ(numbers.status, 1);
    EXPECT_NE(numbers.err.find("--positional"), std::string::npos) << numbers.err;
}

TEST_F(BatchTool, CalculatesEveryRowOfALargeTableAndKeepsEmptyRowsWhenAsked) {
    std::string csv = "Sample,SiO2,MgO,CaO\n";
    for (int i = 0; i < 1500; ++i)
        csv +=
            (i == 700 ? std::string("gap,,,") : "Di " + std::to_string(i) + ",55.49,18.61,25.9") +
            "\n";
    spit(path("big.csv"), csv);
    const Outcome all = run("-q " + path("big.csv").string());
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(splitOn(all.out, '\n').size(), 1 + 1499u);

    const Outcome kept = run("-q --keep-empty " + path("big.csv").string());
    const std::vector<std::string> lines = splitOn(kept.out, '\n');
    ASSERT_EQ(lines.size(), 1 + 1500u);
    // The empty row keeps its place and its line number in the input: input_row, then the
    // 211 result fields, the checks, the 20 solved P and T and the 2 equilibrium values,
    // all empty.
    EXPECT_EQ(lines[701], "702" + std::string(234, '\t'));
    EXPECT_EQ(fieldsOf(lines[702])[0], "703");
    EXPECT_EQ(fieldsOf(lines[702])[1], "Di 701");
}

// --keep-empty promises that output row n belongs to input row n: a row of another phase
// keeps its place too, blank but for its input row and a checks field that says why.
TEST_F(BatchTool, KeepEmptyKeepsARowForEachRowOfAnotherPhase) {
    spit(path("export.csv"),
         "Sample,Mineral,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O\n"
         "W1,cpx 1,51.7,0.28,8.38,6.69,21.4,11.7,0.64\n"
         "W1,grt 2,41.2,0.3,22.6,9.9,19.8,5.1,0.02\n"
         "W1,Opx 3,55.1,0.1,2.5,10.9,30.2,1.0,0.02\n"
         "W2,Hbl 4,43.5,2.1,11.8,11.1,14.2,11.4,2.4\n"
         "W2,,,,,,,,\n"
         "W2,cpx 5,52.0,0.3,6.1,4.0,16.2,20.1,1.2\n");
    const Outcome o = run("-q --keep-empty " + path("export.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = splitOn(o.out, '\n');
    ASSERT_EQ(lines.size(), 1 + 6u) << o.out;
    const std::vector<std::string> headings = fieldsOf(lines[0]);
    const auto checksColumn = static_cast<std::size_t>(
        std::find(headings.begin(), headings.end(), "checks") - headings.begin());
    ASSERT_LT(checksColumn, headings.size());
    for (int i = 1; i <= 6; ++i) {
        const std::vector<std::string> f = fieldsOf(lines[static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), headings.size()) << i;
        EXPECT_EQ(f[0], std::to_string(i + 1));
    }
    // Rows 3 (grt 2) and 5 (Hbl 4): only the input row and the reason.
    const std::pair<std::size_t, const char*> others[] = {{2, "OTHER_PHASE: grt 2"},
                                                          {4, "OTHER_PHASE: Hbl 4"}};
    for (const auto& [line, reason] : others) {
        std::vector<std::string> f = fieldsOf(lines[line]);
        EXPECT_EQ(f[checksColumn], reason);
        f[0].clear();
        f[checksColumn].clear();
        EXPECT_EQ(std::count(f.begin(), f.end(), std::string()),
                  static_cast<std::ptrdiff_t>(f.size()))
            << lines[line];
    }
    // The empty row stays empty, the Opx is calculated, and the count is unchanged.
    EXPECT_EQ(fieldsOf(lines[5])[checksColumn], "");
    const auto opxSilica = static_cast<std::size_t>(
        std::find(headings.begin(), headings.end(), "SiO2_Opx") - headings.begin());
    ASSERT_LT(opxSilica, headings.size());
    EXPECT_EQ(fieldsOf(lines[3])[opxSilica], "55.1");
    EXPECT_NE(o.err.find("2 rows of other phases passed over"), std::string::npos) << o.err;
    // Without --keep-empty the other phases leave no row.
    EXPECT_EQ(splitOn(run("-q " + path("export.csv").string()).out, '\n').size(), 1 + 3u);
}

// --check-sentences adds one last column with the sentences the results screen shows in
// its tooltip; every other field is as without it.
TEST_F(BatchTool, CheckSentencesAddOneColumnAndChangeNothingElse) {
    // A hornblende labelled as a pyroxene (LEPR 31278; K, Ti and Ca + Na per 6 oxygens by
    // hand in tests/classification/PhaseFit_test.cpp: 0.01943, 0.04781, 0.58016).
    spit(path("probe.csv"),
         "Sample,Mineral,SiO2,TiO2,Al2O3,FeO,MnO,MgO,CaO,Na2O,K2O\n"
         "H1,px 2,46.68,1.67,9.95,11.13,0.27,14.17,10.44,2.09,0.40\n"
         "G1,grt 3,41.2,0.3,22.6,9.9,0,19.8,5.1,0.02,0\n");
    const Outcome plain = run("-q --keep-empty " + path("probe.csv").string());
    const Outcome told = run("-q --keep-empty --check-sentences " + path("probe.csv").string());
    ASSERT_EQ(told.status, 0) << told.err;
    const std::vector<std::string> before = splitOn(plain.out, '\n');
    const std::vector<std::string> after = splitOn(told.out, '\n');
    ASSERT_EQ(after.size(), 3u);
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> last;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t tab = after[i].rfind('\t');
        ASSERT_NE(tab, std::string::npos);
        EXPECT_EQ(after[i].substr(0, tab), before[i]);
        last.push_back(after[i].substr(tab + 1));
    }
    EXPECT_EQ(last[0], "check_sentences");
    EXPECT_NE(last[1].find("NOT_PYROXENE: "), std::string::npos) << last[1];
    EXPECT_NE(last[1].find("Labelled \"px 2\", but it carries K (0.019 apfu) with Ti (0.048) "
                           "and Ca + Na of 0.58, as amphibole does"),
              std::string::npos)
        << last[1];
    // Sentences of several checks share the one field.
    EXPECT_NE(last[1].find(" | "), std::string::npos) << last[1];
    EXPECT_EQ(last[2], "OTHER_PHASE: grt 3: another phase, not calculated.");
}

TEST_F(BatchTool, CsvOutputQuotesFieldsAsRfc4180Says) {
    spit(path("q.csv"), "Sample,SiO2,MgO,CaO\n\"say \"\"di\"\"\",5549.17,1861.18,2589.65\n");
    const Outcome o =
        run("--grid-headings -o " + path("r.csv").string() + " " + path("q.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string table = slurp(path("r.csv"));
    const std::string row = splitOn(table, '\n')[1];
    EXPECT_EQ(row.substr(0, 21), "\"say \"\"di\"\"\",5549.17,");
    // The total 10,000.00 holds a group separator and is quoted.
    EXPECT_NE(row.find(",\"10,000.00\","), std::string::npos) << row.substr(0, 200);
}

TEST_F(BatchTool, CellsThatAreNotPlainNumbersAreListed) {
    spit(path("t.pyx"),
         pyxOf({"X\t51,23\t\t\t\t\t\t\t\t\t\t\t18\t25\t<0.01" + std::string(27, '\t')}));
    const Outcome o = run(path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("\"51,23\" read as 51"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\"<0.01\" read as 0"), std::string::npos) << o.err;
}

TEST_F(BatchTool, AnOutputThatCannotBeWrittenExitsWithOne) {
    spit(path("t.pyx"), pyxOf({diopsideLine()}));
    const Outcome o = run("-o " + path("missing/r.tsv").string() + " " + path("t.pyx").string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("r.tsv"), std::string::npos);
}

TEST_F(BatchTool, WritesTheDataFiles) {
    spit(path("t.pyx"), pyxOf({diopsideLine(), kAugite}));
    const Outcome o = run("--plot-data " + path("plots").string() + " " + path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* name :
         {"QJ.dat", "QJDAE.dat", "WOENFS.dat", "CAMGFEMN.dat", "ALIVALVI.dat", "TINAALIV.dat",
          "WOENFSLindsley.dat", "VCELLVM1.dat", "VCELLVM1ANHYD.dat", "VCELLVM1CORNIM99.dat",
          "VCELLVM1NIM99.dat", "PT.dat"})
        EXPECT_TRUE(fs::exists(path("plots") / name)) << name;
    EXPECT_EQ(slurp(path("plots") / "QJ.dat").substr(0, 8), "SampleNo");
}

}  // namespace

namespace {

TEST_F(BatchTool, DrawsEveryDiagramFromItsOwnDataFiles) {
    spit(path("t.pyx"), pyxOf({diopsideLine(), kAugite}));
    const Outcome o = run("--plot-data " + path("d").string() + " --diagrams " +
                          path("d").string() + " " + path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    int svgs = 0;
    for (const auto& entry : fs::directory_iterator(path("d")))
        if (entry.path().extension() == ".svg") ++svgs;
    EXPECT_EQ(svgs, 19);
    EXPECT_TRUE(fs::exists(path("d") / "PT.svg"));
    EXPECT_TRUE(fs::exists(path("d") / "QJ.svg"));
    EXPECT_NE(slurp(path("d") / "WOENFS1.svg").find("<title>Di 1</title>"), std::string::npos);

    // Without --plot-data the data files go to a scratch folder that does not stay behind.
    const Outcome alone = run("--diagrams " + path("only").string() + " " + path("t.pyx").string());
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(fs::exists(path("only") / "VCELLVM1NIM99.svg"));
    EXPECT_FALSE(fs::exists(path("only") / "QJ.dat"));
}

// The P-T diagram of --diagrams: bars of the methods' errors without the Monte Carlo,
// ellipses with it; its pairing and density are options, checked before the run.
TEST_F(BatchTool, PressureTemperatureDiagramWithItsOptions) {
    spit(path("t.pyx"), pyxOf({diopsideLine(), kAugite}));
    const auto countIn = [](const std::string& svg, const std::string& group) {
        const std::size_t at = svg.find("<g class=\"" + group + "\">");
        if (at == std::string::npos) return std::size_t{0};
        const std::size_t end = svg.find("</g>", at);
        std::size_t n = 0;
        for (std::size_t p = svg.find("\n<", at); p < end; p = svg.find("\n<", p + 1)) ++n;
        return n - 1;  // the closing tag's line
    };
    const Outcome plain = run("--diagrams " + path("a").string() + " " + path("t.pyx").string());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string bars = slurp(path("a") / "PT.svg");
    EXPECT_EQ(countIn(bars, "error-ellipses"), 0u);
    EXPECT_GT(countIn(bars, "error-bars"), 0u) << bars;
    EXPECT_NE(bars.find("2.70 g/cm³"), std::string::npos);

    const Outcome drawn = run("--mc 40 --seed 7 --crust-density 3 --diagrams " +
                              path("b").string() + " " + path("t.pyx").string());
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string ellipses = slurp(path("b") / "PT.svg");
    EXPECT_GT(countIn(ellipses, "error-ellipses"), 0u) << ellipses;
    EXPECT_NE(ellipses.find("3.00 g/cm³"), std::string::npos);

    // --no-title and --no-caption leave them out of every diagram.
    const Outcome bare = run("--no-title --no-caption --diagrams " + path("e").string() + " " +
                             path("t.pyx").string());
    ASSERT_EQ(bare.status, 0) << bare.err;
    for (const char* name : {"PT.svg", "QJ.svg"}) {
        const std::string svg = slurp(path("e") / name);
        EXPECT_EQ(svg.find("class=\"title\""), std::string::npos) << name;
        EXPECT_EQ(svg.find("class=\"caption\""), std::string::npos) << name;
        EXPECT_NE(svg.find("class=\"markers\""), std::string::npos) << name;
    }

    for (const std::string bad : {"--pt-pairing 39+37", "--crust-density 0.5"}) {
        const Outcome o =
            run(bad + " --diagrams " + path("c").string() + " " + path("t.pyx").string());
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_NE(o.err.find(bad.substr(0, bad.find(' '))), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(path("c"))) << bad;
    }
}

}  // namespace

#include "platform/Workbook.h"

namespace {

TEST_F(BatchTool, WorkbooksInTheEntryLayoutGiveTheSameResultsAsTheAnalysisFile) {
    const std::string data = KALVOREN_TEST_DATA_DIR "/published";
    const Outcome pyx = run("--grid-headings " + data + "/pairs_lepr_wet_01.pyx");
    ASSERT_EQ(pyx.status, 0) << pyx.err;
    const std::vector<std::string> expected = splitOn(pyx.out, '\n');
    for (const char* name : {"pairs_lepr_wet_import100.xlsx", "pairs_lepr_wet_import100.xls"}) {
        const Outcome o = run("--grid-headings " + data + "/" + name);
        ASSERT_EQ(o.status, 0) << name << ": " << o.err;
        const std::vector<std::string> lines = splitOn(o.out, '\n');
        ASSERT_EQ(lines.size(), 101u) << name;  // the first 100 rows of the same table
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], expected[i]) << name << i;
    }
}

TEST_F(BatchTool, WritesTheResultsWorkbookAsTheExportLaysOutTheGrid) {
    spit(path("t.pyx"), pyxOf({diopsideLine(), kAugite}));
    const Outcome o =
        run("--grid-headings -o " + path("r.xlsx").string() + " " + path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const kalvoren::WorkbookReadResult book = kalvoren::readWorkbookBlock(path("r.xlsx"), 5, 212);
    ASSERT_TRUE(book.ok()) << book.error;
    EXPECT_EQ(book.block.at(0, 0).text, "");
    EXPECT_EQ(book.block.at(0, 1).text, "1");
    EXPECT_EQ(book.block.at(0, 211).text, "211");
    EXPECT_EQ(book.block.at(1, 0).text, "Sample       ");
    EXPECT_EQ(book.block.at(1, 210).text, "Chk for Opx");
    EXPECT_EQ(book.block.at(1, 211).text, "Checks");
    EXPECT_EQ(book.block.at(2, 0).text, "Di 1");
    EXPECT_EQ(book.block.at(2, 211).text, "NO_PYROXENE_T;NO_VALUE");
    // "2.0000" went in as the number 2, "100.00" as 100.
    EXPECT_EQ(book.block.at(2, 22).text, "2");
    EXPECT_EQ(book.block.at(2, 19).text, "100");
    EXPECT_EQ(book.block.at(3, 0).text, "Aug 2");
    EXPECT_EQ(book.block.at(4, 0).kind, kalvoren::WorkbookCell::Empty);
}

// A sample named like a number and T entered with a thousands comma stay the texts they
// were (as numbers they would read back as "1000" and "1100").
TEST_F(BatchTool, TextColumnsOfTheResultsWorkbookStayText) {
    std::string line = diopsideLine();
    line.replace(0, line.find('\t'), "1E3");
    std::size_t t = 0;
    for (int field = 0; field < 21; ++field) t = line.find('\t', t) + 1;
    line.insert(t, "1,100");
    spit(path("t.pyx"), pyxOf({line}));
    const Outcome o =
        run("--grid-headings -o " + path("r.xlsx").string() + " " + path("t.pyx").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const kalvoren::WorkbookReadResult book = kalvoren::readWorkbookBlock(path("r.xlsx"), 3, 211);
    ASSERT_TRUE(book.ok()) << book.error;
    EXPECT_EQ(book.block.at(2, 0).text, "1E3");
    EXPECT_EQ(book.block.at(2, 21).text, "1,100");
    EXPECT_EQ(book.block.at(2, 22).text, "2");  // a numeric column: the number

    // With names: one heading row, and input_row before the result columns.
    const Outcome named = run("-o " + path("n.xlsx").string() + " " + path("t.pyx").string());
    ASSERT_EQ(named.status, 0) << named.err;
    const kalvoren::WorkbookReadResult names = kalvoren::readWorkbookBlock(path("n.xlsx"), 2, 212);
    ASSERT_TRUE(names.ok()) << names.error;
    EXPECT_EQ(names.block.at(1, 0).text, "1");
    EXPECT_FALSE(std::isnan(names.block.at(1, 0).number));  // input_row is a number
    EXPECT_EQ(names.block.at(1, 1).text, "1E3");
    EXPECT_EQ(names.block.at(1, 22).text, "1,100");
    EXPECT_EQ(names.block.at(1, 23).text, "2");
}

}  // namespace

namespace {

TEST_F(BatchTool, ALongListOfCellsThatAreNotPlainNumbersIsCountedNotKept) {
    std::string csv = "Sample,SiO2,MgO,CaO\n";
    for (int i = 0; i < 300; ++i) csv += "Di,\"55,49\",18.61,25.9\n";
    spit(path("c.csv"), csv);
    const Outcome o = run("-q " + path("c.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("300 cells were not a plain number"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("... and 280 more"), std::string::npos) << o.err;
}

}  // namespace

namespace {

// The default table: input_row, then the unique names; each row traced to its input row.
TEST_F(BatchTool, WritesInputRowAndTheMachineFriendlyNamesByDefault) {
    spit(path("t.csv"),
         "Table 1\nSiO2,MgO,CaO\n55.4917,18.6118,25.8965\n,,\n55.4917,18.6118,25.8965\n");
    const Outcome o = run("-o " + path("r.csv").string() + " " + path("t.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = splitOn(slurp(path("r.csv")), '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 41), "input_row,Sample_Cpx,SiO2_Cpx,TiO2_Cpx,Al");
    EXPECT_EQ(splitOn(lines[0], ',').size(), 235u);
    EXPECT_EQ(splitOn(lines[0], ',')[211], "Check_Opx");
    EXPECT_EQ(splitOn(lines[0], ',')[212], "checks");
    EXPECT_EQ(splitOn(lines[0], ',')[213], "P_Solved_32a32d_Cpx_kbar");
    EXPECT_EQ(splitOn(lines[0], ',')[232], "Settled_39_37_CpxOpx");
    EXPECT_EQ(splitOn(lines[0], ',')[233], "KD_FeMg_CpxOpx");
    EXPECT_EQ(splitOn(lines[0], ',').back(), "dT_TBK90_Ca_CpxOpx_C");
    // No sample column: the sample is the row's line in the input.
    EXPECT_EQ(lines[1].substr(0, 24), "3,row 3,55.4917,0,0,0,0,");
    EXPECT_EQ(lines[2].substr(0, 8), "5,row 5,");

    // In a workbook the names form one heading row.
    const Outcome book = run("-o " + path("r.xlsx").string() + " " + path("t.csv").string());
    ASSERT_EQ(book.status, 0) << book.err;
    const kalvoren::WorkbookReadResult read = kalvoren::readWorkbookBlock(path("r.xlsx"), 3, 212);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(0, 0).text, "input_row");
    EXPECT_EQ(read.block.at(0, 211).text, "Check_Opx");
    EXPECT_EQ(read.block.at(1, 0).text, "3");
    EXPECT_EQ(read.block.at(1, 1).text, "row 3");
    EXPECT_EQ(read.block.at(2, 0).text, "5");
}

// What the run did with the rows is said, each count on its own line.
TEST_F(BatchTool, TheClosingMessageCountsTheDefaultsAndTheRowsPassedOver) {
    spit(path("t.csv"),
         "Sample,SiO2,MgO,CaO,P_kbar,T_C\n"
         "a,55.4917,18.6118,25.8965,0,\n"   // P 0 and T empty: both defaults
         "b,55.4917,18.6118,25.8965,12,\n"  // T empty
         "1 s.d.,,0.2,0.3,,\n"              // no SiO2: passed over, and said
         ",,,,,\n"                          // nothing at all: not worth a word
         "c,55.4917,18.6118,25.8965,12,1100\n");
    const Outcome o = run("-q " + path("t.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("kalvoren-calc: P = 5(kbar) & T = 900(oC) are used for "
                         "geothermobarometry.\n"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("the default P = 5 kbar was used in 1 row (P empty or 0)\n"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("the default T = 900 \xC2\xB0"
                         "C was used in 2 rows (T empty)\n"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("1 row was skipped because the clinopyroxene SiO2 was empty or 0: 4\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(splitOn(o.out, '\n').size(), 4u);
}

// A run that calculates nothing exits with 1 and says why; the previous output stays.
TEST_F(BatchTool, ARunThatCalculatesNothingFails) {
    spit(path("r.tsv"), "previous\n");
    spit(path("empty.csv"), "Sample,SiO2,MgO,CaO\na,,18,25\nb,0,18,25\n");
    const Outcome o = run("-o " + path("r.tsv").string() + " " + path("empty.csv").string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("nothing was calculated from '" + path("empty.csv").string() +
                         "': the clinopyroxene SiO2 is empty or 0 in every row"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(slurp(path("r.tsv")), "previous\n");

    spit(path("headings.csv"), "Sample,SiO2,MgO,CaO\n");
    const Outcome none = run(path("headings.csv").string());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("it holds no analysis"), std::string::npos) << none.err;
}

// The published pairs as a named-column table give, row for row, what the analysis file
// of the same analyses gives.
TEST_F(BatchTool, APublishedNamedColumnTableEqualsItsAnalysisFile) {
    const std::string data = KALVOREN_TEST_DATA_DIR "/published";
    const Outcome pyx = run("--grid-headings " + data + "/pairs_lepr_wet_01.pyx");
    const Outcome csv = run("--grid-headings " + data + "/pairs_lepr_wet_01.csv");
    ASSERT_EQ(pyx.status, 0) << pyx.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(splitOn(csv.out, '\n').size(), 1 + 317u);
    EXPECT_EQ(csv.out, pyx.out);
}

}  // namespace

namespace {

// The KD(Fe-Mg) of each pair is the one Putirka's own two-pyroxene spreadsheet gives for
// it, to the 4 decimals it caches.
TEST_F(BatchTool, PairKdIsTheOnePutirkasSpreadsheetGives) {
    const std::string data = KALVOREN_TEST_DATA_DIR "/published";
    const Outcome o = run("-q " + data + "/pairs_putirka2px_01.pyx");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = splitOn(o.out, '\n');
    const std::vector<std::string> heads = fieldsOf(lines[0]);
    const auto at = static_cast<std::size_t>(
        std::find(heads.begin(), heads.end(), "KD_FeMg_CpxOpx") - heads.begin());
    ASSERT_LT(at, heads.size());
    const std::vector<std::string> reference =
        splitOn(slurp(data + "/reference_putirka2px_kd.csv"), '\n');
    ASSERT_EQ(reference.size(), lines.size());  // a heading and 22 pairs each
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::string published = reference[r].substr(reference[r].rfind(',') + 1);
        EXPECT_NEAR(std::stod(fieldsOf(lines[r])[at]), std::stod(published), 0.00006)
            << reference[r];
    }
}

// Putirka's two-pyroxene spreadsheet as published (title block, group headings, P in GPa,
// columns of its own calculations) gives, row for row, what the analysis file made from it
// gives: every field but the sample names, which the file composed from author and run.
TEST_F(BatchTool, APublishedCalculatingWorkbookReadsAsItsAnalysisFile) {
    const std::string data = KALVOREN_TEST_DATA_DIR "/published";
    const Outcome book = run("--grid-headings " + data + "/pairs_putirka2px_spreadsheet.xlsx");
    const Outcome pyx = run("--grid-headings " + data + "/pairs_putirka2px_01.pyx");
    ASSERT_EQ(book.status, 0) << book.err;
    ASSERT_EQ(pyx.status, 0) << pyx.err;
    EXPECT_NE(book.err.find("headings in row 15 under the group headings of row 14"),
              std::string::npos)
        << book.err.substr(0, 400);
    const std::vector<std::string> bookRows = splitOn(book.out, '\n');
    const std::vector<std::string> pyxRows = splitOn(pyx.out, '\n');
    // The workbook's first analysis (row 16) has no P and T and is not in the file.
    ASSERT_EQ(bookRows.size(), 1 + 23u);
    ASSERT_EQ(pyxRows.size(), 1 + 22u);
    for (std::size_t r = 1; r < pyxRows.size(); ++r) {
        std::vector<std::string> fromBook = fieldsOf(bookRows[r + 1]);
        std::vector<std::string> fromFile = fieldsOf(pyxRows[r]);
        ASSERT_EQ(fromBook.size(), 234u);  // with the checks, the solved P and T and the KD
        EXPECT_NE(fromFile[0].find(fromBook[0]), std::string::npos) << fromFile[0];
        fromBook[0] = fromFile[0] = fromBook[131] = fromFile[131] = "";
        EXPECT_EQ(fromBook, fromFile) << "row " << r;
    }
}

}  // namespace

namespace {

// The lines of a named-column table of the repository, without its heading and line ends.
std::vector<std::string> dataLines(const std::string& file, std::string& heading) {
    std::vector<std::string> lines = splitOn(slurp(file), '\n');
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    heading = lines.front();
    lines.erase(lines.begin());
    return lines;
}

// The published pairs and lone Cpx cycled into a table of some thousand rows (several
// blocks of the workers), with rows passed over, cells that are not plain numbers and the
// default P and T among them: on any number of threads the results, the data files, the
// diagrams coloured by a column and what the tool says are the same, byte for byte.
TEST_F(BatchTool, GivesTheSameFilesAndWordsForOneTwoAndEightJobs) {
    const std::string data = KALVOREN_TEST_DATA_DIR "/published";
    std::string heading;
    const std::vector<std::string> pairs = dataLines(data + "/pairs_lepr_wet_01.csv", heading);
    const std::vector<std::string> cpx = dataLines(data + "/cpx_kilauea2018_01.csv", heading);
    std::string csv = heading + "\n";
    for (std::size_t i = 0; i < 1300; ++i) {
        std::vector<std::string> fields =
            splitOn(i % 3 == 2 ? cpx[i % cpx.size()] : pairs[i % pairs.size()], ',');
        fields.resize(42);
        if (i % 61 == 0) fields[1] = "";       // no SiO2: passed over
        if (i % 37 == 0) fields[2] = "<0.01";  // read by its leading number, and listed
        // (but for row 0, which is passed over)
        std::string line;
        for (std::size_t f = 0; f < fields.size(); ++f) line += (f ? "," : "") + fields[f];
        csv += line + "\n";
    }
    spit(path("mix.csv"), csv);

    std::vector<std::string> says;
    for (const int jobs : {1, 2, 8}) {
        const std::string out = "j" + std::to_string(jobs);
        const Outcome o =
            run("--jobs " + std::to_string(jobs) + " --keep-empty -o " +
                path(out + ".tsv").string() + " --plot-data " + path(out + "-data").string() +
                " --diagrams " + path(out + "-diagrams").string() +
                " --colour-by TP08_1_CpxOpx_C " + path("mix.csv").string());
        ASSERT_EQ(o.status, 0) << o.err;
        says.push_back(o.err);
    }
    // 22 rows lose their Cpx SiO2 (i = 61 k); the 15 pair rows among them (k not 2 mod 3)
    // hold an orthopyroxene alone and are calculated as one, the 7 Cpx rows are passed
    // over. Of the 36 rows with "<0.01" (i = 37 k) every one is calculated: row 0 is such a
    // pair row.
    EXPECT_NE(says[0].find("kalvoren-calc: 1293 analyses calculated"), std::string::npos)
        << says[0];
    EXPECT_NE(says[0].find("(15 of them an orthopyroxene alone)"), std::string::npos) << says[0];
    EXPECT_NE(says[0].find("7 rows were skipped"), std::string::npos) << says[0];
    EXPECT_NE(says[0].find("36 cells were not a plain number"), std::string::npos) << says[0];
    EXPECT_EQ(says[1], says[0]);
    EXPECT_EQ(says[2], says[0]);
    EXPECT_EQ(splitOn(slurp(path("j1.tsv")), '\n').size(), 1 + 1300u);
    for (const char* jobs : {"j2", "j8"}) {
        EXPECT_EQ(slurp(path(std::string(jobs) + ".tsv")), slurp(path("j1.tsv"))) << jobs;
        for (const char* folder : {"-data", "-diagrams"}) {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(path(std::string("j1") + folder)))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names.size(), folder == std::string("-data")
                                        ? std::size_t{kalvoren::kPlotDataFileCount}
                                        : std::size_t{kalvoren::kDiagramCount});
            for (const std::string& name : names)
                EXPECT_EQ(slurp(path(jobs + std::string(folder)) / name),
                          slurp(path(std::string("j1") + folder) / name))
                    << jobs << " " << name;
        }
    }
}

// A microprobe export of mixed phases: only the pyroxenes are calculated, the others are
// counted per phase; --pair-by makes one result row of each Cpx-Opx pair, named by both
// input rows.
TEST_F(BatchTool, PassesOverOtherPhasesAndPairsThePyroxenesByAColumn) {
    spit(path("export.csv"),
         "Sample,Mineral,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O\n"
         "W1,cpx 1,51.7,0.28,8.38,6.69,21.4,11.7,0.64\n"
         "W1,grt 2,41.2,0.3,22.6,9.9,19.8,5.1,0.02\n"
         "W1,Opx 3,55.1,0.1,2.5,10.9,30.2,1.0,0.02\n"
         "W2,Hbl 4,43.5,2.1,11.8,11.1,14.2,11.4,2.4\n"
         "W2,cpx 5,52.0,0.3,6.1,4.0,16.2,20.1,1.2\n");
    const Outcome single = run("-q " + path("export.csv").string());
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.err.find("kalvoren-calc: 2 rows of other phases passed over (column "
                              "\"Mineral\"): garnet 1, amphibole 1\n"),
              std::string::npos)
        << single.err;
    for (const std::string& line : splitOn(single.out, '\n'))
        EXPECT_TRUE(line.rfind("3\t", 0) != 0 && line.rfind("5\t", 0) != 0) << line;

    const Outcome pairs = run("-q --pair-by Sample " + path("export.csv").string());
    ASSERT_EQ(pairs.status, 0) << pairs.err;
    const std::vector<std::string> lines = splitOn(pairs.out, '\n');
    ASSERT_EQ(lines.size(), 2u) << pairs.out;
    const std::vector<std::string> headings = fieldsOf(lines[0]);
    const std::vector<std::string> row = fieldsOf(lines[1]);
    ASSERT_EQ(row.size(), headings.size());
    const auto field = [&](const std::string& name) {
        for (std::size_t c = 0; c < headings.size(); ++c)
            if (headings[c] == name) return row[c];
        return std::string("(no column ") + name + ")";
    };
    EXPECT_EQ(field("input_row"), "2");
    EXPECT_EQ(field("Sample_Cpx"), "W1 (row 2)");
    EXPECT_EQ(field("Sample_Opx"), "W1 (row 4)");
    EXPECT_EQ(field("SiO2_Opx"), "55.1");
    EXPECT_NE(pairs.err.find("kalvoren-calc: 1 pair of a clinopyroxene and an orthopyroxene "
                             "with the same \"Sample\"; without a partner: 1 Cpx row, 0 Opx "
                             "rows\n"),
              std::string::npos)
        << pairs.err;

    spit(path("garnets.csv"),
         "Point,Mineral,SiO2,Al2O3,FeO,MgO,CaO\n1,Grt,41.2,22.6,9.9,19.8,5.1\n");
    const Outcome garnets = run(path("garnets.csv").string());
    EXPECT_EQ(garnets.status, 1);
    EXPECT_NE(garnets.err.find("its analyses are all of other phases (garnet 1)"),
              std::string::npos)
        << garnets.err;

    const Outcome missing = run("--pair-by Rock " + path("export.csv").string());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--pair-by: no column of"), std::string::npos) << missing.err;
}

}  // namespace

// The Monte Carlo of the analysis: off by default (the columns end with the solved P and
// T), switched on by --mc; the same seed repeats exactly, for any number of jobs, and
// the table's error columns are used.
TEST_F(BatchTool, MonteCarloAddsItsColumnsOnlyWhenAskedAndRepeats) {
    spit(path("t.csv"),
         "Sample,SiO2,TiO2,Al2O3,Cr2O3,FeO,MnO,MgO,CaO,Na2O,Na2O_Err\n"
         "A,51.5,0.5,3.5,0.3,6.0,0.15,15.5,21.5,0.5,0\n"
         "B,51.5,0.5,3.5,0.3,6.0,0.15,15.5,21.5,0.5,0.05\n");
    const Outcome plain = run("-q " + path("t.csv").string());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(fieldsOf(splitOn(plain.out, '\n')[0]).back(), "dT_TBK90_Ca_CpxOpx_C");

    const Outcome a = run("-q --mc 300 --seed 5 -j 1 " + path("t.csv").string());
    const Outcome b = run("-q --mc 300 --seed 5 -j 2 " + path("t.csv").string());
    const Outcome c = run("-q --mc 300 --seed 6 " + path("t.csv").string());
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    const std::vector<std::string> lines = splitOn(a.out, '\n');
    const std::vector<std::string> heads = fieldsOf(lines[0]);
    // The rows without --mc are the first fields of the rows with it.
    EXPECT_EQ(lines[1].substr(0, splitOn(plain.out, '\n')[1].size()), splitOn(plain.out, '\n')[1]);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(heads.begin(), heads.end(), name) -
                                        heads.begin());
    };
    const std::size_t draws = column("N_Solved_32a32d_Cpx_MC");
    ASSERT_LT(draws, heads.size());
    EXPECT_EQ(fieldsOf(lines[1])[draws], "300");
    // --mc alone draws 1000.
    const Outcome d = run("-q --mc " + path("t.csv").string());
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(fieldsOf(splitOn(d.out, '\n')[1])[draws], "1000");
    EXPECT_EQ(run("-q --mc 0 " + path("t.csv").string()).status, 2);
}

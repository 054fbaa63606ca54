#include "entry/DelimitedText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kalvoren {
namespace {

// Reads every record of `text`; the last entry of `error` is the reader's error.
std::vector<std::vector<std::string>> readAll(const std::string& text, char delimiter,
                                              std::string* error = nullptr,
                                              std::vector<long>* lines = nullptr) {
    std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    DelimitedTextReader reader(f, {delimiter, std::nullopt});
    std::vector<std::vector<std::string>> records;
    while (reader.next()) {
        records.emplace_back(reader.fields().begin(), reader.fields().end());
        if (lines) lines->push_back(reader.line());
    }
    if (error) *error = reader.error();
    std::fclose(f);
    return records;
}

using Records = std::vector<std::vector<std::string>>;

TEST(DelimitedText, ReadsPlainAndQuotedFields) {
    EXPECT_EQ(readAll("a,b,c\r\n1,,3\n", ','), (Records{{"a", "b", "c"}, {"1", "", "3"}}));
    EXPECT_EQ(readAll("\"x, y\",\"say \"\"hi\"\"\"\n", ','), (Records{{"x, y", "say \"hi\""}}));
    EXPECT_EQ(readAll("a\tb\n", '\t'), (Records{{"a", "b"}}));
    EXPECT_EQ(readAll("last,line", ','), (Records{{"last", "line"}}));
    EXPECT_EQ(readAll("\xEF\xBB\xBFSiO2,MgO\n", ','), (Records{{"SiO2", "MgO"}}));
}

TEST(DelimitedText, ALineBreakInsideQuotesBelongsToTheFieldAndLinesStayCounted) {
    std::vector<long> lines;
    const Records r = readAll("h\n\"two\nlines, here\",x\nnext,y\n", ',', nullptr, &lines);
    // The break becomes a blank: results are TAB-separated lines.
    EXPECT_EQ(r, (Records{{"h"}, {"two lines, here", "x"}, {"next", "y"}}));
    EXPECT_EQ(lines, (std::vector<long>{1, 2, 4}));
}

TEST(DelimitedText, ReportsTheLineOfABrokenRecord) {
    std::string error;
    readAll("a,b\n1,2\n\"open,3\n4,5\n", ',', &error);
    EXPECT_EQ(error, "line 3: a quoted field is not closed before the end of the file");
    readAll("a,b\n\"x\"y,2\n", ',', &error);
    EXPECT_EQ(error, "line 2: text follows the closing quote of a field");
}

TEST(DelimitedText, RefusesARecordBeyondItsBound) {
    std::string text = "a\n" + std::string(DelimitedTextReader::kRecordBound + 10, 'x') + "\n";
    std::string error;
    const Records r = readAll(text, ',', &error);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(error, "line 2: a record longer than 1 MB");
}

// Plain lines are cut where they stand in the reader's 64 KB block; a line running past
// the block, a CR LF split by it, a very wide line, a lone CR and a quote take the
// character-wise path. The records must not tell the two apart.
TEST(DelimitedText, RecordsReadTheSameWhereverTheyStandInTheBlock) {
    constexpr std::size_t kBlock = 1 << 16;
    std::string text = "h1,h2\n";
    Records expected{{"h1", "h2"}};
    std::vector<long> expectedLines{1};
    long line = 2;
    auto add = [&](const std::string& a, const std::string& b, const char* end) {
        text += a + "," + b + end;
        expected.push_back({a, b});
        expectedLines.push_back(line++);
    };
    // Lines of every length from 3 to 300 bytes, so that many straddle a block edge.
    for (int i = 0; text.size() < 3 * kBlock; ++i)
        add(std::to_string(i), std::string(i % 297, 'x'), "\n");
    // A CR as the last byte of a block, its LF the first of the next.
    while ((text.size() + 4) % kBlock != 0) add("p", "", "\n");
    add("cr", "", "\r\n");
    ASSERT_EQ((text.size() - 1) % kBlock, 0u);
    add("after", "edge", "\n");
    add("lone", "cr", "\r");
    add("x\"y", "mid-field quote", "\n");
    std::string wide;
    Records wideRecord(1);
    for (int i = 0; i < 3000; ++i) {
        wide += (i ? "," : "") + std::to_string(i);
        wideRecord[0].push_back(std::to_string(i));
    }
    text += wide + "\n\"q,1\",2\nlast,line";
    expected.push_back(wideRecord[0]);
    expected.push_back({"q,1", "2"});
    expected.push_back({"last", "line"});
    expectedLines.insert(expectedLines.end(), {line, line + 1, line + 2});

    std::vector<long> lines;
    std::string error;
    const Records r = readAll(text, ',', &error, &lines);
    EXPECT_EQ(error, "");
    ASSERT_EQ(r.size(), expected.size());
    for (std::size_t i = 0; i < r.size(); ++i) ASSERT_EQ(r[i], expected[i]) << "record " << i;
    EXPECT_EQ(lines, expectedLines);
}

// Lines of many fields, each of a width from 0 to 22 bytes, so that the separators fall on
// every byte of the reader's 16-byte steps and several in one step; some lines end in
// CR LF, some hold a quoted field after a run of plain ones (its comma is not a
// separator), and one is left without its line break at the end. For each separator the
// reader finds on its own, the fields must be those written.
TEST(DelimitedText, FieldsOfEveryWidthAndPlaceReadAsWritten) {
    for (const char separator : {',', ';', '\t'}) {
        const std::string sep(1, separator);
        std::string text;
        Records expected;
        for (int line = 0; line < 400; ++line) {
            std::vector<std::string> fields;
            for (int f = 0; f < 3 + line % 41; ++f)
                fields.push_back(
                    std::string(static_cast<std::size_t>((line * 7 + f * 5) % 23), 'a' + f % 26));
            std::string written;
            for (std::size_t f = 0; f < fields.size(); ++f) written += (f ? sep : "") + fields[f];
            if (line % 5 == 2) {
                written += sep + "\"q, " + std::to_string(line) + "\"";
                fields.push_back("q, " + std::to_string(line));
            }
            text += written + (line % 3 == 1 ? "\r\n" : "\n");
            expected.push_back(fields);
        }
        text += "end" + sep + "of" + sep + "file";
        expected.push_back({"end", "of", "file"});

        std::string error;
        const Records r = readAll(text, separator, &error);
        EXPECT_EQ(error, "");
        ASSERT_EQ(r.size(), expected.size()) << "separator " << int(separator);
        for (std::size_t i = 0; i < r.size(); ++i)
            ASSERT_EQ(r[i], expected[i]) << "separator " << int(separator) << ", record " << i;
    }
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

struct Reading {
    std::vector<std::vector<std::string>> records;
    std::vector<long> lines;
    char separator = 0;
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    std::string error;
};

// Reads `bytes` as a table file, the encoding and separator found from the content.
Reading readFile(const std::string& bytes) {
    Reading out;
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    DelimitedTextReader reader(f);
    while (reader.next()) {
        out.records.emplace_back(reader.fields().begin(), reader.fields().end());
        out.lines.push_back(reader.line());
    }
    out.separator = reader.separator();
    out.encoding = reader.encoding();
    out.error = reader.error();
    std::fclose(f);
    return out;
}

TEST(DelimitedText, FindsTheSeparatorFromTheLines) {
    struct Case {
        const char* what;
        std::string text;
        char separator;
    } cases[] = {
        {"comma", "Sample,SiO2,MgO\nA,51.2,16.1\nB,52.0,15.9\n", ','},
        {"semicolon with decimal commas", "Sample;SiO2;MgO\nA;51,98;16,1\nB;52;15,9\n", ';'},
        {"TAB, commas in sample names",
         "Sample\tSiO2\tMgO\nDi, core\t51.2\t16.1\nDi, rim\t52\t16\n", '\t'},
        {"a title and a blank line above the headings",
         "Table S1. Clinopyroxene\n\nSample;SiO2;MgO\nA;51,2;16\nB;50,9;16,3\n", ';'},
        {"quoted fields hold the other separators",
         "\"a;b\",SiO2,MgO\n\"c;d;e\",51.2,16.1\n\"f\",52,16\n", ','},
        // Every number has a decimal comma and there is no heading: both split steadily,
        // and the semicolon gives fields that are numbers.
        {"numbers only, decimal commas", "51,98;0,45;3,2\n50,01;0,61;4,4\n", ';'},
        {"one column", "SiO2\n51.2\n52\n", '\0'},
    };
    for (const Case& c : cases) EXPECT_EQ(findSeparator(c.text), c.separator) << c.what;
}

// Text tables as spreadsheets and instruments save them: the same two records whatever the
// encoding, byte-order mark and line ends.
TEST(DelimitedText, ReadsEveryEncodingAsUtf8) {
    const auto utf16 = [](const std::string& utf8, bool bigEndian) {
        // The test texts hold ASCII and "°" (U+00B0) only.
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            unsigned unit = static_cast<unsigned char>(utf8[i]);
            if (unit == 0xC2) unit = static_cast<unsigned char>(utf8[++i]);
            const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    const std::string table =
        "Sample\tT (\xC2\xB0"
        "C)\r\nA\t1200\r\n";
    const std::vector<std::vector<std::string>> expected{{"Sample",
                                                          "T (\xC2\xB0"
                                                          "C)"},
                                                         {"A", "1200"}};
    struct Case {
        const char* what;
        std::string bytes;
        TextFileEncoding encoding;
    } cases[] = {
        {"UTF-8", table, TextFileEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + table, TextFileEncoding::Utf8},
        {"UTF-16 LE (Unicode text)", utf16(table, false), TextFileEncoding::Utf16LittleEndian},
        {"UTF-16 BE", utf16(table, true), TextFileEncoding::Utf16BigEndian},
        {"Windows-1252",
         "Sample\tT (\xB0"
         "C)\r\nA\t1200\r\n",
         TextFileEncoding::Windows1252},
        {"CR line ends",
         "Sample\tT (\xC2\xB0"
         "C)\rA\t1200\r",
         TextFileEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const Reading r = readFile(c.bytes);
        EXPECT_EQ(r.error, "") << c.what;
        EXPECT_EQ(r.records, expected) << c.what;
        EXPECT_EQ(r.lines, (std::vector<long>{1, 2})) << c.what;
        EXPECT_EQ(r.separator, '\t') << c.what;
        EXPECT_EQ(r.encoding, c.encoding) << c.what;
    }
}

TEST(DelimitedText, RefusesWhatIsNotATextTable) {
    EXPECT_NE(readFile(std::string("SiO2\0MgO\n1\0"
                                   "2\n",
                                   12))
                  .error.find("NUL"),
              std::string::npos);
    const Reading oneColumn = readFile("SiO2\n51.2\n");
    EXPECT_TRUE(oneColumn.records.empty());
    EXPECT_NE(oneColumn.error.find("no comma, semicolon or TAB"), std::string::npos)
        << oneColumn.error;
    EXPECT_EQ(oneColumn.error.find("spaces"), std::string::npos) << oneColumn.error;
    // Columns lined up with spaces: said, with how to save the table so that it is read.
    const Reading spaced = readFile(
        "Sample   SiO2   TiO2  Al2O3\nAug-1   51.70  0.28  8.38\n"
        "Aug-2   52.01  0.30  7.90\n");
    EXPECT_TRUE(spaced.records.empty());
    EXPECT_NE(spaced.error.find("separated by spaces, which are not read as a separator"),
              std::string::npos)
        << spaced.error;
    EXPECT_NE(spaced.error.find("save the table as CSV"), std::string::npos) << spaced.error;
}

}  // namespace
}  // namespace kalvoren

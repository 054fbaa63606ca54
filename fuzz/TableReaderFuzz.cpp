// The reader of users' tables, fed arbitrary text tables (the first byte picks the file's
// name: .csv or .txt). Everything it works out for itself is under test: the encoding, the
// separator, the heading row among the first lines, what each heading names, units rows,
// repeated blocks, group headings, decimal commas.
//
// Properties:
// - a table it refuses gets a message that names the file;
// - the rows it hands on come in order, after the heading row, each with its notes;
// - every column is accounted for: used (and then named in the description) or not, with
//   a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "entry/TableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string file =
        kalvoren::fuzz::writeScratchFile(
            data[0] % 2 ? "table.txt" : "table.csv",
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))
            .string();

    kalvoren::TableReader reader(file);
    const kalvoren::TableDescription& d = reader.description();
    if (!reader.ok()) {
        FUZZ_REQUIRE(reader.error().find(file) != std::string::npos);
        return 0;
    }
    FUZZ_REQUIRE(!d.where().empty());
    std::size_t used = 0;
    for (const kalvoren::ColumnUse& use : d.columns) {
        FUZZ_REQUIRE((use.entryColumn == 0 && !use.phase) != use.reason.empty());
        FUZZ_REQUIRE(use.entryColumn >= 0 && use.entryColumn < kalvoren::kTableColumns);
        used += use.entryColumn != 0 || use.phase;
    }
    FUZZ_REQUIRE(d.usedColumns().size() == used);
    FUZZ_REQUIRE(reader.mapping().silicaColumn() >= 0);

    kalvoren::InputRow row;
    long last = d.headingRow;
    int rows = 0;
    while (reader.next(row) && rows < 10000) {
        FUZZ_REQUIRE(row.number > last);
        last = row.number;
        for (const kalvoren::NonNumericCell& note : row.notes) FUZZ_REQUIRE(note.row == row.number);
        if (row.blank) FUZZ_REQUIRE(!row.isAnalysis());
        ++rows;
    }
    return 0;
}

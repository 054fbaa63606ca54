#include "entry/RowPairing.h"

#include <map>

#include "entry/TableReader.h"

namespace kalvoren {

PairingSide pairingSide(const InputRow& row) {
    if (row.values.cpx[OxideKind::SiO2] > 0.0) return PairingSide::Clinopyroxene;
    if (row.values.opx[OxideKind::SiO2] > 0.0) return PairingSide::Orthopyroxene;
    return PairingSide::None;
}

std::vector<std::pair<std::size_t, std::size_t>> pairRows(const std::vector<std::string>& keys,
                                                          const std::vector<PairingSide>& sides) {
    std::map<std::string_view, std::vector<std::size_t>> opxByKey;
    for (std::size_t i = 0; i < keys.size() && i < sides.size(); ++i)
        if (sides[i] == PairingSide::Orthopyroxene && !keys[i].empty())
            opxByKey[keys[i]].push_back(i);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < keys.size() && i < sides.size(); ++i) {
        if (sides[i] != PairingSide::Clinopyroxene || keys[i].empty()) continue;
        const auto found = opxByKey.find(keys[i]);
        if (found == opxByKey.end()) continue;
        for (const std::size_t o : found->second) pairs.emplace_back(i, o);
    }
    return pairs;
}

std::string pairedName(std::string_view sample, int row, std::string_view sheet) {
    std::string name(sample);
    if (!name.empty()) name += ' ';
    name += '(';
    if (!sheet.empty()) {
        name += "sheet ";
        name += sheet;
        name += ", ";
    }
    name += "row " + std::to_string(row) + ')';
    return name;
}

InputRow pairedRow(const InputRow& cpx, const InputRow& opx, std::string_view opxSheet) {
    InputRow pair;
    pair.number = cpx.number;
    pair.values = cpx.values;
    pair.values.opx = opx.values.opx;
    pair.values.hasOpx = opx.values.hasOpx;
    if (cpx.values.pressureDefaulted && !opx.values.pressureDefaulted) {
        pair.values.pressure = opx.values.pressure;
        pair.values.pressureDefaulted = false;
    }
    if (cpx.values.temperatureDefaulted && !opx.values.temperatureDefaulted) {
        pair.values.temperature = opx.values.temperature;
        pair.values.temperatureText = opx.values.temperatureText;
        pair.values.temperatureDefaulted = false;
    }
    pair.values.cpx.sample = pairedName(cpx.values.cpx.sample, cpx.number, {});
    pair.values.opx.sample = pairedName(opx.values.opx.sample, opx.number, opxSheet);
    pair.notes = cpx.notes;
    pair.notes.insert(pair.notes.end(), opx.notes.begin(), opx.notes.end());
    pair.phase = RowPhase::Clinopyroxene;
    pair.phaseLabel = cpx.phaseLabel;
    return pair;
}

std::unique_ptr<TableReader> orthopyroxeneSheetReader(const std::filesystem::path& file,
                                                      const TableReader& reader) {
    const int sheet = reader.description().orthopyroxeneSheet;
    if (sheet < 0) return nullptr;
    TableReaderOptions options;
    options.sheet = std::to_string(sheet + 1);
    options.sheetChoice = "named for orthopyroxene, paired with the sheet read";
    return std::make_unique<TableReader>(file, options);
}

PairedRows::PairedRows(std::vector<TableReader*> readers, std::string column)
    : readers_(std::move(readers)), column_(std::move(column)) {
    for (const TableReader* reader : readers_) {
        if (reader->columnHeaded(column_) >= 0) continue;
        const TableDescription& d = reader->description();
        error_ = "--pair-by: no column of " + d.where() + " is headed \"" + column_ + "\"";
        return;
    }
}

void PairedRows::readAll() {
    read_ = true;
    std::vector<std::string> keys;
    std::vector<PairingSide> sides;
    for (std::size_t r = 0; r < readers_.size(); ++r) {
        TableReader& reader = *readers_[r];
        const int column = reader.columnHeaded(column_);
        const TableDescription& d = reader.description();
        const std::string sheet =
            r > 0 && d.workbook ? d.sheets[static_cast<std::size_t>(d.sheet)] : std::string();
        InputRow row;
        while (reader.next(row)) {
            const PairingSide side = pairingSide(row);
            if (side == PairingSide::None) continue;
            keys.emplace_back(reader.field(column));
            sides.push_back(side);
            sheets_.push_back(sheet);
            rows_.push_back(std::move(row));
        }
    }
    pairs_ = pairRows(keys, sides);
    std::vector<bool> paired(rows_.size(), false);
    for (const auto& [c, o] : pairs_) paired[c] = paired[o] = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (paired[i]) continue;
        if (sides[i] == PairingSide::Clinopyroxene) ++unpairedCpx_;
        if (sides[i] == PairingSide::Orthopyroxene) ++unpairedOpx_;
    }
}

bool PairedRows::next(InputRow& row) {
    if (!ok()) return false;
    if (!read_) readAll();
    if (nextPair_ >= pairs_.size()) return false;
    const auto [c, o] = pairs_[nextPair_++];
    row = pairedRow(rows_[c], rows_[o], sheets_[o]);
    return true;
}

}  // namespace kalvoren

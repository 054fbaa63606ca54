#pragma once
// The diagram data files: a heading line and one line per qualifying row, fields laid out
// in print zones 14 characters wide, CR LF line ends, Windows-1252. The first eleven are
// those of the classification and volume diagrams; PT.dat, written beside them, holds each
// row's P and T solved together with their errors, for the P-T diagram.

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classification/RowResult.h"

namespace kalvoren {

class AtomicFile;

inline constexpr int kPlotDataFileCount = 12;

// The width of the print zones the fields of a line start in (PlotDataReader walks them).
inline constexpr std::size_t kPlotDataZoneWidth = 14;
// The start of the first zone after `column`: where the next field goes.
constexpr std::size_t plotDataNextZone(std::size_t column) {
    return (column / kPlotDataZoneWidth + 1) * kPlotDataZoneWidth;
}

// File names, in the order the run creates them.
extern const std::array<std::string_view, kPlotDataFileCount> kPlotDataFileNames;

// Receives the data lines of a run. The run opens it at its start and closes it at its
// end; it writes one row's lines right after the row has been appended to the results.
class PlotDataSink {
  public:
    virtual ~PlotDataSink() = default;
    virtual void open() = 0;
    virtual void writeRow(const RowResult& row) = 0;
    virtual void close() = 0;
    // One message per file that failed since the last open(), naming the file and the
    // reason; empty when every file was written in full.
    virtual const std::vector<std::string>& errors() const = 0;
};

// The data lines of one row, file by file (empty where the file's condition fails).
// Each non-empty entry is one line including its CR LF.
std::array<std::string, kPlotDataFileCount> plotDataLines(const RowResult& row);
// The heading line of each file, including CR LF.
std::string plotDataHeading(int fileIndex);

// PT.dat: the sample, then for each pairing of JointMethod the fields "P", "T" (solved
// together), "eP", "eT" (the methods' published 1-sigma), "sP", "sT" (the Monte Carlo's
// standard deviations; blank without it) and "r" (the correlation of P and T over the
// draws), each headed with the pairing's code: "P_32a32d", "eT_39_37". A row gets a line
// when any pairing has both P and T.
inline constexpr int kPlotPairingFields = 7;
std::string plotPairingHeading(int pairing, std::string_view field);
std::vector<std::string> plotPairingHeadings();

// Writes the files into a folder (the desktop program's current directory, or
// the batch tool's --plot-data DIR). Each is written beside the file of the same name,
// which it replaces when the run closes it. A file that cannot be created is skipped and
// the others are written; a file whose writing fails part way (a full disk) is removed,
// with the earlier run's file of that name, so that no diagram is drawn from part of a
// run. Either is listed in errors(), which the caller reports once the run is over.
class PlotDataFiles final : public PlotDataSink {
  public:
    explicit PlotDataFiles(std::filesystem::path folder);
    ~PlotDataFiles() override;
    PlotDataFiles(const PlotDataFiles&) = delete;  // owns files being written
    PlotDataFiles& operator=(const PlotDataFiles&) = delete;
    void open() override;
    void writeRow(const RowResult& row) override;
    void close() override;
    // Drops the files being written (a run cancelled part way): the earlier run's stay.
    void discard();

    const std::vector<std::string>& errors() const override { return errors_; }

  private:
    std::filesystem::path pathOf(std::size_t index) const;
    void write(std::size_t index, std::string_view text);
    // Drops file `index`, removes the file of its name and records why.
    void fail(std::size_t index);

    std::filesystem::path folder_;
    std::array<std::unique_ptr<AtomicFile>, kPlotDataFileCount> files_;
    std::vector<std::string> errors_;
};

}  // namespace kalvoren

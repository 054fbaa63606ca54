#include "classification/PlotDataFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "classification/ResultRow.h"
#include "engine/NumberFormat.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/TextEncoding.h"

namespace kalvoren {

const std::array<std::string_view, kPlotDataFileCount> kPlotDataFileNames{
    "QJ.dat",
    "QJDAE.dat",
    "WOENFS.dat",
    "CAMGFEMN.dat",
    "ALIVALVI.dat",
    "TINAALIV.dat",
    "WOENFSLindsley.dat",
    "VCELLVM1.dat",
    "VCELLVM1ANHYD.dat",
    "VCELLVM1CORNIM99.dat",
    "VCELLVM1NIM99.dat",
    "PT.dat",
};

namespace {

enum PlotFile : int {
    kQJ,
    kQJDAE,
    kWOENFS,
    kCAMGFEMN,
    kALIVALVI,
    kTINAALIV,
    kWOENFSLindsley,
    kVCELLVM1,
    kVCELLVM1ANHYD,
    kVCELLVM1CORNIM99,
    kVCELLVM1NIM99,
    kPT,
};

// The pairings of P and T solved together, in JointMethod order, as PT.dat names them.
constexpr std::array<std::string_view, kJointMethods> kPairingCodes{"32a32d", "NT00", "38_36",
                                                                    "39_37"};
// The fields PT.dat gives each pairing: solved P and T, the methods' published 1-sigma,
// the Monte Carlo's standard deviations and the correlation of P and T over the draws.
constexpr std::array<std::string_view, kPlotPairingFields> kPairingFields{"P",  "T",  "eP", "eT",
                                                                          "sP", "sT", "r"};

// Sample names are UTF-8 inside the program; the plotting program reads Windows-1252. A
// TAB or line break inside a name would break the line: it is written as a blank.
void appendSample(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    appendWindows1252(out, utf8);
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
        [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

// One line laid out in print zones: the first field at column 0, every further field at
// the first multiple of 14 after the end of the previous one (a field ending exactly on a
// boundary pushes the next to the following boundary; an empty field still takes a zone).
class ZoneLine {
  public:
    explicit ZoneLine(std::string& out) : out_(out), lineStart_(out.size()) {}

    void text(std::string_view ascii) {
        startField();
        out_.append(ascii);
    }
    void sample(std::string_view utf8) {
        startField();
        appendSample(out_, utf8);
    }
    void fixed4(Quantity q) {
        startField();
        appendFixed(out_, q, 4);
    }
    // A value the result row shows, as the row formats it.
    void column(int resultColumn, const RowResult& r) {
        startField();
        appendColumnValue(out_, resultColumn, r);
    }
    // A number the result row does not format: a blank (or its minus sign) before it and
    // a blank after it; a blank value is written as nothing.
    void number(Quantity q) {
        startField();
        if (q.isBlank()) return;
        if (!(q.value() < 0.0)) out_.push_back(' ');
        appendGeneral(out_, q);
        out_.push_back(' ');
    }
    void end() { out_.append("\r\n"); }

  private:
    void startField() {
        const std::size_t column = out_.size() - lineStart_;
        if (started_) {
            const std::size_t next = plotDataNextZone(column);
            out_.append(next - column, ' ');
        }
        started_ = true;
    }
    std::string& out_;
    std::size_t lineStart_;
    bool started_ = false;
};

// The value of a formatted text ("1,234.5000" reads 1234.5); blank for an empty text.
Quantity formattedValue(std::string_view text) {
    std::array<char, 64> buf{};
    std::size_t n = 0;
    for (char c : text) {
        if (c == kSeparators.group) continue;
        if (n == buf.size()) return Quantity::blank();
        buf[n++] = c == kSeparators.decimal ? '.' : c;
    }
    double v = 0.0;
    const auto r = std::from_chars(buf.data(), buf.data() + n, v);
    if (n == 0 || r.ec != std::errc() || r.ptr != buf.data() + n) return Quantity::blank();
    return v;
}

bool isCaMgFeCpx(const RowResult& r) {
    return r.cls.isCaMgFe() && r.checks.cpxCheck == "Cpx";
}

void writeVolumes(ZoneLine& line, const RowResult& r, std::initializer_list<Quantity> volumes) {
    line.sample(r.input.cpx.sample);
    for (Quantity v : volumes) line.number(v);
    line.end();
}

// Appends the data line of file `file` for the row when the file's condition holds.
bool appendDataLine(std::string& out, int file, const RowResult& r) {
    const PyroxeneCalculation& c = r.cpx;
    const std::string_view sample = r.input.cpx.sample;
    const CellVolumes& v = r.cpxResults.volumes;
    ZoneLine line(out);
    switch (file) {
        case kQJ:
            line.sample(sample);
            line.column(resultColumn("J_Cpx"), r);
            line.column(resultColumn("Q_Cpx"), r);
            break;
        case kQJDAE:
            if (!r.cls.isSodic()) return false;
            line.sample(sample);
            line.column(resultColumn("Q_QJdAeg_Cpx"), r);
            line.column(resultColumn("Jd_QJdAeg_Cpx"), r);
            line.column(resultColumn("Aeg_QJdAeg_Cpx"), r);
            break;
        case kWOENFS:
            if (!r.cls.isCaMgFe()) return false;
            line.sample(sample);
            line.number(c.sets.woEnFsFetot.Wo);
            line.number(c.sets.woEnFsFetot.En);
            line.number(c.sets.woEnFsFetot.Fs);
            break;
        case kCAMGFEMN:
            if (!isCaMgFeCpx(r)) return false;
            line.sample(sample);
            line.number(c.basic.CaPct);
            line.number(c.basic.MgPct);
            line.number(c.basic.FeMnPct);
            break;
        case kALIVALVI: {
            // The test reads the values as the result row shows them, to 4 decimals.
            std::string alIV, alVI;
            appendColumnValue(alIV, resultColumn("Al_T_Cpx"), r);
            appendColumnValue(alVI, resultColumn("Al_M1_Cpx"), r);
            if (!(formattedValue(alIV) <= 0.4 && formattedValue(alVI) <= 0.4)) return false;
            line.sample(sample);
            line.text(alIV);
            line.text(alVI);
            break;
        }
        case kTINAALIV:
            line.fixed4(c.formula.Ti());
            line.fixed4(c.formula.Na());
            line.column(resultColumn("Al_T_Cpx"), r);
            break;
        case kWOENFSLindsley: {
            if (!(r.input.hasOpx && isCaMgFeCpx(r) && r.checks.opxCheck == "Opx")) return false;
            const LindsleyProjection& l = r.lindsley;
            line.number(l.cpxWo);
            line.number(l.cpxEn);
            line.number(l.cpxFs);
            line.text(".");
            line.number(l.opxWo);
            line.number(l.opxEn);
            line.number(l.opxFs);
            break;
        }
        case kVCELLVM1:
            if (!isCaMgFeCpx(r)) return false;
            writeVolumes(line, r, {v.VM1, v.Vcell});
            return true;
        case kVCELLVM1ANHYD:
            if (!isCaMgFeCpx(r)) return false;
            writeVolumes(line, r, {v.VM1CorrBH, v.VcellCorrBH});
            return true;
        case kVCELLVM1CORNIM99:
            if (!isCaMgFeCpx(r)) return false;
            writeVolumes(line, r, {v.VM1CorrMA, v.VcellCorrMA, v.VM1CorrTH, v.VcellCorrTH});
            return true;
        case kVCELLVM1NIM99:
            if (!isCaMgFeCpx(r)) return false;
            writeVolumes(line, r, {v.VM1Range, v.VcellRange});
            return true;
        case kPT: {
            bool any = false;
            for (const JointSolution& s : r.joint.of)
                any = any || (s.P.hasValue() && s.T.hasValue());
            if (!any) return false;
            line.sample(sample);
            for (int m = 0; m < kJointMethods; ++m) {
                const auto method = static_cast<JointMethod>(m);
                const JointSolution& s = r.joint[method];
                const bool solved = s.P.hasValue() && s.T.hasValue();
                const JointSpread& spread = r.spread.joint[static_cast<std::size_t>(m)];
                const bool drawn = solved && r.spread.made;
                line.number(solved ? s.P : Quantity::blank());
                line.number(solved ? s.T : Quantity::blank());
                line.number(solved ? jointMethodSigma(r.joint, method, true) : Quantity::blank());
                line.number(solved ? jointMethodSigma(r.joint, method, false) : Quantity::blank());
                line.number(drawn ? spread.P.sd : Quantity::blank());
                line.number(drawn ? spread.T.sd : Quantity::blank());
                line.number(drawn ? spread.correlation : Quantity::blank());
            }
            break;
        }
        default:
            return false;
    }
    line.end();
    return true;
}

}  // namespace

std::string plotPairingHeading(int pairing, std::string_view field) {
    return std::string(field) + "_" + std::string(kPairingCodes[static_cast<std::size_t>(pairing)]);
}

std::vector<std::string> plotPairingHeadings() {
    std::vector<std::string> out{"SampleNo"};
    for (int m = 0; m < kJointMethods; ++m)
        for (const std::string_view field : kPairingFields)
            out.push_back(plotPairingHeading(m, field));
    return out;
}

std::string plotDataHeading(int fileIndex) {
    // Up to seven heading fields per file; unused places stay empty.
    static constexpr std::array<std::array<std::string_view, 7>, kPlotDataFileCount - 1> kHeadings{{
        {"SampleNo", "J", "Q"},
        {"SampleNo", "Q", "Jd", "Ae"},
        {"SampleNo", "Wo", "En", "Fs"},
        {"SampleNo", "Ca", "Mg", "Fetot+Mn"},
        {"SampleNo", "AlIV", "AlVI"},
        {"SampleNo", "Ti", "Na", "AlIV"},
        {"Wo", "En", "Fs", ".", "Wo(o)", "En(o)", "Fs(o)"},
        {"SampleNo", "VM1", "Vcell"},
        {"SampleNo", "VM1", "Vcell"},
        {"SampleNo", "VM1CorrMA", "VcellCorrMA", "VM1CorrTH", "VcellCorrTH"},
        {"SampleNo", "VM1", "Vcell"},
    }};
    std::string out;
    if (fileIndex < 0 || fileIndex >= kPlotDataFileCount) return out;
    ZoneLine line(out);
    if (fileIndex == kPT) {
        for (const std::string_view field : plotPairingHeadings()) line.text(field);
        line.end();
        return out;
    }
    for (std::string_view field : kHeadings[static_cast<std::size_t>(fileIndex)]) {
        if (!field.empty()) line.text(field);
    }
    line.end();
    return out;
}

std::array<std::string, kPlotDataFileCount> plotDataLines(const RowResult& row) {
    std::array<std::string, kPlotDataFileCount> lines;
    for (int i = 0; i < kPlotDataFileCount; ++i) {
        if (!appendDataLine(lines[static_cast<std::size_t>(i)], i, row)) {
            lines[static_cast<std::size_t>(i)].clear();
        }
    }
    return lines;
}

PlotDataFiles::PlotDataFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

PlotDataFiles::~PlotDataFiles() {
    close();
}

std::filesystem::path PlotDataFiles::pathOf(std::size_t index) const {
    return folder_ / std::string(kPlotDataFileNames[index]);
}

void PlotDataFiles::open() {
    close();
    errors_.clear();
    for (int i = 0; i < kPlotDataFileCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A device or pipe in a file's place is written as it is.
        auto file =
            std::make_unique<AtomicFile>(pathOf(index), AtomicFile::OtherTargets::WriteDirectly);
        if (!file->open()) {
            errors_.push_back("The diagram data file \"" + pathOf(index).string() +
                              "\" cannot be created: " + file->reason() + ".");
            continue;
        }
        files_[index] = std::move(file);
        write(index, plotDataHeading(i));
    }
}

void PlotDataFiles::writeRow(const RowResult& row) {
    std::string line;
    line.reserve(128);
    for (int i = 0; i < kPlotDataFileCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!files_[index]) continue;
        line.clear();
        if (appendDataLine(line, i, row)) write(index, line);
    }
}

void PlotDataFiles::write(std::size_t index, std::string_view text) {
    files_[index]->write(text);
    if (files_[index]->failed()) fail(index);
}

void PlotDataFiles::fail(std::size_t index) {
    const std::string reason = files_[index]->reason();
    files_[index].reset();
    std::error_code ignored;
    std::filesystem::remove(pathOf(index), ignored);
    errors_.push_back("The diagram data file \"" + pathOf(index).string() +
                      "\" cannot be written: " + reason +
                      "; the incomplete file has been removed.");
}

void PlotDataFiles::discard() {
    for (std::unique_ptr<AtomicFile>& file : files_) file.reset();
}

void PlotDataFiles::close() {
    for (std::size_t index = 0; index < files_.size(); ++index) {
        if (!files_[index]) continue;
        if (files_[index]->commit())
            files_[index].reset();
        else
            fail(index);
    }
}

}  // namespace kalvoren

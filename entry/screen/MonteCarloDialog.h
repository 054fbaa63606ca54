#pragma once
// The Monte Carlo of the analysis, switched on and set for the desktop program's runs: how
// many times each analysis is drawn and the seed of the draws, with the batch tool's
// defaults (--mc N, --seed S). Off by default: a run then gives what it always gave.

#include <QDialog>

#include "classification/AnalysisSpread.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kalvoren {

inline constexpr const char* kMonteCarloCaption = "Monte Carlo of the Analysis";

class MonteCarloDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit MonteCarloDialog(const UncertaintyOptions& current, QWidget* parent = nullptr);

    // The options as the controls stand: no draws when the box is not marked.
    UncertaintyOptions chosen() const;

    // ---- controls, for the tests ----
    QCheckBox* drawBox() const { return chkDraw; }
    QSpinBox* drawsBox() const { return txtDraws; }
    QSpinBox* seedBox() const { return txtSeed; }

  private:
    void updateEnabled();

    QCheckBox* chkDraw = nullptr;
    QSpinBox* txtDraws = nullptr;
    QSpinBox* txtSeed = nullptr;
};

}  // namespace kalvoren

#include "entry/screen/MonteCarloDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace kalvoren {

MonteCarloDialog::MonteCarloDialog(const UncertaintyOptions& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MonteCarloDialog"));
    setWindowTitle(QString::fromUtf8(kMonteCarloCaption));
    auto* layout = new QVBoxLayout(this);

    auto* about = new QLabel(
        QStringLiteral(
            "Each analysis is drawn again and again from the 1-sigma errors of its oxides (the "
            "table's error columns, else the default error model of the help), each draw is "
            "calculated in full, and the spread of every pressure and temperature is added as "
            "columns. Off by default; a run with it takes about as long as that many runs."),
        this);
    about->setWordWrap(true);
    layout->addWidget(about);

    chkDraw = new QCheckBox(QStringLiteral("Draw each analysis (Monte Carlo)"), this);
    chkDraw->setObjectName(QStringLiteral("chkDraw"));
    layout->addWidget(chkDraw);

    auto* form = new QFormLayout;
    txtDraws = new QSpinBox(this);
    txtDraws->setObjectName(QStringLiteral("txtDraws"));
    txtDraws->setRange(1, 100000000);
    txtDraws->setValue(UncertaintyOptions::kDefaultDraws);
    form->addRow(QStringLiteral("Draws per analysis:"), txtDraws);
    // The batch tool takes any 64-bit seed; the seeds the box takes run the same there.
    txtSeed = new QSpinBox(this);
    txtSeed->setObjectName(QStringLiteral("txtSeed"));
    txtSeed->setRange(0, std::numeric_limits<int>::max());
    txtSeed->setValue(static_cast<int>(UncertaintyOptions::kDefaultSeed));
    form->addRow(QStringLiteral("Seed (the same seed gives the same numbers):"), txtSeed);
    layout->addLayout(form);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    chkDraw->setChecked(current.enabled());
    if (current.enabled()) txtDraws->setValue(current.draws);
    if (current.seed <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        txtSeed->setValue(static_cast<int>(current.seed));
    connect(chkDraw, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    updateEnabled();
}

void MonteCarloDialog::updateEnabled() {
    txtDraws->setEnabled(chkDraw->isChecked());
    txtSeed->setEnabled(chkDraw->isChecked());
}

UncertaintyOptions MonteCarloDialog::chosen() const {
    UncertaintyOptions options;
    options.draws = chkDraw->isChecked() ? txtDraws->value() : 0;
    options.seed = static_cast<std::uint64_t>(txtSeed->value());
    return options;
}

}  // namespace kalvoren

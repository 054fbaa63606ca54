#pragma once
// The screens' file dialog (CommonDialog1): a filter, shown for opening or saving, the
// chosen full path or "" when nothing was chosen. An interface so tests can answer it.

#include <QString>

class QWidget;

namespace kalvoren {

class FileDialog {
  public:
    virtual ~FileDialog() = default;
    // `filter` in the program's form "Description|*.ext" (pairs joined by "|").
    virtual QString chooseFileToOpen(QWidget* parent, const QString& filter) = 0;
    // `suggested`: the name offered (a bare name goes in the last folder used).
    virtual QString chooseFileToSave(QWidget* parent, const QString& filter,
                                     const QString& suggested = QString()) = 0;
};

// Where a dialog starts: the suggested name in the last folder used (a suggestion that
// names its own folder keeps it), or the last folder itself.
QString dialogStartPath(const QString& lastFolder, const QString& suggested);

// "Pyroxene files(*.pyx) |*.pyx" -> "Pyroxene files(*.pyx)" (Qt reads the pattern from the
// parentheses); a description without them gets " (*.pyx)" appended. Pairs become
// ";;"-separated Qt filters.
QString qtFileFilter(const QString& filter);

// The system's dialogs, starting in the folder of the last file chosen (kept in the
// program's settings from one session to the next).
class QtFileDialog final : public FileDialog {
  public:
    QtFileDialog();
    QString chooseFileToOpen(QWidget* parent, const QString& filter) override;
    QString chooseFileToSave(QWidget* parent, const QString& filter,
                             const QString& suggested = QString()) override;

  private:
    void remember(const QString& chosen);
    QString lastFolder_;
};

}  // namespace kalvoren

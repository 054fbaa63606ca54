#include "platform/qt/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace kalvoren {

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (description.endsWith(QStringLiteral("(") + pattern + QStringLiteral(")")))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    if (filters.isEmpty()) filters << filter.trimmed();
    return filters.join(QStringLiteral(";;"));
}

namespace {
// The first pattern's extension ("*.pyx" -> "pyx"), added to a saved name without one.
QString defaultSuffix(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2) return {};
    const QString pattern = parts[1].trimmed();
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    const QString suffix = pattern.mid(dot + 1);
    return suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}
}  // namespace

QString dialogStartPath(const QString& lastFolder, const QString& suggested) {
    if (suggested.isEmpty()) return lastFolder;
    const QFileInfo info(suggested);
    if (info.isAbsolute() || lastFolder.isEmpty()) return suggested;
    return QDir(lastFolder).filePath(suggested);
}

namespace {
constexpr const char* kLastFolderKey = "dialogs/lastFolder";
}

QtFileDialog::QtFileDialog() {
    lastFolder_ = QSettings().value(QString::fromLatin1(kLastFolderKey)).toString();
}

void QtFileDialog::remember(const QString& chosen) {
    if (chosen.isEmpty()) return;
    lastFolder_ = QFileInfo(chosen).absolutePath();
    QSettings().setValue(QString::fromLatin1(kLastFolderKey), lastFolder_);
}

QString QtFileDialog::chooseFileToOpen(QWidget* parent, const QString& filter) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString(), lastFolder_, qtFileFilter(filter));
    remember(chosen);
    return chosen;
}

QString QtFileDialog::chooseFileToSave(QWidget* parent, const QString& filter,
                                       const QString& suggested) {
    QFileDialog dialog(parent, QString(), QString(), qtFileFilter(filter));
    const QString start = dialogStartPath(lastFolder_, suggested);
    if (!start.isEmpty()) {
        if (suggested.isEmpty())
            dialog.setDirectory(start);
        else
            dialog.selectFile(start);
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    remember(chosen);
    return chosen;
}

}  // namespace kalvoren

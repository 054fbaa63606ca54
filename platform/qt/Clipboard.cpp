#include "platform/qt/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/grid/BlockText.h"
#include "platform/qt/CommandError.h"

namespace kalvoren {

namespace {
QClipboard& systemClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) throw CommandError(ErrorNumber::ClipboardUnavailable);
    return *clipboard;
}
}  // namespace

void QtClipboard::clear() {
    systemClipboard().clear();
}

void QtClipboard::setText(const std::string& utf8) {
    // The grid's rows end in CR; other programs read the platform's line ends.
#ifdef Q_OS_WIN
    constexpr std::string_view kLineEnd = "\r\n";
#else
    constexpr std::string_view kLineEnd = "\n";
#endif
    systemClipboard().setText(QString::fromStdString(withLineEnds(utf8, kLineEnd)));
}

std::string QtClipboard::text() {
    return systemClipboard().text().toStdString();
}

}  // namespace kalvoren

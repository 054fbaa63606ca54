#include "results/HelpGuide.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <string>

#include "platform/qt/CommandError.h"
#include "platform/qt/DesktopOpener.h"
#include "platform/qt/ProgramFolder.h"

namespace kalvoren {

namespace {
QPointer<HelpWindow> theHelpWindow;
}  // namespace

QString helpGuidePath() {
    return programFile(QString::fromLatin1(kHelpGuideFile));
}

bool openHelpGuide(DesktopOpener& opener) {
    const QString path = helpGuidePath();
    if (path.isEmpty()) return false;
    return opener.open(QUrl::fromLocalFile(path));
}

HelpWindow::HelpWindow(const QString& guidePath, DesktopOpener& opener, QWidget* parent)
    : QWidget(parent, Qt::Window), guidePath_(guidePath), opener_(opener) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromUtf8(kHelpWindowCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* back = new QPushButton(QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("helpBack"));
    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    contents->setObjectName(QStringLiteral("helpContents"));
    webBrowser_ = new QPushButton(QStringLiteral("Open in Web Browser"), this);
    webBrowser_->setObjectName(QStringLiteral("helpWebBrowser"));
    webBrowser_->setToolTip(QStringLiteral("Open this page in the desktop's web browser"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("helpNote"));
    note_->setWordWrap(true);
    note_->hide();

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links are followed here so that those leaving the guide go to the desktop instead.
    browser_->setOpenLinks(false);
    browser_->setSearchPaths({QFileInfo(guidePath_).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(guidePath_));

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(webBrowser_, &QPushButton::clicked, this, &HelpWindow::openInWebBrowser);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // Search: Enter (or F3) finds the next place, Shift with it the one before; Ctrl+F
    // goes to the field.
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(QStringLiteral("Search the guide (Ctrl+F)"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(260);
    connect(search_, &QLineEdit::returnPressed, this, [this] { find(search_->text()); });
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typing searches from the top of the page for what has been typed so far.
        QTextCursor top = browser_->textCursor();
        top.movePosition(QTextCursor::Start);
        browser_->setTextCursor(top);
        find(text);
    });
    auto* focusSearch = new QShortcut(QKeySequence::Find, this);
    connect(focusSearch, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    auto* next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, [this] { find(search_->text()); });
    auto* previous = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previous, &QShortcut::activated, this, [this] { find(search_->text(), true); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch(1);
    buttons->addWidget(search_);
    buttons->addWidget(webBrowser_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(note_);
    column->addWidget(browser_, 1);
    resize(900, 720);
}

bool HelpWindow::find(const QString& text, bool backwards) {
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = browser_->find(text, flags);
    if (!found) {
        // Past the end (or the start): once more from the other end.
        QTextCursor wrap = browser_->textCursor();
        wrap.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        browser_->setTextCursor(wrap);
        found = browser_->find(text, flags);
    }
    // A search that finds nothing says so in the field.
    QPalette palette = search_->palette();
    palette.setColor(QPalette::Base,
                     found ? QApplication::palette().color(QPalette::Base) : QColor(255, 220, 220));
    search_->setPalette(palette);
    return found;
}

QString HelpWindow::note() const {
    return note_->isHidden() ? QString() : note_->text();
}

void HelpWindow::showContents() {
    browser_->setSource(QUrl::fromLocalFile(guidePath_));
    browser_->scrollToAnchor(QStringLiteral("contents"));
}

void HelpWindow::followLink(const QUrl& link) {
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) {
        browser_->setSource(target);
        return;
    }
    opener_.open(link);
}

void HelpWindow::openInWebBrowser() {
    const QUrl page =
        browser_->source().isLocalFile() ? browser_->source() : QUrl::fromLocalFile(guidePath_);
    if (opener_.open(page)) {
        note_->clear();
        note_->hide();
        return;
    }
    note_->setText(QStringLiteral("No web browser opened the guide. It is the file %1.")
                       .arg(QDir::toNativeSeparators(guidePath_)));
    note_->show();
}

void showHelpWindow(QWidget* parent, DesktopOpener& opener, const QString& guideFile) {
    if (theHelpWindow.isNull()) {
        const QString path = programFile(guideFile);
        if (path.isEmpty()) {
            const QStringList looked = programFileCandidates(guideFile);
            QStringList shown;
            for (const QString& p : looked) shown << QDir::toNativeSeparators(p);
            throw CommandError(ErrorNumber::FileNotFound,
                               "The help guide was not found. Kalvoren looked for it at: " +
                                   shown.join(QStringLiteral(", ")).toStdString() + ".");
        }
        theHelpWindow = new HelpWindow(path, opener, parent);
    }
    HelpWindow* window = theHelpWindow.data();
    window->show();
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

HelpWindow* helpWindow() {
    return theHelpWindow.data();
}

}  // namespace kalvoren

#pragma once
// The HTML user guide shipped with the program (help/index.html of the program's folder),
// shown by the Help commands and F1 of both screens in the program's own help window,
// from which it can also be handed to the desktop's web browser.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace kalvoren {

class DesktopOpener;

inline constexpr const char* kHelpGuideFile = "help/index.html";
inline constexpr const char* kHelpWindowCaption = "Kalvoren Help";

// The guide's absolute path, or empty when it is not where the program looks for it.
QString helpGuidePath();

// Hands the guide to the desktop without waiting. False when the guide is missing or no
// program took it, so the caller can say so.
bool openHelpGuide(DesktopOpener& opener);

// The guide inside the program: contents, sections and links followed in the window,
// Back and Contents, a search field, and a button that opens the page in the web browser. Links to
// anything but the guide's own pages (e-mail, the web) go to the desktop.
class HelpWindow final : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(const QString& guidePath, DesktopOpener& opener, QWidget* parent);

    QTextBrowser* browser() const { return browser_; }
    QPushButton* webBrowserButton() const { return webBrowser_; }
    QLineEdit* searchField() const { return search_; }
    // Selects the next place of `text` in the page shown (the one before, `backwards`),
    // going round at the end; false when the page does not hold it.
    bool find(const QString& text, bool backwards = false);
    // What the last attempt to open the web browser left to say ("" when it worked).
    QString note() const;

  public Q_SLOTS:
    void showContents();
    // The page shown, handed to the desktop's web browser.
    void openInWebBrowser();

  private:
    void followLink(const QUrl& link);

    QString guidePath_;
    DesktopOpener& opener_;
    QTextBrowser* browser_;
    QPushButton* webBrowser_;
    QLabel* note_;
    QLineEdit* search_ = nullptr;
};

// The Help command of both screens: shows the one help window (or brings it to the front)
// without making it modal. A missing guide fails with "File not found" and the paths the
// program looked at. `opener` must live as long as `parent`, which owns the window.
// `guideFile` is the guide's path in the program's data folder.
void showHelpWindow(QWidget* parent, DesktopOpener& opener,
                    const QString& guideFile = QString::fromLatin1(kHelpGuideFile));

// The open help window, or nullptr.
HelpWindow* helpWindow();

}  // namespace kalvoren

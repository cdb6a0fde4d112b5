#include "help_window.h"

#include <QHash>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle(QStringLiteral("ペロリン ヘルプ"));
    resize(760, 640);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->setOpenExternalLinks(false);
    column->addWidget(browser_);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("ペロリン ヘルプ")
                                       : QStringLiteral("ペロリン ヘルプ - ") + title);
    });
}

QString HelpWindow::pageForContext(int context)
{
    static const QHash<int, QString> pages = {
        {0, "index.html"}, {20, "scanner.html"}, {40, "seals.html"},
        {52, "printing.html"}, {60, "overview.html"}, {70, "shapes.html"},
    };
    return pages.value(context, QStringLiteral("index.html"));
}

void HelpWindow::showPage(const QString &page)
{
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

QString HelpWindow::currentPage() const { return browser_->source().fileName(); }

void HelpService::showContext(int context)
{
    if (!window_)
        window_ = new HelpWindow;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->showPage(HelpWindow::pageForContext(context));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void HelpService::closeAll()
{
    if (window_)
        window_->close();
}

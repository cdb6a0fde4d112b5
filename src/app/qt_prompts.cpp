#include "qt_prompts.h"

#include "font_substitutions.h"
#include "vertical_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace {

QMessageBox::Icon toQt(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Critical: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    case Prompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box sized for Japanese text and for the window manager's title.
// Qt wraps a message wider than a fixed limit anywhere in the line (Japanese
// has no spaces to wrap at) and leaves room only for its own idea of the
// title, which the title bar then cuts. Here a line breaks only where the
// text breaks it, unless it is wider than most of the screen, and the box is
// wide enough for its title.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box when it is shown and on every layout request; the
    // size is settled again after it.
    bool event(QEvent *e) override
    {
        const bool result = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible())
            fitToText();
        return result;
    }
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        fitToText();
    }

private:
    void fitToText()
    {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QScreen *shownOn = screen();
        if (!label || !layout() || !shownOn)
            return;
        const QRect available = shownOn->availableGeometry();
        const int widestLine = available.width() * 6 / 10;

        const QFontMetrics textMetrics(label->font());
        int longest = 0;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            longest = std::max(longest, textMetrics.horizontalAdvance(line));
        const bool wrap = longest > widestLine;
        label->setWordWrap(wrap);
        label->setMinimumWidth(wrap ? widestLine : 0);

        // Title bars commonly draw the title in bold, beside the window's
        // icon and its buttons, each about two lines of text wide.
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics titleMetrics(titleFont);
        const int titleWidth = titleMetrics.horizontalAdvance(windowTitle()) + 8 * titleMetrics.height();

        layout()->activate();
        const int width =
            std::min(available.width(), std::max(layout()->totalMinimumSize().width(), titleWidth));
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, std::min(height, available.height()));
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

// "Form(*.PNG) (*.png)" -> "Form(*.PNG)": what is left of a filter once
// the pattern list the dialog matches with is taken off.
QString captionOf(const QString &filter)
{
    static const QRegularExpression patterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(filter).remove(patterns);
}

// Filters, the dialog's size and the starting filter. When every caption
// already names its patterns ("Form(*.PNG) (*.png)"), the patterns Qt would
// append a second time are hidden; a bare caption keeps them.
void prepare(QFileDialog &dialog, const Prompts::FileRequest &request)
{
    const bool captionsNamePatterns =
        !request.filters.isEmpty() && std::all_of(request.filters.cbegin(), request.filters.cend(), [](const QString &f) {
            return captionOf(f).contains(QLatin1String("(*"));
        });
    dialog.setOption(QFileDialog::HideNameFilterDetails, captionsNamePatterns);
    dialog.setNameFilters(request.filters);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Wide enough for the name, size, type and date columns.
    QSize size = dialog.sizeHint().expandedTo(QSize(800, 500));
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
}

QString chosen(QFileDialog &dialog, Prompts::FileRequest &request)
{
    prepare(dialog, request);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // With the patterns hidden the dialog names the filter by its caption.
    const QString selected = dialog.selectedNameFilter();
    qsizetype index = request.filters.indexOf(selected);
    for (qsizetype i = 0; index < 0 && i < request.filters.size(); ++i)
        if (captionOf(request.filters.at(i)).simplified() == selected.simplified())
            index = i;
    request.filterIndex = std::max<int>(0, int(index));
    return dialog.selectedFiles().constFirst();
}

// The style of `family` with the given boldness and slant; empty when the
// family has none (its bold or slant is then synthesised).
QString styleNameFor(const QString &family, int weight, bool italic)
{
    // The exact weight first, then the plainest name: "Book" before
    // "ExtraLight" or "Condensed".
    const auto rank = [&](const QString &style) {
        return std::pair(QFontDatabase::weight(family, style) != weight, style.size());
    };
    const bool bold = weight >= QFont::DemiBold;
    QString best;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles) {
        const bool styleBold = QFontDatabase::weight(family, style) >= QFont::DemiBold;
        if (styleBold != bold || QFontDatabase::italic(family, style) != italic)
            continue;
        if (best.isEmpty() || rank(style) < rank(best))
            best = style;
    }
    return best;
}

// The font dialog's answer in the terms of the font it was asked with:
// `opened` is what the dialog showed for `initial`, `picked` what it gave
// back. Only what differs between the two is taken from `picked`.
QFont fontAfterDialog(const QFont &initial, const QFont &opened, const QFont &picked)
{
    // What the user left alone comes back exactly as it went in: the face
    // name (not its substitute), the fractional size, a weight the face only
    // has synthesised.
    QFont result = initial;
    if (picked.family() != opened.family()) {
        result.setFamily(FamilyWithoutMaker(picked.family()));
        result.setStyleName(QString());
    }
    if (picked.pointSizeF() != opened.pointSizeF())
        result.setPointSizeF(picked.pointSizeF());
    if (picked.weight() != opened.weight() || picked.italic() != opened.italic()) {
        result.setWeight(picked.weight());
        result.setItalic(picked.italic());
        result.setStyleName(QString());
    }
    result.setUnderline(picked.underline());
    result.setStrikeOut(picked.strikeOut());
    return result;
}

// "縦書き" among the dialog's effects (under its strike-out and underline).
QCheckBox *addVerticalCheckBox(QFontDialog &dialog)
{
    auto *box = new QCheckBox(QStringLiteral("縦書き(&V)"));
    box->setObjectName(QStringLiteral("chkVertical"));
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        if (group->layout() && !group->findChildren<QCheckBox *>().isEmpty()) {
            group->layout()->addWidget(box);
            return box;
        }
    dialog.layout()->addWidget(box);
    return box;
}

}  // namespace

Prompts::Answer QtPrompts::ask(const QString &title, const QString &text, Buttons buttons, Icon icon)
{
    MessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent_);
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

void QtPrompts::beep() { QApplication::beep(); }

QString QtPrompts::openFile(FileRequest &request)
{
    QFileDialog dialog(parent_, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog, request);
}

QString QtPrompts::saveFile(FileRequest &request)
{
    QFileDialog dialog(parent_, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosen(dialog, request);
}

std::optional<QFont> QtPrompts::chooseFont(const QFont &initial)
{
    // A vertical face is the face itself plus the mark; the dialog shows the
    // face and a check box for the mark.
    const bool vertical = IsVerticalFace(initial.family());
    QFont plain = initial;
    plain.setFamily(HorizontalFace(initial.family()));
    // Stored faces are often Windows names that are drawn with a substitute;
    // the dialog lists installed families only, so it opens on the one that
    // draws the face, in the style nearest the font's weight and slant.
    QFont shown = plain;
    if (const QString installed = InstalledFaceFor(plain.family()); !installed.isEmpty()) {
        shown.setFamily(installed);
        shown.setStyleName(styleNameFor(installed, plain.weight(), plain.italic()));
    }
    QFontDialog dialog(parent_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(shown);
    QCheckBox *tategaki = addVerticalCheckBox(dialog);
    tategaki->setChecked(vertical);
    const QFont opened = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont result = fontAfterDialog(plain, opened, dialog.selectedFont());
    result.setFamily(WithVerticalMark(result.family(), tategaki->isChecked()));
    return result;
}

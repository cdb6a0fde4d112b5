/*
 * Lets a person type readings from the printed sheet and turns them into a saved calibration
 * profile for one paper source. The list of scales is made once from the paper size, and the input
 * fields, residual labels and fit all use its order, so an index means the same scale in each.
 * Readings go through number parsing to the fit, whose result is shown and, on request, saved.
 * Pages added from outside skip the readings and join at the saving step.
 */
#include "calibration_dialog.h"

#include "measured_profile.h"
#include "paper_names.h"
#include "prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString scaleCaption(const HandScale &s)
{
    switch (s.kind) {
    case HandScale::Kind::FoldTop: return QStringLiteral("上端の折り目目盛り");
    case HandScale::Kind::FoldBottom: return QStringLiteral("下端の折り目目盛り");
    case HandScale::Kind::FoldLeft: return QStringLiteral("左端の折り目目盛り");
    case HandScale::Kind::FoldRight: return QStringLiteral("右端の折り目目盛り");
    case HandScale::Kind::DownBar: return QStringLiteral("縦の定規の %1 mm の目盛り").arg(s.tickMm);
    case HandScale::Kind::AcrossBar: return QStringLiteral("横の定規の %1 mm の目盛り").arg(s.tickMm);
    }
    return {};
}

// Anything that isn't a ruler bar counts as a fold, so a new kind of scale would be treated as a
// fold unless it is added here.
bool isFold(const HandScale &s) { return s.kind != HandScale::Kind::DownBar && s.kind != HandScale::Kind::AcrossBar; }

// A number as a person types it: full-width digits and signs as well.
std::optional<double> readNumber(const QString &typed)
{
    // Compatibility normalisation turns full-width digits, point and hyphen into ASCII, so "－０．３"
    // reads as -0.3. It leaves the true minus sign U+2212 alone, which is why that one is replaced
    // separately.
    QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale takes a point as the decimal sign whatever the user's own locale is. It also
    // accepts words such as "inf" and "nan", which the finite test below turns away.
    const double v = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

// Keeps copies of the source and path but only a reference to prompts, which must outlive the
// dialog. The scales are set in the initialiser list because building the by-hand page already
// reads them.
CalibrationDialog::CalibrationDialog(const SourceProfile &source, const QString &profilesPath, Prompts &prompts,
                                     QWidget *parent)
    : QDialog(parent), source_(source), profilesPath_(profilesPath), prompts_(prompts),
      scales_(HandScales(source.paperMm))
{
    setObjectName(QStringLiteral("frmCalibration"));
    setWindowTitle(kTitle);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *lblSource = new QLabel(QStringLiteral("プリンタ：%1　給紙：%2　用紙：%3%4")
                                     .arg(source.key.queue, source.trayText, PaperName(source.key.paperCode),
                                          source.key.orientation == 2 ? QStringLiteral("（横）") : QString()),
                                 this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    layout->addWidget(lblSource);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("tabPages"));
    pages_->addTab(makeByHandPage(), QStringLiteral("定規で測る"));
    layout->addWidget(pages_);

    auto *buttons = new QHBoxLayout;
    cmdPrintSheet_ = new QPushButton(QStringLiteral("較正シートを印刷"), this);
    cmdPrintSheet_->setObjectName(QStringLiteral("cmdPrintSheet"));
    // In a dialog, Enter in a text field presses an auto-default button. With this off on each
    // button, finishing a reading with Enter doesn't print, save or close.
    cmdPrintSheet_->setAutoDefault(false);
    connect(cmdPrintSheet_, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so the owner may set it after construction; while it is empty
        // the button does nothing.
        if (onPrintSheet)
            onPrintSheet();
    });
    auto *cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    // Closing always ends in reject, even after a save. The caller has to ask saved(), not the
    // dialog's result code.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdPrintSheet_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
}

// Builds the page without a parent; the tab widget takes ownership when the page is added.
QWidget *CalibrationDialog::makeByHandPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageByHand"));
    auto *layout = new QVBoxLayout(page);
    auto *help = new QLabel(
        QStringLiteral("印刷した較正シートを縦と横に端を合わせて折り、折り目が通る目盛りを読みます（右・下が＋。目盛りの間は目分量で細かく）。"
                       "定規の欄には、手持ちの定規の 0 をシートの定規の 0 に合わせ、各目盛りの位置を読んで入れます。"),
        page);
    help->setWordWrap(true);
    layout->addWidget(help);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("読み取り値 (mm)"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("残差 (mm)"), page), 0, 2);
    // Each pass adds one field and one residual label, which keeps both lists in step with
    // scales_. fitReadings depends on that when it passes the values and shows the residuals.
    for (int i = 0; i < scales_.size(); ++i) {
        auto *caption = new QLabel(scaleCaption(scales_[i]), page);
        auto *field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("txtReading%1").arg(i));
        field->setAccessibleName(caption->text());
        // Shows what a printer without error would give: 0.0 at a fold, or the tick's own place on
        // a bar, such as 100.0 for the 100 mm tick. It is only a hint; a field left alone still
        // counts as empty.
        field->setPlaceholderText(isFold(scales_[i]) ? QStringLiteral("0.0") : QString::number(scales_[i].tickMm, 'f', 1));
        caption->setBuddy(field);
        auto *residual = new QLabel(page);
        residual->setObjectName(QStringLiteral("lblResidual%1").arg(i));
        // Room for the figures is kept from the start, so the columns don't move when residuals
        // appear.
        residual->setMinimumWidth(residual->fontMetrics().horizontalAdvance(QStringLiteral("00.000")));
        // A changed reading makes the residuals shown out of date.
        connect(field, &QLineEdit::textEdited, this, [this] {
            // All residuals go, not just this field's, because the fit uses the readings together
            // and one change can alter each of them.
            for (QLabel *r : residuals_)
                r->clear();
            lblFit_->clear();
        });
        grid->addWidget(caption, i + 1, 0);
        grid->addWidget(field, i + 1, 1);
        grid->addWidget(residual, i + 1, 2);
        readings_.append(field);
        residuals_.append(residual);
    }
    layout->addLayout(grid);

    lblFit_ = new QLabel(page);
    lblFit_->setObjectName(QStringLiteral("lblFit"));
    lblFit_->setWordWrap(true);
    layout->addWidget(lblFit_);

    auto *row = new QHBoxLayout;
    auto *cmdFit = new QPushButton(QStringLiteral("計算"), page);
    cmdFit->setObjectName(QStringLiteral("cmdFit"));
    cmdFit->setAutoDefault(false);
    connect(cmdFit, &QPushButton::clicked, this, [this] { fitReadings(); });
    auto *cmdSave = new QPushButton(QStringLiteral("保存"), page);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveReadings(); });
    row->addStretch(1);
    row->addWidget(cmdFit);
    row->addWidget(cmdSave);
    layout->addLayout(row);
    // With no scales there is nothing to fit, so both buttons are turned off. Printing and pages
    // added later are unaffected.
    if (scales_.isEmpty()) {
        lblFit_->setText(QStringLiteral("この用紙は小さすぎて定規では測れません。"));
        cmdFit->setEnabled(false);
        cmdSave->setEnabled(false);
    }
    return page;
}

int CalibrationDialog::addPage(QWidget *page, const QString &caption) { return pages_->addTab(page, caption); }

MapFit CalibrationDialog::fitReadings()
{
    QVector<std::optional<double>> values;
    // An empty or unreadable field is passed on as a gap and not dropped; dropping it would shift
    // later readings onto the wrong scales.
    for (QLineEdit *field : readings_)
        values.append(readNumber(field->text()));
    const MapFit fit = FitHandReadings(scales_, values, source_.paperMm);
    for (int i = 0; i < residuals_.size(); ++i) {
        // A refused fit may bring fewer residuals than there are fields, or none. The labels left
        // over are blanked, so no figure from an earlier fit remains.
        const bool shown = i < fit.residualsMm.size();
        const double r = shown ? fit.residualsMm[i] : 0;
        residuals_[i]->setText(shown ? QString::number(r, 'f', 3) : QString());
        // Residuals above the limit turn red, which shows the person which readings to check. The
        // empty style takes the red away again after a better fit.
        residuals_[i]->setStyleSheet(shown && r > kMaxResidualMm ? QStringLiteral("color: #c00000; font-weight: bold;")
                                                                 : QString());
    }
    if (fit.ok()) {
        // Scales are the lengths of the map's columns as percentages: a = 1.0015 with d = 0 shows
        // as 100.15 %.
        const AffineMap &m = fit.map;
        lblFit_->setText(QStringLiteral("ずれ 右へ %1 mm、下へ %2 mm／倍率 横 %3 %、縦 %4 %／傾き %5°／残差 最大 %6 mm")
                             .arg(MapFigure(m.c, 2), MapFigure(m.f, 2), MapFigure(std::hypot(m.a, m.d) * 100, 2),
                                  MapFigure(std::hypot(m.b, m.e) * 100, 2),
                                  MapFigure(std::atan2(m.d, m.a) * 180 / M_PI, 3), MapFigure(fit.maxMm, 3)));
    } else {
        lblFit_->clear();
        sayRefused(fit);
    }
    return fit;
}

bool CalibrationDialog::saveReadings()
{
    const MapFit fit = fitReadings();
    // A refused fit stops here, since fitReadings has already told the user; calling saveFit as
    // well would show the same warning twice.
    return fit.ok() && saveFit(fit);
}

// Explains a refused fit in a warning, and says nothing for a good one.
void CalibrationDialog::sayRefused(const MapFit &fit)
{
    QString text;
    switch (fit.status) {
    case MapFit::Status::Fitted: return;
    // readNumber gives no value for both empty and unreadable text, so the message has to name
    // both causes.
    case MapFit::Status::TooFewMarks:
        text = QStringLiteral("読み取り値の入っていない欄か、数として読めない欄があります。");
        break;
    case MapFit::Status::ResidualTooLarge:
        text = QStringLiteral("読み取り値どうしが合いません（残差 最大 %1 mm、許容 %2 mm）。残差の大きい欄を読み直してください。")
                   .arg(fit.maxMm, 0, 'f', 3)
                   .arg(kMaxResidualMm, 0, 'f', 1);
        break;
    case MapFit::Status::Implausible:
        text = QStringLiteral("読み取り値がプリンタのずれとしては大きすぎます。目盛りの読み方を確かめてください。");
        break;
    }
    prompts_.message(kTitle, text + QStringLiteral("\nプロファイルは保存しません。"), Prompts::Icon::Warning);
}

bool CalibrationDialog::saveFit(const MapFit &fit)
{
    // Checked here too, because other pages call this directly with fits that fitReadings has not
    // seen.
    if (!fit.ok()) {
        sayRefused(fit);
        return false;
    }
    if (const QString problem = SaveMeasuredProfile(profilesPath_, source_.key, fit); !problem.isEmpty()) {
        prompts_.message(kTitle, problem + QStringLiteral("\nプロファイルは保存しません。"), Prompts::Icon::Critical);
        return false;
    }
    // Never reset, so a later failed attempt doesn't hide that a profile was stored earlier.
    saved_ = true;
    prompts_.message(kTitle, QStringLiteral("補正を「%1」として保存しました。\nこの給紙と用紙の印刷に使います。")
                                 .arg(MeasuredProfileName(source_.key)));
    return true;
}

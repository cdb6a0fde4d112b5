/*
 * Decides which tray option and keyword go with a job, and what the user reads about it.
 * ChooseTray() tries the user's setting, then the trays reported loaded, then an automatic slot,
 * and returns at the first that fits. Tray names are matched through trayKey(), because the
 * printer's report and the queue may spell them differently, but the keyword handed on for a fixed
 * tray is the queue's own.
 */
#include "tray_choice.h"

#include "paper_names.h"

#include <algorithm>
#include <cmath>

namespace {

// The same paper within a few points, as MediaForPaper has it.
constexpr double kSameSizePt = 3.0;

// PPD and IPP spell one tray differently ("Tray2", "tray-2"): compared
// without case and punctuation.
QString trayKey(const QString &keyword)
{
    QString key;
    for (const QChar c : keyword)
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    return key;
}

// Either way round: a tray may feed the sheet long edge first.
bool sameSize(const QSizeF &a, const QSizeF &b)
{
    const auto near = [](double x, double y) { return std::abs(x - y) <= kSameSizePt; };
    return (near(a.width(), b.width()) && near(a.height(), b.height()))
           || (near(a.width(), b.height()) && near(a.height(), b.width()));
}

// The first tray whose normalised keyword matches, or null. The pointer goes into queue.trays, so
// it holds only while that list is left unchanged.
const QueueChoice *trayOf(const QueueDescription &queue, const QString &keyword)
{
    const QString key = trayKey(keyword);
    for (const QueueChoice &t : queue.trays)
        if (trayKey(t.keyword) == key)
            return &t;
    return nullptr;
}

QString textOf(const QueueChoice &tray) { return tray.text.isEmpty() ? tray.keyword : tray.text; }

}  // namespace

// The test is a prefix after normalising: "Auto-Select" becomes "autoselect" and counts. An empty
// keyword does not, so callers that treat empty as "no tray chosen" test for it themselves.
bool IsAutomaticTray(const QString &keyword) { return trayKey(keyword).startsWith(QLatin1String("auto")); }

QVector<QueueChoice> TraysToOffer(const QueueDescription &queue)
{
    if (queue.trays.isEmpty())
        return {};
    QVector<QueueChoice> list{{QString(), kAutomaticTrayText}};
    for (const QueueChoice &t : queue.trays)
        if (!IsAutomaticTray(t.keyword))
            list.append({t.keyword, textOf(t)});
    return list;
}

TrayChoice ChooseTray(const QueueDescription &queue, const PrinterSettings &settings,
                      const QVector<LoadedMedia> &loaded)
{
    TrayChoice choice;
    if (queue.trays.isEmpty() || queue.trayOption.isEmpty())
        return choice;
    choice.option = queue.trayOption;

    const QString &chosen = settings.dmDefaultSource;
    // The saved keyword must be spelled exactly as this queue spells it. A setting of "tray-2" on
    // a queue that has "Tray2" is passed over, and the paper decides instead.
    if (!chosen.isEmpty() && !IsAutomaticTray(chosen))
        if (const QueueChoice *t = trayOf(queue, chosen); t && t->keyword == chosen) {
            choice.reason = TrayChoice::Reason::Chosen;
            choice.keyword = t->keyword;
            choice.text = textOf(*t);
            return choice;
        }

    // The queue's own size for the paper comes first, the general table second. If neither knows
    // it, paperPt keeps its default invalid size, isEmpty() is true and the loaded trays are not
    // searched.
    QSizeF paperPt;
    if (const QueueMedia *m = MediaForPaper(queue, settings.dmPaperSize))
        paperPt = m->sizePt;
    else if (const std::optional<QSizeF> pt = PaperSizePt(settings.dmPaperSize))
        paperPt = *pt;
    if (!paperPt.isEmpty())
        for (const LoadedMedia &l : loaded)
            if (sameSize(l.sizePt, paperPt) && !IsAutomaticTray(l.tray))
                if (const QueueChoice *t = trayOf(queue, l.tray)) {
                    choice.reason = TrayChoice::Reason::HoldsThePaper;
                    choice.keyword = t->keyword;
                    choice.text = textOf(*t);
                    return choice;
                }

    // The queue's own automatic slot where it has one; IPP's otherwise,
    // which a PPD queue's filters may ignore, but which names no fixed tray.
    choice.reason = TrayChoice::Reason::Automatic;
    choice.text = kAutomaticTrayText;
    const auto own = std::find_if(queue.trays.cbegin(), queue.trays.cend(),
                                  [](const QueueChoice &t) { return IsAutomaticTray(t.keyword); });
    if (own != queue.trays.cend()) {
        choice.keyword = own->keyword;
    } else {
        choice.option = QStringLiteral("media-source");
        choice.keyword = QStringLiteral("auto");
    }
    return choice;
}

QString TrayChoiceText(const TrayChoice &choice)
{
    switch (choice.reason) {
    case TrayChoice::Reason::NoTrays:
        return QStringLiteral("規定値");
    case TrayChoice::Reason::HoldsThePaper:
        return QStringLiteral("%1（この用紙がセット済み）").arg(choice.text);
    case TrayChoice::Reason::Chosen:
    case TrayChoice::Reason::Automatic:
        break;
    }
    return choice.text;
}

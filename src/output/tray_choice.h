// Which tray a job asks for: the one the user chose, else the one the
// printer says holds the job's paper, else the printer's own automatic
// choice. Never the queue's fixed default tray, which may hold other paper.
#pragma once

#include "cups_queue.h"
#include "printer_settings.h"

#include <QString>
#include <QVector>

struct TrayChoice {
    enum class Reason {
        NoTrays,        // the queue has no trays: nothing is sent
        Chosen,         // the user's tray
        HoldsThePaper,  // the tray the printer reports the paper loaded in
        Automatic,      // the printer chooses
    };
    Reason reason = Reason::NoTrays;
    QString option;     // "InputSlot" or "media-source"
    QString keyword;
    QString text;       // the tray's name for the user
};

// The automatic entry of the tray lists, and what it stands for.
inline const QString kAutomaticTrayText = QStringLiteral("自動選択");

// A tray keyword of a queue (PPD or IPP spelling) that leaves the choice
// to the printer: "Auto", "AutoSelect", "auto" ...
bool IsAutomaticTray(const QString &keyword);

// The trays the dialogs offer: the automatic choice first (empty keyword,
// which the settings keep as "no tray chosen"), then the queue's own trays
// without its automatic one. Empty when the queue has no trays.
QVector<QueueChoice> TraysToOffer(const QueueDescription &queue);

// The tray for a job on the settings' paper. `loaded` is what the printer
// reports loaded now (ReadLoadedMedia).
TrayChoice ChooseTray(const QueueDescription &queue, const PrinterSettings &settings,
                      const QVector<LoadedMedia> &loaded);

// What the print dialog says of the choice.
QString TrayChoiceText(const TrayChoice &choice);

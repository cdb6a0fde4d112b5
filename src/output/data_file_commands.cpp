/*
 * Attaches a CSV or TSV file to the workspace, moves between its records and lets it go. Each
 * attachment goes through attach(), which has count() index the file on a worker thread and
 * touches ws_.data only when the count ended uncancelled and without fault. Changes to what is
 * shown end in attached(), which marks the page for redrawing and emits recordShown. count() runs
 * nested event loops, so timers and repaints are served while a call here is still under way.
 */
#include "data_file_commands.h"

#include "command_host.h"
#include "command_keys.h"
#include "data_fault_message.h"
#include "prompts.h"
#include "remembered_data_file.h"
#include "settings.h"
#include "wait_pointer.h"
#include "workspace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

// The window is the QObject parent and deletes this object; the other arguments are kept as
// references and must outlive it.
DataFileCommands::DataFileCommands(Workspace &ws, CommandHost &host, Prompts &prompts, Settings &settings,
                                   QWidget *window)
    : QObject(window), ws_(ws), host_(host), prompts_(prompts), settings_(settings), window_(window)
{
}

void DataFileCommands::choose()
{
    host_.ClosePalettes();
    Prompts::FileRequest request;
    request.title = QStringLiteral("データファイルを選ぶ");
    const QString last = settings_.get(QStringLiteral("Startup"), QStringLiteral("DataPath"));
    // DataPath holds a folder, not a file. Without one the dialog opens beside the layout, and for
    // a layout without a path in the default folder.
    request.folder = !last.isEmpty()                ? last
                     : !ws_.overlayPath.isEmpty() ? QFileInfo(ws_.overlayPath).absolutePath()
                                                  : Settings::defaultFolder();
    request.filters = {QStringLiteral("CSV・TSV ファイル (*.csv *.tsv *.txt)"), QStringLiteral("すべてのファイル (*)")};
    const QString path = prompts_.openFile(request);
    if (path.isEmpty())
        return;
    // Stored before the attempt, so the folder is kept even when the file is then refused or its
    // count cancelled.
    settings_.set(QStringLiteral("Startup"), QStringLiteral("DataPath"), QFileInfo(path).absolutePath());
    attachFile(path);
}

void DataFileCommands::detach()
{
    if (!ws_.data.attached())
        return;
    ws_.data.detach();
    RememberDataFile(settings_, ws_.overlayPath, QString());
    host_.ShowStatusMessage(QString());
    attached();
}

bool DataFileCommands::attachFile(const QString &path)
{
    // Cancelled and Refused both give false; a refusal has already been shown to the user, a
    // cancel is not reported.
    return attach(path, false) == Attach::Attached;
}

DataFileCommands::Attach DataFileCommands::attach(const QString &path, bool quiet)
{
    merge::DataIndex index = count(path);
    if (index.cancelled())
        return Attach::Cancelled;
    merge::DataError fault = index.error();
    // The fault was copied out before the index is moved from, and ws_.data.attach() fills the
    // same variable, so the message below covers a failed count and a refused index alike.
    if (!fault && ws_.data.attach(std::move(index), &fault)) {
        RememberDataFile(settings_, ws_.overlayPath, path);
        host_.ShowStatusMessage(QStringLiteral("データファイル %1: %2 件")
                                    .arg(QFileInfo(path).fileName())
                                    .arg(ws_.data.recordCount()));
        attached();
        return Attach::Attached;
    }
    const QString why = DataFaultMessage(fault);
    if (quiet)
        host_.ShowStatusMessage(QStringLiteral("前回のデータファイルを使えません: %1 %2").arg(path, why));
    else
        prompts_.message(kTitleDataFile, QStringLiteral("このデータファイルは使えません。\n%1\n%2").arg(path, why),
                         Prompts::Icon::Warning);
    return Attach::Refused;
}

void DataFileCommands::showRecord(qint64 n)
{
    if (!ws_.data.attached() || n == ws_.data.current())
        return;
    merge::DataError fault;
    if (ws_.data.show(n, &fault)) {
        attached();
        return;
    }
    // Edited since it was counted (saved again from a spreadsheet): counted
    // afresh, then the record asked for is shown from the new contents. A
    // file no longer usable is said once and let go, so that the next step
    // does not say it again.
    if (fault.kind == merge::DataError::Kind::Changed) {
        // On success attach() has already announced the new index before show(n) runs; the
        // attached() after the switch announces record n. A cancelled count returned before
        // touching ws_.data, so the old attachment stays.
        switch (attach(ws_.data.path(), false)) {
        case Attach::Attached:
            if (!ws_.data.show(n, &fault))
                host_.ShowStatusMessage(DataFaultMessage(fault));
            break;
        case Attach::Refused:
            ws_.data.detach();
            break;
        case Attach::Cancelled:
            break;
        }
        attached();
        return;
    }
    // Said where it does not stop the leafing through: every step would ask again.
    if (fault)
        host_.ShowStatusMessage(DataFaultMessage(fault));
    attached();
}

void DataFileCommands::layoutFileChanged(const QString &layoutPath, bool saved)
{
    if (saved) {
        if (ws_.data.attached())
            RememberDataFile(settings_, layoutPath, ws_.data.path());
        return;
    }
    // Not done through detach(), which would also record an empty path for the layout and clear
    // the status line.
    if (ws_.data.attached()) {
        ws_.data.detach();
        attached();
    }
    const QString remembered = RememberedDataFile(settings_, layoutPath);
    if (remembered.isEmpty())
        return;
    if (!QFileInfo::exists(remembered)) {
        host_.ShowStatusMessage(QStringLiteral("前回のデータファイルが見つかりません: %1").arg(remembered));
        return;
    }
    attach(remembered, true);
}

void DataFileCommands::attached()
{
    host_.SetCommandEnabled(cmd::mnuDataOff, ws_.data.attached());
    ws_.damage.allTextBoxes();
    ws_.damage.page();
    emit recordShown();
}

merge::DataIndex DataFileCommands::count(const QString &path)
{
    WaitPointer wait;
    std::atomic<qint64> readBytes{0}, totalBytes{0};
    std::atomic<bool> stop{false}, done{false};
    merge::DataIndex index;
    // The worker writes to this function's locals by reference, so the function must not return
    // before the join.
    std::thread worker([&] {
        index = merge::DataIndex::build(path, [&](qint64 read, qint64 total) {
            readBytes = read;
            totalBytes = total;
            return !stop.load();
        });
        done = true;
    });

    // The window repaints while the count runs, but takes no input: first
    // with input held back, then behind a modal progress window.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QProgressDialog *progress = nullptr;
    QTimer tick;
    tick.setInterval(30);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // The first loop ends when the count is done or quietCountMs_ has passed; once progress is
        // set, only done ends the second.
        if (done || (!progress && clock.elapsed() >= quietCountMs_)) {
            loop.quit();
            return;
        }
        // The bar counts in thousandths: 250,000 of 1,000,000 bytes gives 250. The test for zero
        // covers an empty file and the time before the first report.
        if (progress && progress->wasCanceled())
            stop = true;
        else if (progress && totalBytes > 0)
            progress->setValue(int(1000 * readBytes / totalBytes));
    });
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        progress = new QProgressDialog(QStringLiteral("データファイルを読んでいます…\n%1").arg(path),
                                       QStringLiteral("キャンセル"), 0, 1000, window_);
        progress->setObjectName(QStringLiteral("frmDataCount"));
        progress->setWindowTitle(kTitleDataFile);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        // The bar may reach 1000 before the index is finished; without these two settings the
        // dialog would reset and hide itself then.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        // Its button, Escape and closing it all stop the count.
        QObject::connect(progress, &QProgressDialog::canceled, progress, [&] { stop = true; });
        QObject::connect(progress, &QProgressDialog::rejected, progress, [&] { stop = true; });
        progress->show();
        while (!done)
            loop.exec();
        delete progress;
    }
    // Destroying a std::thread that is still joinable ends the program, and index may be handed
    // out only once the worker is through with it.
    worker.join();
    return index;
}

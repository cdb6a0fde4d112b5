// Printed pages as the user gets them: PDF files rasterised by poppler and
// measured in millimetres of paper, and jobs fetched back from the private
// CUPS server the test script starts.
#pragma once

#include "cups_queue.h"
#include "document.h"
#include "ink.h"
#include "item_kind.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTransform>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace printfx {

// Paper millimetres: 1440 twips an inch.
inline double mmOfTw(double tw) { return tw * 25.4 / 1440; }

inline constexpr int kDpi = 600;
inline constexpr double kMmPerPx = 25.4 / kDpi;

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page at 600 dpi, grey; null when poppler cannot read the file.
inline QImage rasterise(const QString &pdf)
{
    const QString base = pdf + QStringLiteral(".raster");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", QString::number(kDpi), "-gray", "-singlefile", pdf, base});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QImage img(base + QStringLiteral(".pgm"));
    QFile::remove(base + QStringLiteral(".pgm"));
    return img;
}

// Images the PDF holds, as pdfimages lists them.
inline int imageCount(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    return std::max(0, int(lines.size()) - 2);
}

inline QString text(const QString &pdf) { return run(QStringLiteral("pdftotext"), {pdf, "-"}); }

// Page size in points as pdfinfo reports it.
inline QSizeF pageSizePt(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split('\n'))
        if (line.startsWith(QLatin1String("Page size:"))) {
            const QStringList f = line.simplified().split(' ');
            if (f.size() >= 5)
                return {f.at(2).toDouble(), f.at(4).toDouble()};
        }
    return {};
}

inline bool haveCups() { return !qEnvironmentVariableIsEmpty("CUPS_SERVER"); }

// "127.0.0.1:PORT" of a loopback port that was free a moment ago: a print
// server address where nothing answers.
inline QString unusedLoopbackServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// The PDF cups-pdf made of a job, once it is there.
inline QString cupsPdfOf(int jobId, int timeoutMs = 30000)
{
    const QDir out(qEnvironmentVariable("PELORIN_CUPS_PDF_OUT"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QStringList hits = out.entryList({QStringLiteral("*-job_%1.pdf").arg(jobId)}, QDir::Files);
        if (!hits.isEmpty()) {
            const QString path = out.filePath(hits.first());
            // Written completely once pdfinfo can read it.
            if (!run(QStringLiteral("pdfinfo"), {path}).isEmpty())
                return path;
        }
        QThread::msleep(100);
    }
    return {};
}

// The options line and the data file the capturing queue kept of a job.
struct CapturedJob {
    QStringList lines;   // job id, user, title, copies, options
    QString dataPath;
};
inline std::optional<CapturedJob> capturedJob(int jobId, int timeoutMs = 30000)
{
    const QDir dir(qEnvironmentVariable("PELORIN_CUPS_CAPTURE"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QFile f(dir.filePath(QStringLiteral("job-%1.options").arg(jobId)));
        if (f.open(QIODevice::ReadOnly)) {
            CapturedJob job;
            job.lines = QString::fromUtf8(f.readAll()).split('\n');
            job.dataPath = dir.filePath(QStringLiteral("job-%1.data").arg(jobId));
            return job;
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

// A filled square of sideTw twips centred on (xTw, yTw).
inline void addMark(Document &doc, int xTw, int yTw, int sideTw = 170)
{
    ItemTable &t = doc.items;
    const int r = t.append();
    t.Kind(r) = int(ItemKind::FilledBox);
    t.X1(r) = xTw - sideTw / 2;
    t.Y1(r) = yTw - sideTw / 2;
    t.X2(r) = xTw + sideTw / 2;
    t.Y2(r) = yTw + sideTw / 2;
    t.PenWidth(r) = 1;
    t.ColorOrKey(r) = 0;
}

// The ink centre of the mark expected at (xMm, yMm), looked for within 4 mm.
inline Ink markAt(const QImage &page, double xMm, double yMm)
{
    return MeasureInk(page, kMmPerPx, QRectF(xMm - 4, yMm - 4, 8, 8));
}

// Where pdftotext puts the first word of a page that starts with `prefix`
// (points from the top-left), and the page's whole text.
struct PageText {
    QString text;
    std::optional<QPointF> wordPt;
};
inline PageText pageText(const QString &pdf, int page, const QString &prefix)
{
    const QString n = QString::number(page);
    PageText t;
    t.text = run(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"});
    const QString html = run(QStringLiteral("pdftotext"), {"-bbox", "-f", n, "-l", n, pdf, "-"});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3).startsWith(prefix)) {
            t.wordPt = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            break;
        }
    }
    return t;
}

inline int pageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages: +(\\d+)"));
    return pages.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

}  // namespace printfx

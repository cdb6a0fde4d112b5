// Times the program from its start until the main window is shown and drawn
// (offscreen), beside a bare Qt main window started the same way, runs of
// the two taking turns so that both see the same machine; prints both
// medians and their ratio (target: at most 1.5). Each program run gets a
// fresh settings folder. The print server is whatever CUPS_SERVER names
// (unset: the system's; run it under tests/cups/with_cups.sh for one with
// several queues, or with CUPS_SERVER=127.0.0.1:1 for none).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double timeOneRun(const QString &program, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    env.insert("PELORIN_QUIT_WHEN_SHOWN", "1");

    std::vector<double> program, bare;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        QProcessEnvironment fresh = env;
        fresh.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        fresh.insert("XDG_DATA_HOME", dir.filePath("data"));
        fresh.insert("XDG_RUNTIME_DIR", dir.path());
        const double b = timeOneRun(QStringLiteral(PELORIN_BIN_DIR "/bench_bare_window"), fresh);
        const double p = timeOneRun(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), fresh);
        if (b < 0 || p < 0)
            return 1;
        bare.push_back(b);
        program.push_back(p);
    }
    const double p = median(program), b = median(bare);
    std::printf("start-up to main window shown (offscreen), %d runs each, print server %s:\n"
                "  program      median %.1f ms (min %.1f, max %.1f)\n"
                "  bare Qt      median %.1f ms (min %.1f, max %.1f)\n"
                "  ratio        %.2f (target: at most 1.5)\n",
                runs, qEnvironmentVariableIsEmpty("CUPS_SERVER") ? "the system's" : qPrintable(qEnvironmentVariable("CUPS_SERVER")),
                p, *std::min_element(program.begin(), program.end()), *std::max_element(program.begin(), program.end()),
                b, *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()), p / b);
    return 0;
}

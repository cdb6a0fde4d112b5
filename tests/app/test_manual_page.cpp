// The manual page and the usage text the program prints describe the same
// options: an option added to one and forgotten in the other fails here.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestManualPage : public QObject {
    Q_OBJECT

private slots:
    void everyOptionIsDocumented()
    {
        QProcess p;
        p.start(QStringLiteral(PELORIN_BIN_DIR "/pelorin"), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QString usage = QString::fromUtf8(p.readAllStandardOutput());

        QFile page(QStringLiteral(PELORIN_FIXTURES "/../../docs/man/pelorin.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Options are written with escaped hyphens in the page's source.
        const QString manual = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));

        static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
        QStringList options;
        for (auto it = option.globalMatch(usage); it.hasNext();)
            if (const QString o = it.next().captured(); !options.contains(o))
                options.append(o);
        QVERIFY(options.size() > 10);
        for (const QString &o : options)
            QVERIFY2(QRegularExpression(QRegularExpression::escape(o) + QStringLiteral("(?![a-z-])")).match(manual).hasMatch(),
                     qPrintable(o + QStringLiteral(" is not in the manual page")));
    }
};

QTEST_GUILESS_MAIN(TestManualPage)
#include "test_manual_page.moc"

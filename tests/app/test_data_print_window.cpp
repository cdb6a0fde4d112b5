// The real main window printing a batch: the data file chosen from the file
// menu is the one the PDF command writes a page a record of, the layout
// keeping its fields.
#include "codepage.h"
#include "main_window.h"
#include "scripted_prompts.h"
#include "settings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Asks pdftotext for one page, since -f and -l carry the same number, and reads it from standard
// output. All whitespace is removed, so the spacing of the layout does not matter: "山田太郎 様" comes
// back as "山田太郎様". No output gives an empty string.
QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    const QString n = QString::number(page);
    p.start(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

}  // namespace

class TestDataPrintWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void pdfCommandPrintsTheChosenFile()
    {
        const QString data = dir_.filePath(QStringLiteral("names.csv"));
        {
            // The inner scope closes the file, so its bytes are on disk before the window reads
            // them.
            QFile f(data);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(cp932::encode(QStringLiteral("氏名\r\n山田太郎\r\n鈴木花子\r\n佐藤一\r\n")));
        }
        // Declared before the window, settings and prompts are destroyed after it.
        Settings settings(dir_.filePath(QStringLiteral("window.ini")));
        ScriptedPrompts prompts;
        MainWindow w(settings, prompts);
        w.load({"pelorin"});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TextBox name;
        name.caption = QStringLiteral("${氏名} 様");
        name.fontName = QStringLiteral("ＭＳ 明朝");
        name.fontSize = 12;
        name.leftTw = 3000;
        name.topTw = 3000;
        w.workspace().doc.textBoxes.append(name);

        // The answer is queued before the command runs, because the file prompt takes it from this
        // queue.
        prompts.files.enqueue(data);
        w.runCommand(cmd::mnuDataFile);
        QVERIFY(w.workspace().data.attached());
        const QString pdf = dir_.filePath(QStringLiteral("names.pdf"));
        prompts.files.enqueue(pdf);
        w.runCommand(cmd::mnuPDF);

        QVERIFY2(QFile::exists(pdf), qPrintable(prompts.lastText()));
        QCOMPARE(pdfText(pdf, 1), QStringLiteral("山田太郎様"));
        QCOMPARE(pdfText(pdf, 2), QStringLiteral("鈴木花子様"));
        QCOMPARE(pdfText(pdf, 3), QStringLiteral("佐藤一様"));
        // One heading line and three records make three pages, so a fourth has no text.
        QCOMPARE(pdfText(pdf, 4), QString());
        // Printing fills in the fields for output only; the caption in the model keeps its
        // placeholder.
        QCOMPARE(w.workspace().doc.textBoxes.first().caption, QStringLiteral("${氏名} 様"));
    }
};

QTEST_MAIN(TestDataPrintWindow)
#include "test_data_print_window.moc"

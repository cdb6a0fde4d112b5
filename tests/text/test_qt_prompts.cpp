// The font and file dialogs as the user meets them: the real Qt dialogs,
// opened through QtPrompts and answered from the test while they are shown.
#include "font_dialog.h"
#include "font_substitutions.h"
#include "form_image.h"
#include "qt_prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `answer` on the dialog of type T the next prompt shows; `answer` must
// close it. Any other modal window is rejected, so a wrong dialog fails the
// test instead of hanging it.
template <typename T>
void whenShown(std::function<void(T &)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget *shown = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<T *>(shown))
            answer(*dialog);
        else if (auto *other = qobject_cast<QDialog *>(shown))
            other->reject();
    });
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The first family that several makers install, as the dialog lists it.
QString makerTaggedFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        if (f.endsWith(QLatin1Char(']')))
            return f;
    return {};
}

// A line of Japanese about `fraction` of the screen's width wide, in the
// font message boxes use.
QString japaneseLine(double fraction)
{
    const QString kana = QStringLiteral("用紙の印刷位置を確認してください");
    const QFontMetrics metrics(QApplication::font("QLabel"));
    const int wanted = int(QApplication::primaryScreen()->availableGeometry().width() * fraction);
    QString line;
    for (int i = 0; metrics.horizontalAdvance(line + kana.at(i % kana.size())) <= wanted; ++i)
        line += kana.at(i % kana.size());
    return line;
}

}  // namespace

class TestQtPrompts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // OK without touching anything gives back the style that went in, and
    // the dialog opens on the face that draws it, in the matching style.
    void fontDialogOkKeepsStyle_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<QString>("shownFamily");  // empty: not checked
        QTest::addColumn<QString>("shownStyle");
        QTest::newRow("ＭＳ Ｐ明朝 12") << TextStyle{QStringLiteral("ＭＳ Ｐ明朝"), 12, false, false, false, false, 0}
                                    << "IPAPMincho" << "Regular";
        QTest::newRow("ＭＳ 明朝 16, every attribute")
            << TextStyle{QStringLiteral("ＭＳ 明朝"), 16, true, true, true, true, 0xff0000} << "IPAMincho"
            << "Regular";
        QTest::newRow("ＭＳ ゴシック 9 bold") << TextStyle{QStringLiteral("ＭＳ ゴシック"), 9, true, false, false, false, 255}
                                         << "IPAGothic" << "Regular";
        QTest::newRow("installed face, plain") << TextStyle{"DejaVu Sans", 11, false, false, false, false, 0}
                                               << "DejaVu Sans" << "Book";
        QTest::newRow("installed face, bold italic")
            << TextStyle{"DejaVu Sans", 20, true, true, false, false, 0} << "DejaVu Sans" << "Bold Oblique";
        QTest::newRow("face neither installed nor substituted")
            << TextStyle{"Arial", 14, false, true, false, true, 0} << "" << "";
    }
    void fontDialogOkKeepsStyle()
    {
        QFETCH(TextStyle, style);
        QFETCH(QString, shownFamily);
        QFETCH(QString, shownStyle);
        QFont shown;
        whenShown<QFontDialog>([&](QFontDialog &d) {
            shown = d.currentFont();
            d.accept();
        });
        QtPrompts prompts;
        TextStyle back = style;
        QCOMPARE(ChooseFontDialog(prompts, back), 0);
        QCOMPARE(back.fontName, style.fontName);
        QCOMPARE(back.fontSize, style.fontSize);
        QCOMPARE(back, style);
        if (!shownFamily.isEmpty()) {
            QCOMPARE(shown.family(), shownFamily);
            QCOMPARE(shown.styleName(), shownStyle);
        }
        QCOMPARE(shown.pointSizeF(), style.fontSize);
        QCOMPARE(shown.underline(), style.underline);
        QCOMPARE(shown.strikeOut(), style.strikethru);
    }

    // What the user changes comes back; what they leave alone stays.
    void fontDialogTakesChanges_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("stored");
        QTest::newRow("another Japanese face") << "IPAGothic" << "IPAGothic";
        if (const QString tagged = makerTaggedFamily(); !tagged.isEmpty())
            QTest::newRow("family listed with its maker") << tagged << tagged.left(tagged.indexOf(" ["));
    }
    void fontDialogTakesChanges()
    {
        QFETCH(QString, pick);
        QFETCH(QString, stored);
        whenShown<QFontDialog>([&](QFontDialog &d) {
            QFont f = d.currentFont();
            f.setFamily(pick);
            f.setPointSize(20);
            f.setUnderline(true);
            d.setCurrentFont(f);
            d.accept();
        });
        QtPrompts prompts;
        TextStyle style{QStringLiteral("ＭＳ Ｐ明朝"), 12, false, false, true, false, 255};
        QCOMPARE(ChooseFontDialog(prompts, style), 0);
        QCOMPARE(style.fontName, stored);
        QCOMPARE(style.fontSize, 20.0);
        QVERIFY(style.underline);
        QVERIFY(style.strikethru);
        QCOMPARE(style.foreColor, 255u);
    }

    // 縦書き is the "@" of the face name: shown as the check box, the face
    // itself in the list, and given back as the user leaves the box.
    void fontDialogVerticalCheckBox_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("stored");
        QTest::newRow("vertical stays") << "@ＭＳ 明朝" << true << "@ＭＳ 明朝";
        QTest::newRow("vertical taken off") << "@ＭＳ 明朝" << false << "ＭＳ 明朝";
        QTest::newRow("vertical put on") << "ＭＳ ゴシック" << true << "@ＭＳ ゴシック";
    }
    void fontDialogVerticalCheckBox()
    {
        QFETCH(QString, face);
        QFETCH(bool, tick);
        QFETCH(QString, stored);
        bool shownTicked = false;
        QString shownFamily;
        whenShown<QFontDialog>([&](QFontDialog &d) {
            auto *box = d.findChild<QCheckBox *>(QStringLiteral("chkVertical"));
            shownTicked = box && box->isChecked();
            shownFamily = d.currentFont().family();
            if (box)
                box->setChecked(tick);
            d.accept();
        });
        QtPrompts prompts;
        TextStyle style{face, 12, false, false, false, false, 0};
        QCOMPARE(ChooseFontDialog(prompts, style), 0);
        QCOMPARE(shownTicked, face.startsWith('@'));
        QVERIFY(shownFamily.startsWith(QLatin1String("IPA")));
        QCOMPARE(style.fontName, stored);
    }

    void fontDialogCancelChangesNothing()
    {
        whenShown<QFontDialog>([](QFontDialog &d) {
            d.setCurrentFont(QFont("IPAGothic", 30));
            d.reject();
        });
        QtPrompts prompts;
        const TextStyle before{QStringLiteral("ＭＳ 明朝"), 12, true, false, false, false, 0};
        TextStyle style = before;
        QCOMPARE(ChooseFontDialog(prompts, style), 1);
        QCOMPARE(style, before);
    }

    // A message line breaks only where the text breaks it, unless it is wider
    // than most of the screen, and the box leaves the title bar room for its
    // title beside the window's icon and buttons.
    void messageBoxFitsTitleAndLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short text under a longer title")
            << QStringLiteral("バージョン情報") << QStringLiteral("テスト　Ver 1.00") << false;
        QTest::newRow("long title, one word of text")
            << QStringLiteral("ファイルを保存できませんでした") << QStringLiteral("OK?") << false;
        // Qt itself wraps anything wider than half of this screen.
        QTest::newRow("line over half the screen stays whole")
            << QStringLiteral("確認") << japaneseLine(0.57) << false;
        QTest::newRow("several lines, each kept whole")
            << QStringLiteral("確認") << japaneseLine(0.55) + "\n" + japaneseLine(0.2) + "\n" + japaneseLine(0.4)
            << false;
        QTest::newRow("line wider than the screen wraps")
            << QStringLiteral("確認") << japaneseLine(1.3) << true;
    }
    void messageBoxFitsTitleAndLines()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        QRect frame;
        QRect available;
        QSize labelSize;
        QFont labelFont;
        whenShown<QMessageBox>([&](QMessageBox &box) {
            frame = box.frameGeometry();
            available = box.screen()->availableGeometry();
            if (const auto *label = box.findChild<QLabel *>("qt_msgbox_label")) {
                labelSize = label->size();
                labelFont = label->font();
            }
            box.accept();
        });
        QtPrompts prompts;
        QCOMPARE(prompts.ask(title, text, Prompts::Buttons::Ok, Prompts::Icon::Information), Prompts::Answer::Ok);
        QVERIFY(labelSize.isValid());

        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const QFontMetrics titleMetrics(titleFont);
        const int titleNeeds = titleMetrics.horizontalAdvance(title) + 4 * titleMetrics.height();
        QVERIFY2(frame.width() >= titleNeeds, qPrintable(QStringLiteral("%1 < %2").arg(frame.width()).arg(titleNeeds)));
        QVERIFY(frame.width() <= available.width());

        const QFontMetrics metrics(labelFont);
        const QStringList lines = text.split('\n');
        const int oneLineEach = int(lines.size()) * metrics.lineSpacing();
        if (wraps) {
            QVERIFY(labelSize.height() >= oneLineEach + metrics.lineSpacing());
        } else {
            QVERIFY2(qAbs(labelSize.height() - oneLineEach) <= metrics.lineSpacing() / 2,
                     qPrintable(QStringLiteral("%1 for %2 lines").arg(labelSize.height()).arg(lines.size())));
            for (const QString &line : lines)
                QVERIFY(labelSize.width() >= metrics.horizontalAdvance(line));
        }
    }

    // The filter list shows each caption once, the dialog opens wide enough
    // for its columns, and the chosen filter comes back as an index.
    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("form open") << false << FormOpenFilters()
                                   << QStringList{"Form (*.PNG;*.JPG;*.BMP;*.GIF;*.PDF)", "Form(*.PNG)",
                                                  "Form(*.JPG)", "Form(*.BMP)", "Form(*.GIF)", "Form(*.PDF)"};
        QTest::newRow("form save") << true << FormSaveFilters()
                                   << QStringList{"フォームファイル(*.PNG)", "フォームファイル(*.JPG)",
                                                  "フォームファイル(*.BMP)"};
        QTest::newRow("caption without patterns keeps them")
            << true << QStringList{"文字(図形・画像)データファイル(*.sht)"}
            << QStringList{"文字(図形・画像)データファイル(*.sht)"};
    }
    void fileDialogs()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(save ? "new.png" : "form.png");
        if (!save) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList captions;
        QSize size;
        int shownFilter = -1;
        whenShown<QFileDialog>([&](QFileDialog &d) {
            const auto *types = d.findChild<QComboBox *>("fileTypeCombo");
            captions = comboTexts(types);
            shownFilter = types ? types->currentIndex() : -1;
            size = d.size();
            d.selectFile(path);
            static_cast<QDialog &>(d).accept();  // the file dialog's own accept is protected
        });
        QtPrompts prompts;
        Prompts::FileRequest request;
        request.folder = dir.path();
        request.filters = filters;
        request.filterIndex = int(filters.size()) - 1;
        const QString chosen = save ? prompts.saveFile(request) : prompts.openFile(request);
        QCOMPARE(captions, shown);
        QVERIFY2(size.width() >= 800 && size.height() >= 500,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        QCOMPARE(shownFilter, int(filters.size()) - 1);
        QCOMPARE(chosen, path);
        QCOMPARE(request.filterIndex, int(filters.size()) - 1);
    }
};

QTEST_MAIN(TestQtPrompts)
#include "test_qt_prompts.moc"

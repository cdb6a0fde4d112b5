/*
 * Checks a modal dialog that scales a picture between 10 and 200 per cent, shows the resulting
 * size in millimetres and returns the scale as a factor. Most tests drive the dialog directly
 * through its slider and read back texts, colours or signals, finding child widgets by object
 * name. Tests of the modal call must queue their user actions first, because that call blocks
 * until the dialog closes. Each test function builds its own dialog, so no state passes between
 * tests.
 */
#include "magnification_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A missing label gives an invalid QColor, which equals neither the red nor the black the tests
// expect, so a renamed label fails the comparison.
QColor shownColour(const MagnificationDialog &dlg, const char *name)
{
    auto *label = dlg.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->palette().color(label->foregroundRole()) : QColor();
}

// Runs `act` on the modal dialog once ask() has shown it; records whether it ran.
struct WhileModal {
    bool ran = false;
    explicit WhileModal(std::function<void(MagnificationDialog *)> act)
    {
        // The zero timer only fires once an event loop runs, which here is the one inside ask().
        // Construct this object before calling ask(), and keep it alive until ask() returns, since
        // the lambda writes through `this`.
        QTimer::singleShot(0, [this, act] {
            auto *dlg = qobject_cast<MagnificationDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ran = true;
            act(dlg);
        });
    }
};

void click(MagnificationDialog *dlg, const char *button)
{
    QTest::mouseClick(dlg->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void readouts_data();
    void readouts();
    void colourAtThePaperEdges_data();
    void colourAtThePaperEdges();
    void sliderRangeAndSteps();
    void sliderReportsTheFactorAsItMoves();
    void okGivesTheFactorAndEachOpeningStartsAt100();
    void cancelOrEscapeGivesNothing();
    void placedAtTheMiddleOfTheOwner();
    void everyCaptionFits();
};

// The expected texts fit size times percent, divided by 56.7 twips per millimetre and rounded to
// one decimal, with a trailing ".0" dropped: 8335 / 56.7 = 147.002 reads "147".
void TestPictures::readouts_data()
{
    QTest::addColumn<double>("widthTw");
    QTest::addColumn<double>("heightTw");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // 561 x 556 pixels at 15 twips: the widest picture that comes in unscaled.
    QTest::newRow("100 %") << 8415.0 << 8335.0 << 100 << "148.4" << "147";
    QTest::newRow("50 %, halves of twips") << 8415.0 << 8335.0 << 50 << "74.2" << "73.5";
    QTest::newRow("200 %") << 8415.0 << 8335.0 << 200 << "296.8" << "294";
    QTest::newRow("10 %") << 8415.0 << 8335.0 << 10 << "14.8" << "14.7";
    // This row tells 56.7 from the exact 1440 / 25.4: 12345 * 1.35 = 16665.75 twips gives 293.93
    // with the former, but 293.97, hence "294", with the latter.
    QTest::newRow("135 % of an odd box") << 12345.0 << 700.0 << 135 << "293.9" << "16.7";
}

void TestPictures::readouts()
{
    QFETCH(double, widthTw);
    QFETCH(double, heightTw);
    QFETCH(int, percent);
    QFETCH(QString, width);
    QFETCH(QString, height);

    MagnificationDialog dlg(widthTw, heightTw);
    QCOMPARE(dlg.slider(), 100);
    dlg.setSlider(percent);
    QCOMPARE(dlg.widthText(), width);
    QCOMPARE(dlg.heightText(), height);
    QCOMPARE(dlg.findChild<QLabel *>("lblYoko")->text(), width);
    QCOMPARE(dlg.findChild<QLabel *>("lblTate")->text(), height);
}

void TestPictures::colourAtThePaperEdges_data()
{
    QTest::addColumn<double>("widthTw");
    QTest::addColumn<double>("heightTw");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("wideRed");
    QTest::addColumn<bool>("tallRed");
    // 11907 x 16840 twips is A4: "210" x "297" still fits.
    QTest::newRow("exactly A4") << 11907.0 << 16840.0 << 100 << false << false;
    QTest::newRow("a shade over, still reads 210 x 297") << 11909.0 << 16842.0 << 100 << false << false;
    // 11910 / 56.7 = 210.05 rounds up to 210.1 and turns red, while the 11909 of the row above
    // gives 210.04 and still reads 210. The limit thus applies to the rounded reading, not to the
    // raw twips.
    QTest::newRow("reads 210.1 wide") << 11910.0 << 16840.0 << 100 << true << false;
    QTest::newRow("reads 297.1 high") << 11907.0 << 16843.0 << 100 << false << true;
    QTest::newRow("both over") << 20000.0 << 20000.0 << 100 << true << true;
    // The colour follows the slider, both ways.
    QTest::newRow("doubled to 210") << 5954.0 << 8420.0 << 200 << false << false;
    QTest::newRow("doubled to 210.1 x 297.1") << 5955.0 << 8421.5 << 200 << true << true;
    // 55 % makes this 11000 x 16500 twips, about 194 x 291 mm, so both colours must return to
    // black after the 200 % detour.
    QTest::newRow("large box brought back under") << 20000.0 << 30000.0 << 55 << false << false;
}

void TestPictures::colourAtThePaperEdges()
{
    QFETCH(double, widthTw);
    QFETCH(double, heightTw);
    QFETCH(int, percent);
    QFETCH(bool, wideRed);
    QFETCH(bool, tallRed);

    // Start from the other extreme so that the colour has to change.
    MagnificationDialog dlg(widthTw, heightTw);
    // Rows that test 200 % start from 10 instead, as setting 200 twice would make the second call
    // no move at all.
    dlg.setSlider(percent == 200 ? 10 : 200);
    dlg.setSlider(percent);
    const QColor red(255, 0, 0), black(0, 0, 0);
    QCOMPARE(dlg.widthTooLarge(), wideRed);
    QCOMPARE(dlg.heightTooLarge(), tallRed);
    QCOMPARE(shownColour(dlg, "lblYoko"), wideRed ? red : black);
    QCOMPARE(shownColour(dlg, "lblTate"), tallRed ? red : black);
}

void TestPictures::sliderRangeAndSteps()
{
    MagnificationDialog dlg(1000, 1000);
    QCOMPARE(dlg.objectName(), QStringLiteral("frmMagni"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("貼り付け画像の拡大率"));
    auto *slider = dlg.findChild<QSlider *>("Slider1");
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 10);
    QCOMPARE(slider->maximum(), 200);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(slider->tickInterval(), 5);
    QVERIFY(slider->tickPosition() != QSlider::NoTicks);

    // The keys move it by the small and the large step.
    QTest::keyClick(slider, Qt::Key_Right);
    // The small step is 5 and the large one 10, so the keys lead from 100 to 105, 115 and back to
    // 110.
    QCOMPARE(dlg.slider(), 105);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(dlg.slider(), 115);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(dlg.slider(), 110);
    QCOMPARE(dlg.widthText(), QStringLiteral("19.4"));  // 1100 twips

    // setSlider stays inside the range.
    dlg.setSlider(3);
    QCOMPARE(dlg.slider(), 10);
    dlg.setSlider(500);
    QCOMPARE(dlg.slider(), 200);
}

void TestPictures::sliderReportsTheFactorAsItMoves()
{
    MagnificationDialog dlg(8415, 8335);
    QSignalSpy spy(&dlg, &MagnificationDialog::factorChanged);
    dlg.setSlider(150);
    QTest::keyClick(dlg.findChild<QSlider *>("Slider1"), Qt::Key_PageDown);
    // One signal for the jump from 100 to 150 and one for the large step down to 140; the factor
    // sent is the percentage divided by 100.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toDouble(), 1.5);
    QCOMPARE(spy.at(1).at(0).toDouble(), 1.4);
    // Setting the value it already has is no move.
    dlg.setSlider(140);
    QCOMPARE(spy.count(), 2);
}

void TestPictures::okGivesTheFactorAndEachOpeningStartsAt100()
{
    MagnificationDialog dlg(8415, 8335);
    dlg.setSlider(35);  // left over from an earlier use

    int startedAt = 0;
    WhileModal first([&](MagnificationDialog *d) {
        startedAt = d->slider();
        d->findChild<QSlider *>("Slider1")->setValue(165);
        click(d, "cmdMgOK");
    });
    // Blocks until the queued action clicks OK, then yields 165 / 100.
    const std::optional<double> f = dlg.ask();
    QVERIFY(first.ran);
    QCOMPARE(startedAt, 100);
    QVERIFY(f.has_value());
    QCOMPARE(*f, 1.65);

    WhileModal second([&](MagnificationDialog *d) {
        startedAt = d->slider();
        QTest::keyClick(d, Qt::Key_Return);  // OK is the default button
    });
    const std::optional<double> again = dlg.ask();
    // startedAt still holds 100 from the first opening, so only this check shows that the second
    // action ran and wrote it afresh.
    QVERIFY(second.ran);
    QCOMPARE(startedAt, 100);
    QCOMPARE(again, std::optional<double>(1.0));
}

void TestPictures::cancelOrEscapeGivesNothing()
{
    MagnificationDialog dlg(8415, 8335);
    WhileModal byButton([](MagnificationDialog *d) {
        d->setSlider(180);
        click(d, "cmdMgCan");
    });
    // The slider was moved to 180 before cancelling, so an empty result shows that the move is
    // discarded.
    QCOMPARE(dlg.ask(), std::nullopt);
    QVERIFY(byButton.ran);

    WhileModal byKey([](MagnificationDialog *d) {
        d->setSlider(20);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(dlg.ask(), std::nullopt);
    QVERIFY(byKey.ran);
}

void TestPictures::placedAtTheMiddleOfTheOwner()
{
    QWidget owner;
    owner.setGeometry(100, 80, 640, 480);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    MagnificationDialog dlg(8415, 8335, &owner);
    dlg.placeOver(&owner);
    // The dialog's top left corner, not its centre, lands on the owner's middle: half of 640 x 480
    // is (320, 240), mapped to screen coordinates.
    QCOMPARE(dlg.pos(), owner.mapToGlobal(QPoint(320, 240)));
}

void TestPictures::everyCaptionFits()
{
    // The widest readouts (a tall picture at 200 %) must not be cut off,
    // nor any Japanese caption.
    MagnificationDialog dlg(8420, 99999);
    dlg.setSlider(200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // 99999 twips doubled is 199998, and 199998 / 56.7 = 3527.3.
    QCOMPARE(dlg.heightText(), QStringLiteral("3527.3"));
    const auto labels = dlg.findChildren<QLabel *>();
    // Without a minimum count, the loop below would pass even if no labels were found.
    QVERIFY(labels.size() >= 8);
    for (const QLabel *l : labels)
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
    for (const QPushButton *b : dlg.findChildren<QPushButton *>())
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
    QVERIFY(dlg.findChild<QSlider *>("Slider1")->width() >= 150);
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"

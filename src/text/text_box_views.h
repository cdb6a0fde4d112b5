// The live text boxes on the canvas: label widgets lblTitle(i) for upright
// boxes and picture widgets imgTitle(i) for turned ones, positioned from the
// model; also the start marker imgStart and the hint label lblBoxShift.
// The widgets are children of the canvas, whose one pixel is tppX twips.
// They only show: the mouse passes through them to the canvas, which finds
// what is under the pointer from the model.
#pragma once

#include "workspace.h"

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QVector>

// Shows one upright text box: its lines, no wrapping, transparent background.
class TextLabelView : public QLabel {
    Q_OBJECT
public:
    TextLabelView(const units::PixelScale &scale, QWidget *parent);
    void setBox(const TextBox &box);
    const TextBox &box() const { return box_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    units::PixelScale scale_;
    TextBox box_;
};

class TextBoxViews : public QObject {
    Q_OBJECT
public:
    TextBoxViews(QWidget *canvas, Workspace &ws);

    QWidget *canvas() const { return canvas_; }
    Workspace &workspace() const { return ws_; }

    // Widgets of box i; element 0 always exists. Null past the created ones.
    TextLabelView *label(int i) const { return i >= 0 && i < labels_.size() ? labels_.at(i) : nullptr; }
    QLabel *picture(int i) const { return i >= 0 && i < pictures_.size() ? pictures_.at(i) : nullptr; }
    int widgetCount() const { return int(labels_.size()); }
    QLabel *startMarker() const { return imgStart_; }
    QLabel *hintLabel() const { return lblBoxShift_; }

    // Every box again from the model (after a file was read, a box deleted,
    // the overlay cleared): extra widgets go, turned boxes are rendered again.
    // While text is baked every widget stays hidden.
    void rebuild();
    // Box i from the model: an upright box shows its label, a turned one its
    // rendered picture.
    void showBox(int i);
    // The label of box i from the model, shown or hidden.
    void placeLabel(int i, bool visible);
    // Creates the picture widget of box i when missing.
    QLabel *ensurePicture(int i);
    void removePicture(int i);
    // Renders box i at angle (1..359) into its picture, in memory, hides
    // its label and places the picture so that the text's corner lands on
    // the box's corner. The caller stores the angle.
    void showTurned(int i, int angle);
    void hideAll();

    void showStartMarker(int leftTw, int topTw, int heightTw);
    void hideStartMarker();
    void showHint(int leftTw, int topTw);
    void hideHint();

private:
    TextLabelView *ensureLabel(int i);
    void trimTo(int count);
    void retire(QWidget *w);
    QLabel *newView(const QString &name);

    QWidget *canvas_;
    Workspace &ws_;
    QVector<TextLabelView *> labels_;
    QVector<QLabel *> pictures_;  // null where a box has no picture
    QLabel *imgStart_;
    QLabel *lblBoxShift_;
};

inline const QString kBoxShiftHint = QStringLiteral("文字入力領域をCtrl+ドラッグで文字入力ボックスを移動できます。");

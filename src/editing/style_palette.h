// frmConf: the style palette of the shape tools — line width, line kind and
// colour. A small window kept on top, moved by dragging its body. It
// remembers the chosen texts for as long as the program runs.
#pragma once

#include "shape_style.h"
#include "tool_window.h"

class QComboBox;
class QLabel;
class QPushButton;

class StylePalette : public ToolWindow {
    Q_OBJECT
public:
    explicit StylePalette(QWidget *owner);

    QComboBox *widthList() const { return imgComSize_; }
    QComboBox *kindList() const { return imgComKind_; }
    QComboBox *colorList() const { return imgComColor_; }

    // The tool the lists are forced for: the capsule (3) and the ellipse
    // (13) draw patterned outlines one dot wide.
    void setTool(int kind);
    // Hatches and fills: lists disabled (captions grey) and back on their
    // first items; shapes with outlines: lists enabled.
    void setListsEnabled(bool enabled);
    // A width other than the first forces the line kind back to solid.
    void resetKindUnlessThinnest();

    QString widthText() const { return widthText_; }
    QString kindText() const { return kindText_; }
    QString colorText() const { return colorText_; }
    // The style of the remembered texts, as a new shape takes it; hatches
    // and fills (kinds 5 … 11) are always solid.
    ShapeStyle resolve(int kind) const;

    // Shown to the right of the shape palette, bottoms aligned, the first
    // time; at its last place after that.
    void showBeside(const QWidget *shapePalette);

private:
    void chooseWidth(int index);
    void chooseKind(int index);

    QComboBox *imgComSize_;
    QComboBox *imgComKind_;
    QComboBox *imgComColor_;
    QLabel *captions_[3];
    QPushButton *command2_;
    int tool_ = 0;
    QString widthText_, kindText_, colorText_;
    bool placed_ = false;
};

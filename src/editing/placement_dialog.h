// "位置とサイズ": the left, top, width and height of a text box or an item
// typed in millimetres, to a tenth. The dialog only gathers the values.
#pragma once

#include "placement_edits.h"

#include <QDialog>

class QDoubleSpinBox;

class PlacementDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlacementDialog(QWidget *parent = nullptr);

    // The values shown; the size fields are read-only where the size is
    // the text's own.
    void setPlacement(const PlacementMm &mm, bool sizeTypable);
    PlacementMm placement() const;

    QDoubleSpinBox *field(int i) const { return fields_[i]; }  // left, top, width, height

private:
    QDoubleSpinBox *fields_[4] = {};
};

// The client area of the main window in edit mode: the two toolbar rows,
// the frame with the page and its scroll bars, and the status bar.
#pragma once

#include "tool_host.h"
#include "units.h"
#include "view_layout.h"
#include "workspace.h"

#include <QWidget>
#include <array>

class CanvasWidget;
class PageRuler;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolBar;

class EditView : public QWidget {
    Q_OBJECT
public:
    EditView(const units::PixelScale &scale, QToolBar *toolbar1, QToolBar *toolbar2, QWidget *parent);

    CanvasWidget *canvas() const { return canvas_; }
    QScrollBar *hscroll() const { return hscroll_; }
    QScrollBar *vscroll() const { return vscroll_; }
    PageRuler *topRuler() const { return topRuler_; }
    PageRuler *leftRuler() const { return leftRuler_; }

    // Lays the view out for the page orientation; keeps the previous places
    // when the area is too low. Maximised windows scroll back to the origin.
    void relayout(bool landscape, bool maximised);

    // Edit mode's elements hidden (the print preview) or shown again, laid
    // out for the window as it now is.
    void setEditingShown(bool shown);
    bool editingShown() const { return editingShown_; }

    // One wheel notch: the sign of the delta picks the direction.
    void wheel(int delta);

    void setPrintableArea(const PrinterMetrics &metrics);
    void setPrintableLinesVisible(bool visible);
    bool printableLinesVisible() const { return linesVisible_; }

    QString statusText(StatusReadout which) const;
    void setStatusText(StatusReadout which, const QString &text);
    void setPointerText(const QString &text);
    void setStartPoint(const QString &caption, const QString &value, const QString &description);
    void setEndText(const QString &text);
    void setMoveText(const QString &text);
    void setPrinterTexts(const QString &printer, const QString &paper);
    void setOpenFileName(const QString &text);
    // What the last command did, between the readouts and the printer's name.
    void setMessageText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCanvas();
    void placeStatusBar(int widthPx, int heightPx);
    QRect toPx(const TwRect &r) const;
    QLabel *readout(StatusReadout which) const;

    units::PixelScale scale_;
    bool landscape_ = false;
    bool maximised_ = false;
    bool editingShown_ = true;

    QToolBar *toolbar1_;
    QToolBar *toolbar2_;
    QWidget *grayBottom_;     // shpGrayBottom
    QWidget *frame_;          // Picture1
    QWidget *pageFrame_;      // shpFrame
    CanvasWidget *canvas_;    // Picture2
    PageRuler *topRuler_;
    PageRuler *leftRuler_;
    std::array<QWidget *, 4> lines_{};  // Line1 .. Line4
    bool linesVisible_ = true;
    QScrollBar *hscroll_;
    QScrollBar *vscroll_;
    QWidget *corner_;         // picSumi
    QWidget *status_;         // picStatus
    QLabel *lblPointer_;
    QLabel *label4_;
    QLabel *lblEnd_;
    QLabel *label2_;
    QLabel *lblMove_;
    QLabel *lblMessage_;
    QLineEdit *txtPrinter_;
    std::array<QWidget *, 4> printerReadouts_{};  // captions and boxes of printer and paper
    int widthForAllReadouts_ = 0;
    QLineEdit *txtPaper_;
    QLineEdit *txtOpenFileName_;
};

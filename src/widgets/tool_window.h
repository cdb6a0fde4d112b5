// A small frameless tool window kept above the main window and moved by
// dragging its body, as the palettes are.
#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

class ToolWindow : public QWidget {
public:
    explicit ToolWindow(QWidget *owner)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - dragOffset_);
    }

private:
    QPoint dragOffset_;
};

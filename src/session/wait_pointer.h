// The wait pointer over the whole program for as long as it lives: long
// work on the user-interface thread shows it from start to end.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class WaitPointer {
public:
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

// The program's own icon: window title bar, task bar and the about box.
#pragma once

#include <QIcon>

QIcon ProgramIcon();

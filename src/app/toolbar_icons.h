// Toolbar pictures, drawn as vectors so they stay sharp at any scale.
#pragma once

#include <QIcon>
#include <QString>

QIcon ToolbarIcon(const QString &key);

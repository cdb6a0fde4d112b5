/*
 * Sets QT_IM_MODULE from the desktop's variables unless it already has a value; fcitx is tested
 * first and wins when both are named.
 */
#include "input_method.h"

#include <QByteArray>
#include <QtGlobal>

void ChooseInputMethod()
{
    if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        return;
    const QByteArray modifiers = qgetenv("XMODIFIERS").toLower();
    const QByteArray gtk = qgetenv("GTK_IM_MODULE").toLower();
    if (modifiers.contains("@im=fcitx") || gtk.startsWith("fcitx"))
        qputenv("QT_IM_MODULE", "fcitx");
    else if (modifiers.contains("@im=ibus") || gtk == "ibus")
        qputenv("QT_IM_MODULE", "ibus");
}

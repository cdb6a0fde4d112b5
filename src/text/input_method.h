// Japanese typing goes through the desktop's input method (fcitx5 or ibus).
#pragma once

// Call before the QApplication is made. When QT_IM_MODULE is not set, picks
// Qt's input-method plugin from the desktop's XMODIFIERS ("@im=fcitx",
// "@im=ibus") or GTK_IM_MODULE, so that the entry field receives converted text.
void ChooseInputMethod();

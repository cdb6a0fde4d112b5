// A main window that does nothing: test and benchmark doubles override
// only what they watch.
#pragma once

#include "shell.h"

class NullShell : public Shell {
public:
    void mnuReset() override {}
    void EnableDataCommands() override {}
    void EnableFormCommands() override {}
    void SetCommandEnabled(const QString &, bool) override {}
    void ShapeFlag0() override {}
    void CommandChr() override {}
    void ClosePalettes() override {}
    void ClearStatusReadouts() override {}
    void ShowPoint(int, int) override {}
    void OverlayChanged() override {}
    void SetOpenFileName(const QString &) override {}
    void ResetInputFont() override {}
    void SetFormPicture(const QImage &) override {}
    void LayoutForPage() override {}
    bool SaveFormImage() override { return true; }
    bool ConfirmSaveFormImage(const QString &) override { return true; }
    bool SaveOverlay() override { return true; }
    void OpenFormImageFile(const QString &) override {}
    bool DropFormImageFile(const QString &) override { return false; }
    void RemoveFormImage() override {}
};

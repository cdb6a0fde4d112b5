// Prompts shown with Qt's own message boxes and dialogs.
#pragma once

#include "prompts.h"

class QWidget;

class QtPrompts : public Prompts {
public:
    void setParentWindow(QWidget *parent) { parent_ = parent; }

    Answer ask(const QString &title, const QString &text, Buttons buttons, Icon icon) override;
    void beep() override;
    // Both file dialogs overwrite request.filterIndex on acceptance; a cancel returns an empty
    // string.
    QString openFile(FileRequest &request) override;
    QString saveFile(FileRequest &request) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;

private:
    // Not owned. While null, the dialogs open without a parent.
    QWidget *parent_ = nullptr;
};

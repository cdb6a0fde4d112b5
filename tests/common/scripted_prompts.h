// A Prompts that records every question and answers from a script.
#pragma once

#include "prompts.h"

#include <QList>
#include <QQueue>
#include <QString>

// Takes the place of real dialogs by drawing answers from separate queues for questions, files and
// fonts. A test fills the queues in the order the requests will come, runs the code, then reads
// the records. An empty queue gives a default instead of failing, so an unplanned question shows
// only in the records.
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString title;
        QString text;
        Buttons buttons;
        Icon icon;
    };

    QList<Asked> asked;
    QQueue<Answer> answers;          // Ok/Yes-style default when empty
    QQueue<QString> files;           // answers of open/save dialogs; empty = cancel
    QList<FileRequest> fileRequests;
    QQueue<std::optional<QFont>> fonts;
    int beeps = 0;

    Answer ask(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        asked.append({title, text, buttons, icon});
        if (!answers.isEmpty())
            return answers.dequeue();
        // An unscripted OkCancel question is accepted, not cancelled.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    void beep() override { ++beeps; }
    QString openFile(FileRequest &request) override { return nextFile(request); }
    QString saveFile(FileRequest &request) override { return nextFile(request); }
    std::optional<QFont> chooseFont(const QFont &) override
    {
        // A queued std::nullopt acts like an empty queue, so a script can refuse one choice and
        // supply a font for the next.
        return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
    }

    QString lastText() const { return asked.isEmpty() ? QString() : asked.last().text; }

private:
    QString nextFile(FileRequest &request)
    {
        fileRequests.append(request);
        return files.isEmpty() ? QString() : files.dequeue();
    }
};

// Every question, message, beep and common dialog the program shows goes
// through this interface, so that each path can be driven without a screen.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Prompts {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    struct FileRequest {
        QString title;
        QString folder;        // starting folder
        QString fileName;      // proposed name (save) or empty
        QStringList filters;   // "PNG (*.png)" style, in order
        int filterIndex = 0;   // 0-based; updated with the user's choice
    };

    virtual ~Prompts() = default;

    virtual Answer ask(const QString &title, const QString &text, Buttons buttons, Icon icon) = 0;
    void message(const QString &title, const QString &text, Icon icon = Icon::None)
    {
        ask(title, text, Buttons::Ok, icon);
    }
    virtual void beep() = 0;
    // Empty result: cancelled.
    virtual QString openFile(FileRequest &request) = 0;
    virtual QString saveFile(FileRequest &request) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
};

// The program's own title, used where a message names no title of its own.
inline const QString kProgramTitle = QStringLiteral("ペロリン");

// "Save first?" with Yes / No / Cancel: Yes runs save. True to go on (No, or
// Yes and saved), false to stop (Cancel, or the save did not happen).
inline bool AskSaveFirst(Prompts &prompts, const QString &title, const QString &text,
                         const std::function<bool()> &save)
{
    switch (prompts.ask(title, text, Prompts::Buttons::YesNoCancel, Prompts::Icon::Question)) {
    case Prompts::Answer::Yes: return save();
    case Prompts::Answer::No: return true;
    default: return false;
    }
}

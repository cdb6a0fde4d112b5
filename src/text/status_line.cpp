#include "status_line.h"

#include "shell.h"
#include "workspace.h"

#include <QLabel>

QLabel *StatusLine::find(const char *name) const
{
    return root_ ? root_->findChild<QLabel *>(QLatin1String(name)) : nullptr;
}

QString StatusLine::label2() const
{
    const QLabel *l = find("Label2");
    return l ? l->text() : QString();
}

QString StatusLine::lblEnd() const
{
    const QLabel *l = find("lblEnd");
    return l ? l->text() : QString();
}

void StatusLine::setLabel2(const QString &text)
{
    if (QLabel *l = find("Label2"))
        l->setText(text);
}

void StatusLine::setLabel4(const QString &text)
{
    if (QLabel *l = find("Label4"))
        l->setText(text);
}

void StatusLine::setLblEnd(const QString &text)
{
    if (QLabel *l = find("lblEnd"))
        l->setText(text);
}

void StatusLine::clearStartPoint()
{
    setLabel2(QString());
    setLabel4(QStringLiteral("始点"));
    setLblEnd(QString());
}

void StatusLine::describeText(const QString &caption)
{
    setLabel2(QStringLiteral("｛") + caption.left(5));
    setLabel4(QStringLiteral("････｝の始点"));
}

void ApplyEmptyDocumentRule(Workspace &ws, Shell &shell)
{
    if (!ws.doc.textBoxes.isEmpty() || !ws.doc.items.isEmpty())
        return;
    if (ws.formImage.canvasTag == QLatin1String("ON")) {
        for (const char *name : {"mnuText", "mnuCGdel", "Close_C", "Del_C"})
            shell.SetCommandEnabled(QLatin1String(name), false);
    } else {
        shell.mnuReset();
    }
}

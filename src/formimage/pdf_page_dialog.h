// frmPDF: asks which page of a PDF file becomes the form image. The rules
// (what may be typed, the steps, what OK hands on) are public methods so
// they can be exercised without running the dialog.
#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QPushButton;

// What the dialog gave back.
struct PdfPageChoice {
    bool cancelled = false;
    // The page box's text when OK found a whole number in it; empty when it
    // did not (nothing to convert).
    QString pageText;
};

class PdfPageDialog : public QDialog {
    Q_OBJECT
public:
    explicit PdfPageDialog(QWidget *parent = nullptr);

    // A key typed into the page box reaches it when it is Backspace, a digit
    // or a key that types no character (arrows, Delete, Tab, Enter, Escape);
    // a paste never does.
    static bool KeyPasses(const QKeyEvent &event);
    // The page a text stands for: the number it starts with, 1 when empty.
    static int PageOfText(const QString &text);

    int page() const { return page_; }
    void stepUp();    // cmdUp: the next page
    void stepDown();  // cmdDown: the page before, but page 1 stays 1
    void confirm();   // OK: closes, with the text when it is a whole number
    PdfPageChoice choice() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int value);

    QLineEdit *txtBusu_ = nullptr;
    QPushButton *cmdUp_ = nullptr;
    QPushButton *cmdDown_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
    int page_ = 1;
    QString chosenText_;
};

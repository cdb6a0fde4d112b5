// The print dialog's part for a data file attached to the layout: every
// record, or the records typed as "1-20,25".
#pragma once

#include "record_range.h"

#include <QGroupBox>
#include <optional>

class QLineEdit;
class QRadioButton;

class RecordChoice : public QGroupBox {
    Q_OBJECT
public:
    static inline const QString kMsgBadRange =
        QStringLiteral("印刷するレコードの指定が正しくありません。\n"
                       "「1-20,25」のように、レコード番号（1から）と範囲をカンマで区切って入力してください。"
                       "「37-」は37件目から最後までです。");

    explicit RecordChoice(QWidget *parent = nullptr);

    // The data file's name and its record count (negative: not known yet).
    void showFile(const QString &fileName, qint64 records);

    // The records chosen; nullopt when the typed range is not one.
    std::optional<merge::RecordRange> chosen() const;
    void chooseAll();
    void chooseRange(const QString &text);

private:
    QRadioButton *all_;
    QRadioButton *some_;
    QLineEdit *range_;
};

#pragma once
// The history window: the recent conversions, newest first. Enter (or a double click, or
// 放回) closes it with mrOk and the chosen conversion in Chosen; 清除 empties the history
// after a confirmation.

#include "OwnLists.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TFrmLs;
}

class TFrmLs : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    // readOnlyReason: why the history cannot be cleared; empty when it can.
    explicit TFrmLs(QWidget *parent = nullptr, const QString &readOnlyReason = QString());
    ~TFrmLs() override;

    // The conversion to put back, set when the dialog closes with mrOk.
    std::optional<metrivo::db::Conversion> Chosen;

    void reject() override;

public slots:
    // Puts the chosen conversion back (closes with mrOk and Chosen set).
    void BtnFhClick();
    // Clears the whole history after asking.
    void BtnQcClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadHistory();

    std::unique_ptr<Ui::TFrmLs> ui;
    const bool CanClear;
    std::vector<metrivo::db::Conversion> History;
};

#pragma once
// The import's plan before anything is written: what arrives, what is already there and
// skipped, what is left out and why, and per clash a choice: keep mine, take theirs, or take
// theirs under a new name. OK (导入) gives mrOk and the choices; Cancel writes nothing.

#include "ImportUnits.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

class TFrmImport : public QDialog {
    Q_OBJECT
public:
    TFrmImport(const QString &fileName, const metrivo::transfer::ImportPlan &plan,
               QWidget *parent = nullptr);

    // The choice in each clash's row.
    std::map<metrivo::transfer::UnitKey, metrivo::transfer::ClashChoice> Choices() const;

    QLabel *LabelSummary;
    QTableWidget *TableClashes; // 类别, 单位, 现有定义, 导入的定义, 处理
    QPlainTextEdit *MemoDetails;

private:
    std::vector<metrivo::transfer::UnitKey> clashKeys_;
};

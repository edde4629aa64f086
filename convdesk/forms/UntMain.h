#pragma once
// The main window: the categories, the current category's units as source and target
// lists, the input and result boxes, and the menus that reach every other window and tool.

#include "ConversionEngine.h"
#include "MixedTargets.h"
#include "Statements.h"

#include <QMainWindow>

#include <map>
#include <memory>

class ConversionPanel;
class OwnListCommands;
class QComboBox;
class UnitNameModel;
namespace Ui {
class TFrmMain;
}

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // LBID of the category whose units the lists show; -1 while there is none.
    int CurrentLbId = -1;
    // Created at creation, released when the window closes.
    std::unique_ptr<metrivo::ConversionEngine> Engine;
    // The database takes no writes: read once at creation. The commands that change units
    // and categories are off, and the remembered pairs live for this run only.
    bool ReadOnlyData = false;

    void LoadCategories();
    void RestoreLastCategory();
    void LoadUnits(int categoryId);
    void RestoreUnitPair(int categoryId);
    void SaveUnitPair(int categoryId);

    // Key filter of the input box: clears Key when the box must not take it.
    void FlatEdit1KeyPress(QChar &Key);

public slots:
    // The input box changed: convert it now.
    void FlatEdit1Change();
    // Another category chosen: list its units and convert again.
    void FlatComboBoxLbChange();
    // 单位交换: the source and target units change places.
    void NxhsExecute();
    // 输入清空: empties the input box.
    void SrqkExecute();
    // 结果清空: empties the result box.
    void JgqkExecute();
    // 单位检索: the unit search window.
    void DwjsExecute();
    // 类别检索: the category search window.
    void LbjsExecute();
    void AboutExecute();
    // 计算器: the desktop's calculator.
    void JsqExecute();
    // 摄氏与华氏换算: starts TempTool.
    void WDExecute();
    // 金额大写转换: starts MoneyCaps.
    void JedxExecute();
    void HelpContents1Execute();
    void Close1Execute();
    // 换算单位: the unit maintenance window.
    void DwExecute();
    // 单位类别: the category maintenance window.
    void LbExecute();
    // 导出单位: writes units to a file.
    void DcdwExecute();
    // 导入单位: reads units from a file.
    void DrdwExecute();
    // 备份数据库: a copy of the unit database.
    void BfsjkExecute();
    // 恢复: the unit database from a backup.
    void HfsjkExecute();
    void EditCut1Execute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void EditSelectAll1Execute();
    // A hit taken in the quick-find box: its category becomes current, the unit the source
    // (or the target), the other unit of the pair stays as remembered.
    void QuickFindChosen(const QString &categoryName, const QString &unitName, bool asTarget);
    // A conversion of the history back on screen: its category, its units, its input. Returns
    // what stands in the way in Chinese (the category or a unit is gone; nothing changed),
    // or an empty text.
    QString PutBackConversion(const QString &category, const QString &source, const QString &target,
                              const QString &input);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void SelectUnitsSilently(int sourceRow, int targetRow);
    bool FlatEdit2SelectWhole(const QEvent *event);
    // The first steps of a search's category switch: saves the pair of the category left,
    // selects the named category and loads its units. False (and nothing changed) when no
    // category has that name.
    bool SwitchToCategory(const QString &name);
    // The notice over the input box and the reason on the commands that are off.
    void ShowDataFileState();
    std::optional<metrivo::db::UnitPair> RememberedPair(int categoryId);
    // The first row of the lists whose unit has that name, letters compared without regard to
    // case (as FindItemByName compares); -1 when there is none. Reads only the rows it finds.
    int UnitRowNamed(const QString &name) const;
    // The category's mixed lists after the target list's units, and their answer.
    void LoadMixedTargets(int categoryId);
    bool ShowMixedAnswer(const std::string &input);
    int MixedTargetRow(const std::string &name) const;
    // After an import or a restore: every category and unit may have changed.
    void ReloadAfterTransfer();

    std::unique_ptr<Ui::TFrmMain> ui;
    QComboBox *FlatComboBoxLb;
    // The names of Engine's units, in its order: what both unit lists show.
    UnitNameModel *UnitNames;
    // The target list's rows: UnitNames, then MixedTargets by name.
    MixedTargetModel *TargetNames;
    std::vector<metrivo::mixed::MixedTarget> MixedTargets;
    QAction *N1;
    QAction *N2;
    // The pairs of this run, by LBID, while the database takes no writes.
    std::map<int, metrivo::db::UnitPair> SessionPairs;
    // The answer line, the table of every unit, display settings and the window's place.
    ConversionPanel *Panel = nullptr;
    // Favourites, hidden units and the history of conversions.
    OwnListCommands *OwnLists;
};

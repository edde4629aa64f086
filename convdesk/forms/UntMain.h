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
class QStringListModel;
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
    void FlatEdit1Change();
    void FlatComboBoxLbChange();
    void NxhsExecute();
    void SrqkExecute();
    void JgqkExecute();
    void DwjsExecute();
    void LbjsExecute();
    void AboutExecute();
    void JsqExecute();
    void WDExecute();
    void JedxExecute();
    void HelpContents1Execute();
    void Close1Execute();
    void DwExecute();
    void LbExecute();
    void DcdwExecute();
    void DrdwExecute();
    void BfsjkExecute();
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
    // The category's mixed lists after the target list's units, and their answer.
    void LoadMixedTargets(int categoryId);
    bool ShowMixedAnswer(const std::string &input);
    int MixedTargetRow(const std::string &name) const;
    // After an import or a restore: every category and unit may have changed.
    void ReloadAfterTransfer();

    std::unique_ptr<Ui::TFrmMain> ui;
    QComboBox *FlatComboBoxLb;
    // The names of Engine's units, in its order: what both unit lists show.
    QStringListModel *UnitNames;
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

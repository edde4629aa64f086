#pragma once
// The user's own lists in the main window: favourites, hidden units and recent conversions.
//
// Favourites (Ctrl+D or the lists' context menu) stand first in both unit lists, marked ★,
// in the user's order per category (Ctrl+Up / Ctrl+Down move a favourite among the others).
// The engine itself holds the units in that order, so every view of the engine's units
// (lists, table) shows it.
//
// 隐藏 takes a unit out of both lists; searches and the quick-find box still find it, and
// 显示全部 brings back the current category's hidden units. So that nothing vanishes
// confusingly: the base unit cannot be hidden; a hidden unit still shows in a list for as
// long as it is that list's selected unit (a remembered pair, a search, a history entry);
// hiding the selected unit moves that list to its neighbour and converts again. A favourite
// that is hidden stops being a favourite, and marking a unit a favourite shows it again.
//
// A conversion on screen counts for the history once the input and both units have stood
// still for kPauseMs, or at once when the result is copied; the same conversion twice in a
// row counts once. The history window (Ctrl+H) puts one back.
//
// On a read-only database the lists stored are shown, but every command that would change
// them is off with the reason, and no conversion is recorded.

#include "UnitRow.h"

#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTimer;
class TFrmMain;
class UnitListView;

struct OwnListWidgets {
    UnitListView *source = nullptr;
    UnitListView *target = nullptr;
    QLineEdit *input = nullptr;
    QLineEdit *result = nullptr;
    QComboBox *categories = nullptr;
    QMenu *menu = nullptr;       // takes the history command,
    QAction *menuLast = nullptr; // in the group before this one
};

class OwnListCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 1500;

    OwnListCommands(TFrmMain *window, const OwnListWidgets &widgets);

    // Hook of loading a category: its units' ids with the favourites first, in the user's order,
    // then the others in their own order.
    std::vector<int> Arrange(int categoryId, std::vector<int> units);
    // Hook once both lists show the units: takes the hidden ones out.
    void ListsFilled();
    // Hook of every conversion shown: a number counts once it has stood still; anything
    // else (a reason, an unfinished expression) never does.
    void ResultShown(bool isNumber);
    // Records the conversion on screen, if there is a complete one.
    void RecordShown();

    // Why the commands are off, or empty.
    QString ReadOnlyReason() const;

    QAction *Ls;   // 历史
    QAction *Xsqb; // 显示全部

public slots:
    // Opens the history; a chosen conversion is put back into the window.
    void LsExecute();
    // Shows every hidden unit of the category again (not on read-only data).
    void XsqbExecute();

private:
    struct ListCommands {
        UnitListView *list = nullptr;
        QAction *Sc = nullptr; // 收藏
        QAction *Sy = nullptr; // 上移
        QAction *Xy = nullptr; // 下移
        QAction *Yc = nullptr; // 隐藏
    };
    void MakeListCommands(ListCommands &commands, const QString &suffix);
    void MakeHistoryCommand();
    void ShowReadOnlyReason();
    QAction *MakeAction(const QString &name, const QString &text, const QKeySequence &key,
                        UnitListView *list);
    // Puts the list's current unit among the category's favourites, or takes it out.
    void ScExecute(UnitListView *list);
    void MoveFavourite(UnitListView *list, int step);
    // Hides the list's current unit (never the base unit); its neighbour becomes current.
    void YcExecute(UnitListView *list);
    void CurrentMoved(UnitListView *list, int current, int previous);
    void UpdateCommands();
    // Loads the category again and selects these units (none: -1).
    void Reload(int sourceUnit, int targetUnit);
    int UnitIdAt(int row) const;
    int CurrentUnit(const UnitListView *list) const;
    int RowOf(int unitId) const;
    // The nearest row to row that shows a unit other than unitId.
    int Neighbour(int row, int unitId) const;
    void CopiedToClipboard();

    TFrmMain *window_;
    OwnListWidgets w_;
    ListCommands lists_[2];
    QTimer *pause_;
    bool numberShown_ = false;
    bool readOnly_;
    int categoryId_ = -1;
    std::vector<int> favourites_; // of the category loaded, in order, all among its units
    std::set<int> hidden_;
    std::optional<int> base_;
};

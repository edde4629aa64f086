#pragma once
// The main window's reading of a conversion beside the input and result boxes: the labelled
// answer line and the pair's definition, every unit of the category at once in a table, the
// symbols beside the unit names, the display settings and the copy commands, and the
// window's remembered size. The window calls it at a few points (units loaded, result
// recomputed, closing); it never throws into the window.

#include "DisplaySettings.h"
#include "UnitTableModel.h"

#include <QObject>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QMainWindow;
namespace Ui {
class TFrmMain;
}

class ConversionPanel : public QObject {
    Q_OBJECT
public:
    using EngineSource = std::function<const metrivo::ConversionEngine *()>;

    ConversionPanel(QMainWindow *window, Ui::TFrmMain &ui, EngineSource engine);

    // Opens at the remembered place, inside the screen; the first time at a size that shows
    // 16 units per list and the answer line, centred.
    void PlaceWindow();
    // The engine holds other units now: symbols and table follow.
    void UnitsLoaded() noexcept;
    // The result box was recomputed: the answer line, the definition and the table follow.
    // shown: the window's conversion of the input into the target shown (at 15 digits),
    // when it made one: the line takes it rather than converting again.
    void Refresh(const metrivo::Conversion *shown = nullptr) noexcept;
    // Keeps the window's place for the next start.
    void Closing() noexcept;

    const DisplaySettings &Settings() const { return settings_; }
    UnitTableModel *Table() const { return table_; }

    void CopyResultExecute();
    void CopyLineExecute();
    void ShowTableExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void ApplySettings();
    void SettingsChanged();
    QString SymbolOf(int row) const;

    QMainWindow *window_;
    Ui::TFrmMain &ui_;
    EngineSource engine_;
    DisplaySettings settings_;
    UnitTableModel *table_;
    // The symbols asked for since the units were loaded, by unit id: read per row shown.
    mutable std::unordered_map<int, QString> symbols_;
    // The last conversion at full digits, for the copy commands.
    std::string input_, result_, fromName_, toName_;
    bool shown_ = false;
};

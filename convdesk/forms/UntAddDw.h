#pragma once
// The unit editor: the name of a unit and how many of another unit of its category one of
// it equals. Serves adding and editing; reads the unit database, never writes it. In a
// temperature scale or in fuel consumption the unit is defined against another by a factor
// and an offset, or as its reciprocal (ScaleDefinition.h); the fields for that show there.

#include "Maintenance.h"
#include "ScaleDefinition.h"
#include "ScaleUnits.h"
#include "UnitRatio.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmAddDw;
}
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmAddDw : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAddDw(QWidget *parent = nullptr);
    ~TFrmAddDw() override;

    // Set by the caller before LoadRefUnits.
    bool EditMode = false; // the duplicate test leaves the edited unit out
    int CategoryId = 0;
    int UnitId = -1; // the edited unit; -1 when adding

    // Fills the reference box with the category's units (without UnitId) and their base
    // factors, and selects the first.
    void LoadRefUnits(int categoryId);
    // Selects the reference unit with this DWID as the one the ratio is expressed against.
    // Throws EListError when the box holds no such unit.
    void SelectReference(int unitId);
    // Editing: the unit's name, and its stored factor shown against the selected reference.
    // Throws as RatioBox::Show (a NULL factor, a reference of factor 0).
    // exact: the unit's exact factor, kept while the ratio and reference stay untouched.
    void ShowUnit(const QString &name, std::optional<double> factor,
                  std::optional<metrivo::ExactFactor> exact = std::nullopt);

    // Index of the reference the ratio box text is expressed against.
    int PrevRefIndex() const { return Ratio.Reference(); }
    // What an accepted dialog defines: the name as typed, the base factor (the stored one,
    // bit for bit, when neither the ratio nor the reference was touched), the reference.
    metrivo::db::UnitDefinition Definition() const;

    // Whether the category is a temperature scale or fuel consumption: then an accepted
    // dialog defines ScaleUnit(), not Definition().
    bool IsScale() const { return Scale != metrivo::exact::ScaleKind::Plain; }
    // What an accepted dialog defines in such a category: name, reference, exact scale.
    metrivo::db::ScaleUnitDefinition ScaleUnit() const;

    // The ratio box's arithmetic; the box's text is mirrored into it.
    metrivo::RatioBox Ratio;

    QLabel *Label1;
    QLineEdit *FlatEdit1;
    QGroupBox *FlatGroupBox1;
    QLineEdit *FlatEdit2;
    QComboBox *FlatComboBox1;
    QLabel *Label2;           // "偏移": temperature scales only
    QLineEdit *FlatEdit3;     // the offset box
    QCheckBox *FlatCheckBox1; // reciprocal of the reference: fuel consumption only
    QLabel *Label3;           // what the numbers mean, in scale categories
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;

public slots:
    // OK: checks the name and the definition, closes with mrOk when they pass.
    void FlatButton1Click();
    // Cancel: closes with mrCancel.
    void FlatButton2Click();
    // A new reference unit: the typed ratio (or scale) is restated against it.
    void FlatComboBox1Change();
    // Esc and the close button end as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FlatEdit2KeyPress(QChar &Key);
    // Shows the fields and the explanation the category's kind asks for.
    void ShowScaleFields();
    metrivo::ScaleEntry Entry() const;
    // The unit the fields define against reference `index`; its verdict.
    metrivo::ScaleResult DefineAgainst(int index) const;
    // The refusal of a ratio or a scale entry, with its message: false when it passed.
    bool RefuseRatioEntry();
    bool RefuseScaleEntry(metrivo::ScaleVerdict verdict);
    // Reference change in a scale category: the unit the fields define, shown against it.
    void RescaleScaleEntry(int index);
    bool FormKeyPress(int key);

    std::unique_ptr<Ui::TFrmAddDw> ui;
    metrivo::exact::ScaleKind Scale = metrivo::exact::ScaleKind::Plain;
    // Scale categories: the reference units with their definitions (index-aligned with the
    // reference box) and the edited unit's own.
    std::vector<metrivo::db::UnitRow> ScaleRefs;
    std::optional<metrivo::db::UnitRow> EditedScale;
};

#pragma once
// The unit editor: the name of a unit and how many of another unit of its category one of
// it equals. Serves adding and editing; reads the unit database, never writes it.

#include "Maintenance.h"
#include "UnitRatio.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmAddDw;
}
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

    // The ratio box's arithmetic; the box's text is mirrored into it.
    metrivo::RatioBox Ratio;

    QLabel *Label1;
    QLineEdit *FlatEdit1;
    QGroupBox *FlatGroupBox1;
    QLineEdit *FlatEdit2;
    QComboBox *FlatComboBox1;
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;

public slots:
    void FlatButton1Click();
    void FlatButton2Click();
    void FlatComboBox1Change();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FlatEdit2KeyPress(QChar &Key);
    bool FormKeyPress(int key);

    std::unique_ptr<Ui::TFrmAddDw> ui;
};

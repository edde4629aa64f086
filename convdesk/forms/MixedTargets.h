#pragma once
// The mixed lists at the end of the target list: the names the list shows (unit names, then
// the category's mixed lists in italics) and the answer a chosen list gives.

#include "MixedFormat.h"
#include "UnitList.h"
#include "UntDM.h"

#include <QConcatenateTablesProxyModel>

#include <optional>
#include <string>
#include <vector>

class QStringListModel;

namespace metrivo::mixed {

// A mixed list of the current category with its units as the engine holds them.
struct MixedTarget {
    std::string Name; // "米;厘米"
    std::vector<db::UnitRow> Units;
};

// The category's stored lists whose units are all among units (the engine's, in its order).
std::vector<MixedTarget> LoadMixedTargets(db::TDMMain &dm, int categoryId, const UnitList &units);

// The mixed answer for a typed number of source: nothing when the text is no plain number
// (the caller then answers as for a unit). Throws EConvertError as FormatMixed does.
std::optional<std::string> MixedAnswer(std::string_view input, const db::UnitRow &source,
                                       const MixedTarget &target);
// The same for an exact value of source (an expression's or a mixed input's).
std::string MixedAnswer(const mpq_class &value, const db::UnitRow &source,
                        const MixedTarget &target);

} // namespace metrivo::mixed

// The target list's names: every unit name of the shared model, then the mixed lists,
// shown in italics so that they read as lists rather than units.
class MixedTargetModel : public QConcatenateTablesProxyModel {
    Q_OBJECT
public:
    MixedTargetModel(QAbstractItemModel *unitNames, QObject *parent);
    void SetLists(const std::vector<metrivo::mixed::MixedTarget> &lists);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The base's index of the same row and column, without finding the row's source model:
    // the list lays out by asking for every row's index.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;

private:
    QAbstractItemModel *unitNames_;
    QStringListModel *listNames_;
};

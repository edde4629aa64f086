/*
 * Serves a three-column table of a category's units (name, symbol, and the typed value converted
 * into each unit) and a view that picks and copies rows. The model keeps no engine pointer; it
 * asks engine_ on every call, so rows_ from the last ResetUnits can exceed the engine's current
 * unit count, and every reader checks both. ResetUnits must follow any change to the engine's
 * units. SetInput then stores the text, source unit and style and repaints only the value column,
 * whose cells Value converts as they are painted. The view turns clicks and Enter into RowChosen,
 * and Ctrl+C into a tab-separated copy of the current row through RowText.
 */
#include "UnitTableModel.h"

#include "HandbookStyle.h"
#include "SlotGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

UnitTableModel::UnitTableModel(std::function<const metrivo::ConversionEngine *()> engine,
                               QObject *parent)
    : QAbstractTableModel(parent), engine_(std::move(engine)) {}

void UnitTableModel::ResetUnits(std::function<QString(int)> symbol) {
    beginResetModel();
    const auto *engine = engine_();
    // A null engine gives an empty table. The count is fixed here and changes only on the next
    // reset, between beginResetModel and endResetModel, so views drop their cached rows.
    rows_ = engine ? static_cast<int>(engine->Units.size()) : 0;
    symbol_ = std::move(symbol);
    endResetModel();
}

void UnitTableModel::SetInput(const QString &input, int fromIndex,
                              const metrivo::LineStyle &style) {
    // Only stored; nothing is converted until a value cell is painted.
    input_ = input.toStdString();
    from_ = fromIndex;
    style_ = style;
    // With no rows, index(0, ...) and index(-1, ...) would be invalid, so no signal is sent. Only
    // the value column's DisplayRole changes; names and symbols keep their cells.
    if (rows_ > 0)
        emit dataChanged(index(0, ValueColumn), index(rows_ - 1, ValueColumn), {Qt::DisplayRole});
}

QString UnitTableModel::Symbol(int row) const {
    // Out-of-range rows, and a model never reset and so without a symbol callback, give an empty
    // string rather than calling symbol_.
    return row >= 0 && row < rows_ && symbol_ ? symbol_(row) : QString();
}

QString UnitTableModel::Value(int row) const {
    const auto *engine = engine_();
    // from_ of -1 means no source unit. A negative row becomes a huge size_t after the cast and
    // fails the same bound, so one test covers both ends.
    if (!engine || from_ < 0 || static_cast<std::size_t>(row) >= engine->Units.size() ||
        static_cast<std::size_t>(from_) >= engine->Units.size())
        return {};
    // A unit this value cannot reach (a NULL factor, below absolute zero) shows nothing:
    // the answer line tells why for the pair chosen.
    try {
        // Converts from unit from_ into unit row at style_.Digits; grouping is applied afterwards
        // to the finished text.
        const std::string text = metrivo::ConvertedText(*engine, input_, from_, row, style_.Digits);
        // Unparsable input leaves the whole column blank instead of repeating the invalid marker
        // on every row.
        if (text == metrivo::kInvalidInputText)
            return {};
        return QString::fromStdString(metrivo::GroupDigits(text, style_.Grouping));
    } catch (const std::exception &) {
        // A conversion that throws shows a dash, which tells this row apart from a blank input.
        return QStringLiteral("—");
    }
}

QString UnitTableModel::RowText(int row) const {
    const auto *engine = engine_();
    // Checks both rows_ and the engine's current size, since the engine may hold fewer units than
    // the last reset counted.
    if (!engine || row < 0 || row >= rows_ || static_cast<std::size_t>(row) >= engine->Units.size())
        return {};
    // Fields are joined by tabs so a pasted row splits into three columns. An empty symbol or
    // value still keeps its tab, so the columns stay aligned.
    return QString::fromStdString(engine->Units[static_cast<std::size_t>(row)].Name) +
           QLatin1Char('\t') + Symbol(row) + QLatin1Char('\t') + Value(row);
}

int UnitTableModel::rowCount(const QModelIndex &parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : rows_;
}

int UnitTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UnitTableModel::data(const QModelIndex &index, int role) const {
    const auto *engine = engine_();
    // Rows past the engine's current unit count return nothing for every role.
    if (!index.isValid() || !engine ||
        static_cast<std::size_t>(index.row()) >= engine->Units.size())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            // Read with its page as it is first shown; a row that cannot be read shows empty
            // rather than stopping the paint.
            try {
                return QString::fromStdString(engine->Units[static_cast<std::size_t>(row)].Name);
            } catch (const std::exception &) {
                return {};
            }
        case SymbolColumn:
            return Symbol(row);
        case ValueColumn:
            return Value(row);
        default:
            return {};
        }
    }
    // Only symbols get the Note colour; the other columns keep the view's default text colour.
    if (role == Qt::ForegroundRole && index.column() == SymbolColumn)
        return QBrush(HandbookColourOf(HandbookColour::Note));
    // Right alignment lines up values of different lengths.
    if (role == Qt::TextAlignmentRole && index.column() == ValueColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("单位");
    case SymbolColumn:
        return QStringLiteral("符号");
    case ValueColumn:
        return QStringLiteral("数值");
    default:
        return {};
    }
}

UnitTableView::UnitTableView(QWidget *parent) : QTableView(parent) {
    // Whole rows are selected one at a time and nothing is editable. With Tab navigation off, Tab
    // leaves the table instead of stepping between cells.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: the view never measures rows out of sight.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // As close as the unit lists' rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The value column takes whatever width is left.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    // A click in any column reports its row.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit RowChosen(index.row()); });
}

bool UnitTableView::event(QEvent *event) {
    // Ctrl+C copies the row here rather than the window's copy command.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting ShortcutOverride makes Qt deliver Ctrl+C to keyPressEvent as an ordinary key
        // press instead of firing a window-level shortcut.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void UnitTableView::keyPressEvent(QKeyEvent *event) {
    bool handled = false;
    metrivo::Guarded(this, [&] {
        // -1 when no row is current; Copy is then still swallowed but copies nothing.
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        if (event->matches(QKeySequence::Copy)) {
            if (const auto *table = qobject_cast<const UnitTableModel *>(model());
                table && row >= 0)
                QApplication::clipboard()->setText(table->RowText(row));
            // Marked handled even without a row, so the base class never runs its own copy.
            handled = true;
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && row >= 0) {
            emit RowChosen(row);
            handled = true;
        }
    });
    // Other keys, and Enter with no current row, keep the table's normal navigation.
    if (!handled)
        QTableView::keyPressEvent(event);
}

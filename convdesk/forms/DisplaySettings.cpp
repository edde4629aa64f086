/*
 * Reads and writes the display settings as an INI file under section Display, and rounds and
 * groups a result's text for the answer line. Load starts from the struct's defaults and replaces
 * each value it can read; Save writes all five keys.
 */
#include "DisplaySettings.h"

#include <QSettings>

namespace {

const QString kDigits = QStringLiteral("Display/Digits");
const QString kGrouping = QStringLiteral("Display/Grouping");
const QString kCopyGrouped = QStringLiteral("Display/CopyGrouped");
const QString kReadingAid = QStringLiteral("Display/ReadingAid");
const QString kTable = QStringLiteral("Display/Table");

QString GroupingName(metrivo::DigitGrouping grouping) {
    switch (grouping) {
    case metrivo::DigitGrouping::ThinSpace:
        return QStringLiteral("thin");
    case metrivo::DigitGrouping::Comma:
        return QStringLiteral("comma");
    case metrivo::DigitGrouping::None:
        break;
    }
    // Reached for None and for any value outside the enum, so both are saved as "none".
    return QStringLiteral("none");
}

metrivo::DigitGrouping GroupingOf(const QString &name) {
    // Comparison is exact and case-sensitive: "Thin", a missing key or any other name loads as
    // None.
    if (name == QStringLiteral("thin"))
        return metrivo::DigitGrouping::ThinSpace;
    if (name == QStringLiteral("comma"))
        return metrivo::DigitGrouping::Comma;
    return metrivo::DigitGrouping::None;
}

} // namespace

DisplaySettings DisplaySettings::Load(const QString &file) {
    const QSettings settings(file, QSettings::IniFormat);
    DisplaySettings loaded;
    const int digits = settings.value(kDigits, loaded.Digits).toInt();
    // Any other stored count keeps the default of 15; a stored 8, for example, loads as 15.
    if (digits == 6 || digits == 10 || digits == 15)
        loaded.Digits = digits;
    loaded.Grouping = GroupingOf(settings.value(kGrouping).toString());
    loaded.CopyGrouped = settings.value(kCopyGrouped, loaded.CopyGrouped).toBool();
    loaded.ReadingAid = settings.value(kReadingAid, loaded.ReadingAid).toBool();
    loaded.ShowTable = settings.value(kTable, loaded.ShowTable).toBool();
    return loaded;
}

void DisplaySettings::Save(const QString &file) const {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kDigits, Digits);
    settings.setValue(kGrouping, GroupingName(Grouping));
    settings.setValue(kCopyGrouped, CopyGrouped);
    settings.setValue(kReadingAid, ReadingAid);
    settings.setValue(kTable, ShowTable);
}

QString StyledNumber(const std::string &text, const metrivo::LineStyle &style) {
    // The invalid-input text is passed through as it stands, neither rounded nor grouped.
    if (text == metrivo::kInvalidInputText)
        return QString::fromStdString(text);
    const std::string rounded =
        style.Digits < 15 ? metrivo::RoundToDigits(text, style.Digits) : text;
    return QString::fromStdString(metrivo::GroupDigits(rounded, style.Grouping));
}

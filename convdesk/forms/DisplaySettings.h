#pragma once
// How the main window shows numbers and whether it shows every unit at once, kept in the
// program's settings file (section Display). The defaults show numbers as they always were:
// 15 digits, ungrouped.

#include "AnswerLine.h"

#include <QString>

struct DisplaySettings {
    int Digits = 15; // 6, 10 or 15
    metrivo::DigitGrouping Grouping = metrivo::DigitGrouping::None;
    // Copied numbers keep the grouping; by default they copy as plain digits.
    bool CopyGrouped = false;
    bool ReadingAid = true;
    bool ShowTable = false;

    // A missing or unreadable value takes its default.
    static DisplaySettings Load(const QString &file);
    void Save(const QString &file) const;

    metrivo::LineStyle Shown() const { return {Digits, Grouping, ReadingAid}; }
    metrivo::LineStyle Copied() const {
        return {Digits, CopyGrouped ? Grouping : metrivo::DigitGrouping::None, ReadingAid};
    }
};

// The result text as the window shows it (shown) or copies it (copied).
QString StyledNumber(const std::string &text, const metrivo::LineStyle &style);

#pragma once
// Reads a file in the unit catalogue's format (an export, or the shipped catalogue itself)
// and plans what importing it into a database means, unit by unit, before anything is
// written; then writes the plan, with the user's choice per clash, in one transaction.
// Qt-free.
//
// Each category of the file is matched by name. A category the database lacks arrives whole,
// its first unit its base unit. In a category the database has, the file's definitions are
// carried over through a unit both hold by name with the same definition kind (the
// database's base unit first): the file's factors are against its own base unit, which need
// not be the database's. A unit is then
//   added      its name is new to the category;
//   identical  the database has it with the same definition (skipped);
//   clash      the database has a unit of that name with another definition;
//   left out   its category shares no unit to carry the definitions over.
// The file's aliases come along where they name nothing else in the category yet, and its
// mixed lists where every unit of a list is there after the import (the file's unit: a
// renamed one under its new name) and the category has no list of those units yet.

#include "Catalogue.h"
#include "ExportUnits.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace metrivo::transfer {

// The file's text read as a catalogue. Throws TransferError with the line and the reason in
// Chinese (the reader's English detail after it, in parentheses) when it is not valid.
catalogue::Catalogue ReadImportFile(std::string_view text);

// The Chinese reason for the reader's English message.
std::string ChineseReason(const std::string &message);

enum class ClashChoice {
    Keep,    // keep mine: the database's unit stays as it is
    Replace, // take theirs: the file's definition over the unit of that name
    Rename,  // take theirs under a new name, beside mine
};

struct PlannedUnit {
    enum class Status { Added, Identical, Clash, LeftOut };
    Status status = Status::Added;
    std::string category;
    std::string name;
    bool newCategory = false; // the category itself arrives
    // The name a Rename gives it: "name (导入)", numbered when taken, within 50 GBK bytes.
    std::string renameTo;
    // Clash: both definitions as the format writes them against the base unit, for the
    // dialog; LeftOut: the reason, in Chinese.
    std::string mine;
    std::string theirs;
    std::string reason;
};

struct ImportPlan {
    std::vector<PlannedUnit> units; // in the file's order
    int added = 0, identical = 0, clashes = 0, leftOut = 0;
};

using UnitKey = std::pair<std::string, std::string>; // category, unit name

ImportPlan PlanImport(const catalogue::Catalogue &file,
                      const std::vector<db::StoredCategory> &database);

struct ImportSummary {
    int added = 0, identical = 0, replaced = 0, renamed = 0, kept = 0, leftOut = 0;
    int categoriesAdded = 0;
    int mixedListsAdded = 0;
    // One line in Chinese: what was added, skipped, replaced, renamed and kept.
    std::string Text() const;
};

// Plans again on the database as it is inside the transaction and writes the plan: the
// added units, and each clash as choices says (fallback for a clash not in choices).
// Nothing is written when it throws (EDBEngineError); the transaction is rolled back.
ImportSummary ApplyImport(db::Connection &connection, const catalogue::Catalogue &file,
                          const std::map<UnitKey, ClashChoice> &choices, ClashChoice fallback);

} // namespace metrivo::transfer

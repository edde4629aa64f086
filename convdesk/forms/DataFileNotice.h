#pragma once
// What the handbook tells the user about the database it works on: whether changes to units
// and categories can be saved, and where they go. Read once when a window is made, never on
// the keystroke path.

#include <QString>

namespace metrivo {

struct DataFileState {
    QString database;      // the file the program opens, native separators
    QString programDir;    // the executable's folder, native separators
    bool portable = true;  // the program's files lie beside it (else installed)
    bool perUser = false;  // working on the user's own copy of the shipped database
    bool readOnly = false; // the open database takes no writes
};

// The place from location::Locate(); readOnly from the data module's open connection, so
// that a file that could not be opened for writing counts whatever its mode says. Valid only
// while db::DMMain is set.
DataFileState ReadDataFileState();

// The main window's notice, or an empty text when there is nothing to tell: a read-only
// database (searching and converting only), or a portable program folder that cannot be
// written, so that changes go to the user's own copy elsewhere. An installed program always
// works on the user's copy: nothing to tell there.
QString DataNoticeText(const DataFileState &state);

// Why the commands that change units and categories are off.
QString ReadOnlyReasonText();

// For the About window: whose file it is and whether changes are saved in it.
QString DataFileKindText(const DataFileState &state);

} // namespace metrivo

// The files the program keeps in its home folder, named in one place: the
// code that makes each one takes its name from here, and no output a command
// or window writes may replace any of them (a CSV over the undo store loses
// the undo, a PDF over the presort file the next presort run).
//
// Beside these, the home holds SYSDATA/ (the system tables and layout files,
// refused whole by FilesRead) and DATA/, whose address files, with their
// index and memo files, are refused too; a new file there is not.
#pragma once

#include <string>

namespace data {

extern const char* const kSettingsFileName;   // "QUILLV.ini"
extern const char* const kUndoStoreName;      // "_UNDO.DBF", a table with its index and memo
extern const char* const kPresortFileName;    // "PRESORT.PSL"
extern const char* const kDupIndexName;       // the duplicate check's work index
extern const char* const kUserWordsName;      // "quillvu.dct", the speller's own words
extern const char* const kClipboardFileName;  // the layout designer's clipboard
extern const char* const kDesignerWorkFileName;

// "" when `path` (links followed) is none of the program's own files in the
// home; else how a refusal names it ("the undo store in the home ...").
std::string programFileInHome(const std::string& path);
// The same for the home of another running copy of the program (a window
// holds its home while it runs): its own files above, and any file of its
// system folder; "" when `path` is none of them.
std::string programFileOfRunningCopy(const std::string& path);

}  // namespace data

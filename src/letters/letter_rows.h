// A letter row of LETTER.DBF (DESCRIPT, and the whole letter as RTF in the
// memo RTF) to and from a rich-text document. The RTF travels through a
// scratch file "eraseme.rtf", deleted after every use, and is stored as text
// lines each ended by CR LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

class QTextDocument;

namespace data {
class DataSet;
}

namespace letters {

constexpr int kDescriptionWidth = 50;

// Loads the current row's RTF into the document; a memo that is not RTF
// loads as plain text. The page layout comes with the RTF. A letter beyond
// what a letter may hold (the table may come from someone else) is not
// read: the document is left empty and the refusal returned; "" when loaded.
// `leftOut`, when given, gets what the reading left out (pictures over the
// budget or not what they are said to be), "" when nothing.
QString LoadRichText(data::DataSet& letterTable, QTextDocument& doc, QString* leftOut = nullptr);
// "" unless the current row's letter text could not be read from its memo
// file (one cut short, say): then the refusal to print it, as a blank letter
// would print on every record.
QString unreadableLetter(data::DataSet& letterTable);
// Stores the document into the current row's RTF memo; the caller has put
// the row into insert or edit state and posts it. A letter beyond what a
// letter may hold, as it is stored, is not: the refusal is returned (the
// same a print of it would give), "" when stored.
[[nodiscard]] QString SaveRichText(data::DataSet& letterTable, const QTextDocument& doc);

// The memo text for RTF as a file holds it: its lines ended by CR LF, and
// one space after the last line when the file's length is a positive
// multiple of 4.
std::string memoTextOf(const QByteArray& fileBytes);

// Where "eraseme.rtf" goes: a folder of this run's own, so that a user's
// file of that name in the current directory is never overwritten.
QString erasemePath();

// "Clone of " + description, cut to the field's width.
std::string cloneDescription(const std::string& description);

// `wanted` (DESCRIPT's bytes) when no letter has that description, else the
// first of "wanted (2)", "wanted (3)"... that none has, cut to the field's
// width; the letter of row `except` (one being renamed) does not count.
// Moves the table.
std::string freeDescription(data::DataSet& letterTable, const std::string& wanted, uint32_t except = 0);

}  // namespace letters

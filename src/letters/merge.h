// The merge of one address record into a letter: every merge token of a
// rich-text document replaced by the record's value, the value taking the
// token's character formatting.
#pragma once

#include <QString>

#include "merge_values.h"

class QTextDocument;

namespace letters {

// Replaces every occurrence of "[" + name + "]", in any letter case, by
// `value`; CR LF in the value becomes a line break. Text inserted is not
// searched again for the same token.
void DoMerge(QTextDocument& doc, const QString& name, const QString& value);

// Merges the record into the document, every name in mergeOrder().
void ReplaceTokens(QTextDocument& doc, const FieldText& record, const Date& today);

// Today, as the program's clock says.
Date today();

}  // namespace letters

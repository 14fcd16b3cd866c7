// A file imported as a letter from a window: while LibreOffice converts it
// a busy window ("Converting ... with LibreOffice") shows, the other windows
// keep repainting, and its Cancel stops the conversion (everything
// LibreOffice started with it). The rule of what is imported is the one of
// letter_import.h.
#pragma once

#include <QString>

#include "letter_import.h"

class QWidget;

namespace letters {

// readLetterFile / importLetterFile with the busy window over `parent`.
ImportedLetter readLetterFileShowingProgress(QWidget* parent, const QString& path);
ImportedLetter importLetterFileShowingProgress(QWidget* parent, const QString& path, QTextDocument& doc);

}  // namespace letters

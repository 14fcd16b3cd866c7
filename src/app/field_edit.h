// A line edit bound to one field of the data set: it shows the current
// record's value, accepts at most as many characters as the file's field
// holds, and writes what the user types while the record is being edited.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include "data/data_set.h"
#include "platform/ansi_text.h"

namespace app {

class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  FieldEdit(data::DataSet& dataSet, const QString& field, QWidget* parent = nullptr);

  const QString& field() const { return field_; }
  // Shows the current value and the width and state of the data set.
  void refresh();
  // Letters typed into the edit become capitals (the middle initial).
  void setUpperCase(bool on);
  // The edit shows the calculated date and, while editing, takes a date
  // typed in the short date format into `dateField` when the typing ends.
  void setDateEntry(const QString& dateField);
  // Takes a date typed and not yet taken (before a save by key, say). False
  // when the text is no date: the user is told, the text stays as typed and
  // the edit has the focus, to be corrected; the record's date is unchanged.
  bool commitDate();
  // The field's name as the window shows it, for messages about it.
  void setCaption(const QString& caption) { caption_ = caption; }
  const QString& caption() const { return caption_; }

 signals:
  // A double-click while browsing asks for edit state.
  void editRequested();
  // Typed letters the file's code page lacks were stored in their closest
  // form; each change as the letter typed and the form stored ("Ł as L").
  void approximated(const QStringList& changes);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void written(const QString& text);

  data::DataSet& dataSet_;
  QString field_;
  bool refreshing_ = false;  // the text is being set from the record, not typed
  bool upperCase_ = false;   // typed letters become capitals
  QString dateField_;        // the stored date a typed date goes to (date entry)
  QString caption_;          // the field's label
  bool complaining_ = false; // the message about a typed date is up
};

// The data set's text of a field as a QString (the file holds Windows-1252).
QString fieldText(const data::DataSet& dataSet, const QString& field);
using platform::fromFileText;
using platform::toFileText;

}  // namespace app

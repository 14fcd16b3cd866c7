// Record > Undo: the main window's last save of a record (its fields as they
// were before) or its last deletion (the record back in the view), kept until
// the file is closed, packed or changed in bulk. One step: a save or deletion
// after it takes its place.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/data_set.h"

namespace app {

class RecordUndo {
 public:
  // Called as an edit begins: the stored fields of the record as they are.
  void rememberBefore(const data::DataSet& records);
  // A save went through: an edit (the fields remembered come back on undo)
  // or a new record (undo deletes it again).
  void saved(uint32_t recno, bool added);
  // A deletion went through; `isdel` is the ISDEL text it replaced.
  void deleted(uint32_t recno, const std::string& isdel);
  void clear() { kind_ = Kind::None; }
  bool available() const { return kind_ != Kind::None; }

  // Takes the step back on `records` (in browse state) and returns what it
  // did, for the user; the current record is then the one it touched.
  // Throws xbase::Error when the engine refuses (nothing is kept then).
  std::string undo(data::DataSet& records, xbase::Environment& env);

 private:
  enum class Kind { None, Save, Add, Delete };
  static std::string nameOf(const data::DataSet& records);

  Kind kind_ = Kind::None;
  uint32_t recno_ = 0;
  std::map<std::string, std::string> before_;  // stored fields before the edit (a save)
  uint32_t beforeRecno_ = 0;
  std::string isdel_;                         // ISDEL before the deletion
};

}  // namespace app

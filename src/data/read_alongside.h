// Reading a table that another instance of the program holds for writing
// (a running Quillvane keeps its address file open, and its report, label
// and envelope tables while their windows are open): a command that only
// reads opens the table shared and read only, and when the holder's lock
// refuses that, reads a copy of its files taken as they stand (the table,
// its index and its memo file), made again if the holder wrote during the
// copy. The copy is removed with this object; close the data set first.
#pragma once

#include <string>

namespace data {

class DataSet;

class ReadAlongside {
 public:
  ReadAlongside() = default;
  ~ReadAlongside();
  ReadAlongside(const ReadAlongside&) = delete;
  ReadAlongside& operator=(const ReadAlongside&) = delete;

  // Opens `path` into `dataSet` read only, from a copy when the file is
  // held. False when it opens neither way (`dataSet.openFailedInUse()` then
  // says whether it was held).
  bool open(DataSet& dataSet, const std::string& path);
  bool fromCopy() const { return !folder_.empty(); }

 private:
  std::string folder_;  // the copy's own folder, "" while none was made
};

}  // namespace data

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
  // After a failed open of a held file: why no copy could be read ("" when
  // the copy was not what failed), as "there is no room for a copy of F in
  // /tmp (No space left on device)".
  const std::string& copyProblem() const { return copyProblem_; }

 private:
  std::string folder_;       // the copy's own folder, "" while none was made
  std::string copyProblem_;
};

// Removes the copy folders in the temporary folder that runs of this user
// left when they were killed (their process is gone). Each open that makes
// a copy sweeps first; `temporaryFolder` is for tests ("" for the usual).
void sweepCopiesLeftBehind(const std::string& temporaryFolder = {});

}  // namespace data

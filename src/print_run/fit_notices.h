// The run's notices of text its elements could not print as designed. A
// kind's page loop adds, for every piece it prints (a label, an envelope, a
// report's detail line), how the text of the piece's elements came out
// (`design::PrintElementsFitted` returns it) and the record printed;
// at the end of the loop `say` puts the notices on the canvas: how many
// pieces use smaller type, how many records lost text and the first
// of them. Every kind, window and command, says this in the same words.
#pragma once

#include <QString>
#include <string>
#include <utility>

namespace data {
class DataSet;
}
namespace print {
class Canvas;
}

namespace print_run {

// What a kind calls its pieces in the notices.
struct PieceNames {
  QString one;           // "label"
  QString many;          // "labels"
  // Whether the kind's text shrinks before it is cut (its notices say "even
  // at 6 points"); a kind whose values keep their size says only that they are cut.
  bool shrinks = true;
};

class FitNotices {
 public:
  explicit FitNotices(PieceNames names) : names_(std::move(names)) {}

  // After a piece of `record` printed: whether some of its text printed
  // smaller, whether some was cut off. A piece with text cut off is not
  // counted among those printed smaller.
  void add(bool shrunk, bool cut, const data::DataSet& record);
  // The notices for what was added so far.
  void say(print::Canvas& canvas) const;

  long shrunk() const { return shrunk_; }      // pieces whose text printed smaller and shows whole
  long cut() const { return cut_; }            // pieces with text cut off
  long firstCut() const { return firstCut_; }  // the record number of the first of those (0: none)

 private:
  PieceNames names_;
  long shrunk_ = 0, cut_ = 0, firstCut_ = 0;
  std::string firstCutName_;  // its last name, blanks at the end dropped
};

}  // namespace print_run

// What a print loop needs of a layout: its elements on a sheet of a given
// size, their record values refreshed, printed at an origin, counters
// stepped and reset. A layout document (layout_document.h) is one, and so
// is a design panel that a print window prints from.
#pragma once

#include <QSize>
#include <QString>
#include <vector>

namespace print {
class Canvas;
}

namespace design {

class TGGraphicControl;

class LayoutToPrint {
 public:
  virtual ~LayoutToPrint() = default;

  // The elements, bottom of the z-order first.
  virtual std::vector<TGGraphicControl*> elements() const = 0;
  // The sheet at 100 % (a label, an envelope, a report band), in design pixels.
  virtual QSize SheetSize() const = 0;
  virtual void SetSheetSize(QSize sheet) = 0;
  // Printing: elements raise no change events and show no placeholders.
  virtual bool Printing() const = 0;
  virtual void SetPrinting(bool value) = 0;
  // The current record's values into the data elements.
  virtual void RefreshDataValues() = 0;
  virtual void ClearDataValues() = 0;
  // Every element at the origin (inches on the page).
  virtual void PrintElements(print::Canvas& target, double originLeft, double originTop) = 0;
  // Counters: on to the next piece; back to their start.
  virtual void AdvanceAll() = 0;
  virtual void ResetAll() = 0;
  // The name of the layout file last read (for notices), empty when none.
  virtual const QString& LayoutFileName() const = 0;
};

}  // namespace design

// TLabelDesignScreen, the "Label Design Screen": the designer window with a
// label panel sized to the layout's stock, the stock's preprinted art, the
// "Change Layout" button and the rules that a POSTNET barcode needs a label
// at least 2.85 inches wide and an Intelligent Mail barcode one as wide as
// its bars. The caller (the Print Labels window) loads the
// panel, shows the window and, on Save, writes the layout.
#pragma once

#include "design/design_screen.h"
#include "design/panel_kinds.h"
#include "label_stock.h"

namespace labels {

class TLabelDesignScreen : public design::TDesignScreen {
  Q_OBJECT

 public:
  explicit TLabelDesignScreen(QWidget* parent = nullptr);

  design::TGLabelPanel* LabelPanel() const { return panel_; }
  void SetStock(const LabelStock& stock) { stock_ = stock; }
  const LabelStock& Stock() const { return stock_; }
  void SetNewLayout(bool isNew) { newLayout_ = isNew; }

  // Sizes the panel to a label of `shape`, `width` x `height` inches (at zoom 1).
  void SizePanel(const std::string& shape, double width, double height);
  // The "Layout:" caption from the stock.
  void SetLayoutCaption();
  // Draws the stock's art behind the elements when "Show art" is down, else clears it.
  void DrawArt();

  QPushButton* ChangeLayoutButton;

 public slots:
  void ChangeLayoutButtonClick();

 protected:
  void FirstActivation() override;
  bool ToolChosen(int index) override;

 private:
  // The new layout's message, once the window is on the screen.
  void ShowNewLayoutMessage(int tries);

  design::TGLabelPanel* panel_;
  LabelStock stock_;
  bool newLayout_ = false;
  std::string lastShape_;  // the shape last applied to the panel
};

// The art picture `name` names ("AV5196.BMP" -> the resource AV5196), as a
// light grey drawing on white, cut to `size` pixels; null when there is none.
QImage artPicture(const std::string& name, QSize size);

}  // namespace labels

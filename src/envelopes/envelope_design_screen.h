// TEnvelopeDesignScreen, the "Envelope Design Screen": the designer window
// with an envelope panel of the envelope's size, a palette with the FIM
// mark, both postal barcodes and the return address, the postal automation
// template and the printer's unprintable areas as toggles, and "Change
// Size". The caller (the Print Envelope window) loads the panel, shows the
// window and, on Save, writes the layout.
#pragma once

#include "design/design_screen.h"
#include "design/panel_kinds.h"

#include <functional>

namespace envelopes {

class TEnvelopeDesignScreen : public design::TDesignScreen {
  Q_OBJECT

 public:
  explicit TEnvelopeDesignScreen(QWidget* parent = nullptr);

  design::TEnvelopePanel* EnvelopePanel() const { return panel_; }
  // The size code (a known one: the caller checks), and its size.
  void SetSizeCode(int code) { code_ = code; }
  int SizeCode() const { return code_; }
  // A new layout starts with the return address and an address block.
  void SetNewLayout(bool isNew) { newLayout_ = isNew; }
  // The "Layout:" line: the name the layout is stored under, "(new layout)"
  // for one not stored yet (empty `name`).
  void SetLayoutName(const QString& name);

  // Sizes the panel to the envelope of the size code (at zoom 1).
  void SizePanel();
  // Gives the panel the printer's unprintable areas and page for an
  // envelope of a size code; run when first shown and after Change Size.
  std::function<void(design::TEnvelopePanel& panel, int code)> ShowPrinterAreas;

  QToolButton *TemplateButton, *UnprintableButton;
  QPushButton* ChangeSizeButton;

 public slots:
  void ChangeSizeButtonClick();

 protected:
  void FirstActivation() override;

 private:
  // Widens the window to the whole envelope where the screen allows.
  void fitWindow();

  design::TEnvelopePanel* panel_;
  int code_ = 20;
  bool newLayout_ = false;
};

}  // namespace envelopes

// The return address, TGReturnAddressLabel: the sender's lines kept in the
// settings file (data/return_address.h), set once and printed by every
// envelope whose layout holds the element. A layout stores the element's
// place, font and alignment, never the lines, so a changed address reaches
// every layout.
#pragma once

#include "design/elements/multiline_label.h"

namespace design {

class TGReturnAddressLabel : public TGMultiLineBaseLabel {
  Q_OBJECT

 public:
  explicit TGReturnAddressLabel(QObject* owner) : TGMultiLineBaseLabel(owner) {}
  QString ClassName() const override { return QStringLiteral("TGReturnAddressLabel"); }

  // The lines of the settings file; read once a run while printing.
  void RefreshData() override;
  void ClearData() override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;

 protected:
  QString Placeholder() const override { return QStringLiteral("<return address>"); }
  // A long line prints smaller, as the address block's do, rather than be
  // cut mid-word at the element's edge on a small envelope.
  bool ShrinksToFit() const override { return true; }

 private:
  QStringList storedLines() const;
  bool read_ = false;  // the lines were taken since the last ClearData
};

}  // namespace design

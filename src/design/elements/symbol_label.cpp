#include "symbol_label.h"

#include <cmath>


namespace design {

TGSymbolLabel::TGSymbolLabel(QObject* owner) : TGBaseLabel(owner) {
  SetFont(ElementFont::of(QStringLiteral("WingDings"), 24));
  SetCaptionQuietly(QStringLiteral("["));
}

void TGSymbolLabel::BoundsChanged() {
  TGBaseLabel::BoundsChanged();
  // Only on a design panel; a printing panel takes the stored size.
  if (Reading() || fitting_ || !Panel() || Panel()->printing()) return;
  // 110 % of the glyph on screen, and of the glyph at 100 % in the layout.
  auto glyphBox = [this](float scale) {
    return QSize(static_cast<int>(std::trunc(1.1 * TextWidthAt(Caption(), scale))),
                 static_cast<int>(std::trunc(1.1 * TextHeightAt(Caption(), scale))));
  };
  const QSize shown = glyphBox(Scale()), stored = Scale() == 1.0f ? shown : glyphBox(1.0f);
  if (shown != BoundsRect().size() || stored != StoredBounds().size()) {
    fitting_ = true;
    FitSize(stored, shown);
    fitting_ = false;
  }
  Panel()->postRefit();
}

}  // namespace design

// The picture element, TGImage: a bitmap (or icon or metafile) drawn
// stretched to the element or at its own size; printed always filling the
// element's rectangle.
#pragma once

#include "design/graphic_control.h"
#include "design/layout_picture.h"

namespace design {

class TGImage : public TGGraphicControl {
  Q_OBJECT

 public:
  explicit TGImage(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGImage"); }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  const LayoutPicture& Picture() const { return picture_; }
  void SetPicture(const LayoutPicture& picture);
  // Whether the toolkit may skip painting under the element.
  bool Opaque() const { return opaque_; }

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;
  // Why the element prints nothing ("it holds no picture", an icon or a
  // metafile); "" when it prints its picture.
  QString WhyNotPrinted() const;
  bool PrintsInsideBounds() const override { return true; }

  // A file chosen in the image browser, with its two switches; false (and
  // the element unchanged but for losing its picture) when it cannot be loaded.
  bool TakeChosenFile(const QString& path, bool stretch, bool autoSize);
  // Loads `path`; on failure "Error loading file!" and no picture. True when loaded.
  bool LoadFile(const QString& path);

 private:
  void pictureChanged();

  bool autoSize_ = false, stretch_ = true, opaque_ = false;
  LayoutPicture picture_;
};

}  // namespace design

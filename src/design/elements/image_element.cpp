/*
 * Holds one picture and shows it in the designer. The setters and reading store the AutoSize and
 * Stretch switches and the picture; pictureChanged then sizes the element to the picture when
 * AutoSize is on, works out whether it is opaque, and repaints. Paint draws the picture clipped to
 * the element, or a framed empty box when there is no image. PrintOn stretches a bitmap over the
 * element's rectangle in inches, and LoadFile and TakeChosenFile bring in a picture from a file.
 */
#include "image_element.h"

#include <QPainter>

#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "print/canvas.h"
#include "platform/prompts.h"

namespace design {

TGImage::TGImage(QObject* owner) : TGGraphicControl(owner) { SetInitialSize(105, 105); }

void TGImage::SetAutoSize(bool value) {
  // Turning AutoSize on turns Stretch off. The change is reported only when a layout is not being
  // read.
  autoSize_ = value;
  if (value) stretch_ = false;
  pictureChanged();
  if (!Reading()) NotifyChanged();
}

void TGImage::SetStretch(bool value) {
  stretch_ = value;
  // Turning Stretch on clears AutoSize through its setter, which also repaints and reports the
  // change.
  if (value && autoSize_) SetAutoSize(false);
  Repaint();
}

void TGImage::SetPicture(const LayoutPicture& picture) {
  picture_ = picture;
  pictureChanged();
}

void TGImage::pictureChanged() {
  const QSize size = picture_.size();
  // A picture with no width or no height leaves the size alone.
  if (autoSize_ && size.width() >= 1 && size.height() >= 1) TakePictureSize(size);
  // Only a bitmap of exactly the element's size covers it fully, so only then may what lies under
  // it go unpainted.
  opaque_ = picture_.kind == LayoutPicture::Kind::Bitmap && picture_.size() == BoundsRect().size();
  Repaint();
}

void TGImage::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  // AutoSize is written only when on and Stretch only when off; the other value of each is the
  // default.
  if (autoSize_) w.boolean("AutoSize", true);
  if (!picture_.empty()) w.binary("Picture.Data", picture_.stored());
  if (!stretch_) w.boolean("Stretch", false);
}

bool TGImage::ReadProperty(const StoredProperty& p) {
  if (p.name == "AutoSize") SetAutoSize(booleanOf(p.value));
  else if (p.name == "Picture.Data") SetPicture(LayoutPicture::fromStored(binaryOf(p.value)));
  else if (p.name == "Stretch") SetStretch(booleanOf(p.value));
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

bool TGImage::LoadFile(const QString& path) {
  std::string why;
  auto loaded = LayoutPicture::fromFile(path, &why);
  if (!loaded) {
    platform::prompts().error(why.empty() ? "Error loading file!" : why);
    // A failed load leaves the element empty rather than keeping the old picture.
    SetPicture(LayoutPicture());
    return false;
  }
  // On success nothing is resized or repainted here; TakeChosenFile follows up with
  // pictureChanged.
  picture_ = *loaded;
  return true;
}

bool TGImage::TakeChosenFile(const QString& path, bool stretch, bool autoSize) {
  if (!LoadFile(path)) return false;
  // The switches are set as chosen; then pictureChanged applies AutoSize to the new picture, and
  // the edit is reported.
  stretch_ = stretch;
  autoSize_ = autoSize;
  pictureChanged();
  NotifyChanged();
  return true;
}

void TGImage::Paint(QPainter& painter) {
  const QSize size = picture_.size();
  const bool sized = size.width() >= 1 && size.height() >= 1;
  // AutoSize takes the picture's size only at 100 %, when the element's pixels match the
  // picture's.
  if (Scale() == 1.0f && autoSize_ && sized) TakePictureSize(size);
  painter.save();
  painter.translate(Left(), Top());
  painter.setClipRect(QRect(0, 0, Width(), Height()));
  if (!picture_.image.isNull()) {
    // A zoomed picture is always stretched.
    const QRect target = stretch_ || Scale() != 1.0f ? QRect(0, 0, Width(), Height()) : QRect(QPoint(0, 0), size);
    painter.drawImage(target, picture_.image);
  } else {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The box is one pixel smaller than the element, so the one-pixel frame stays inside the clip
    // on the right and bottom.
    painter.drawRect(QRect(0, 0, Width() - 1, Height() - 1));
  }
  painter.restore();
  DrawMarks(painter);
}

QString TGImage::WhyNotPrinted() const {
  // Every kind other than a bitmap gives its reason as a phrase; the final return covers a value
  // outside the four kinds.
  switch (picture_.kind) {
    case LayoutPicture::Kind::Bitmap: return {};
    case LayoutPicture::Kind::None: return QStringLiteral("it holds no picture");
    case LayoutPicture::Kind::Icon: return QStringLiteral("it is an icon, and only bitmap pictures print");
    case LayoutPicture::Kind::Metafile: return QStringLiteral("it is a metafile drawing, and only bitmap pictures print");
  }
  return {};
}

void TGImage::PrintOn(print::Canvas& target, double x0, double y0) {
  // Icons and metafiles are not printed; bitmaps always fill the element.
  if (picture_.kind != LayoutPicture::Kind::Bitmap) return;
  const double ppi = PixelsPerInch();
  // The element's pixel rectangle is turned into inches from the origin, so the bitmap fills it
  // whatever the bitmap's own size.
  target.stretchDraw(x0 + Left() / ppi, y0 + Top() / ppi, x0 + (Left() + Width()) / ppi,
                     y0 + (Top() + Height()) / ppi, picture_.image);
}

}  // namespace design

/*
 * Makes the starting contents of a label layout and keeps its address blocks fitted when the
 * label's size changes. startNewLayout sizes the layout to one label in pixels at the screen
 * resolution, maps the stock's shape code and adds a single address block through
 * addFirstAddressBlock. newLayoutStock looks up the default template in LBLTPL.DBF and falls back
 * to LabelStock's own default figures when the file is missing, cannot be opened, lacks the row,
 * or holds a row that geometryProblem refuses. refitFillingBlocks stretches only multi-line
 * address blocks whose edges lay close to the old label's edges.
 */
#include "new_layout.h"

#include <cmath>

#include "data/system_files.h"
#include "design/elements/address_label.h"
#include "design/graphic_control.h"
#include "design/element_style.h"
#include "design/layout_document.h"
#include "design/screen_ppi.h"
#include "label_stock_rows.h"
#include "platform/home.h"
#include "xbase/file.h"

namespace labels {

void addFirstAddressBlock(design::LayoutDocument& layout, QSize label, const design::ElementFont& font) {
  // For example, at 96 pixels per inch the 5160 label is 252 x 96, so the block sits at (5, 5) and
  // is 237 x 81.
  const QRect area(kFirstBlockInset, kFirstBlockInset, label.width() - kFirstBlockInset - kFirstBlockMargin,
                   label.height() - kFirstBlockInset - kFirstBlockMargin);
  auto* block = new design::TGDMultiLineAddressLabel(layout.Owner());
  block->ApplyFont(font);
  layout.PlaceNew(block, area);
}

void startNewLayout(design::LayoutDocument& layout, const LabelStock& stock) {
  const double ppi = design::PixelsPerInch();
  // Inches times pixels per inch, rounded to the nearest pixel: 2.625 x 1 inches at 96 gives 252 x
  // 96.
  const QSize label(int(std::nearbyint(ppi * stock.lblWidth)), int(std::nearbyint(ppi * stock.lblHeight)));
  layout.SetSheetSize(label);
  // Any code other than "SR" or "EL", a blank one included, gives a rounded rectangle.
  layout.SetShape(stock.lblShape == "SR"   ? design::LabelShape::Rectangle
                  : stock.lblShape == "EL" ? design::LabelShape::Ellipse
                                           : design::LabelShape::RoundRect);
  addFirstAddressBlock(layout, label, design::ElementFont::of(QStringLiteral("Arial"), 10));
}

LabelStock newLayoutStock() {
  LabelStock stock;  // the same figures, should the catalogue be unreadable
  // The file's presence is tested first, so a missing catalogue returns the default figures
  // without any attempt to open it.
  if (!xbase::fileExists(platform::pathNoCase(platform::sysdataFolder(), data::templateTable().fileName)))
    return stock;
  xbase::Environment env;
  data::DataSet templates(env);
  if (!data::openTemplateTable(templates)) return stock;
  // The comparison is exact on the trimmed description, so it must match the default's text
  // character for character, its two spaces included.
  for (bool more = templates.first(); more; more = templates.next())
    if (fieldText(templates, "DESCRIPT") == stock.tplDescrip) {
      // Reading over the default stock keeps the default TPLDESCRIP. The row's own description
      // becomes the template description, and descript is cleared because the new layout's
      // description is supplied separately.
      LabelStock row = stockFromRow(templates, stock);
      row.tplDescrip = row.descript;
      row.descript.clear();
      return geometryProblem(row).empty() ? row : stock;
    }
  return stock;
}

void refitFillingBlocks(design::LayoutDocument& layout, QSize before, QSize after) {
  // Equal sizes, or an empty old or new size, leave every block as it is.
  if (before == after || before.isEmpty() || after.isEmpty()) return;
  // A quarter inch in pixels, for example 24 at 96 pixels per inch.
  const int near = int(std::lround(design::PixelsPerInch() / 4.0));
  for (design::TGGraphicControl* e : layout.Elements()) {
    if (!dynamic_cast<design::TGDMultiLineAddressLabel*>(e)) continue;
    const QRect r = e->StoredBounds();
    // The right and bottom gaps are negative when the block reaches past the old label's edge.
    int right = before.width() - (r.left() + r.width()), bottom = before.height() - (r.top() + r.height());
    // The left and top gaps must be between 0 and `near`; the right and bottom gaps may also be
    // negative. A block at (5, 5) of 237 x 81 on a 252 x 96 label has gaps of 10 and 10, so it
    // qualifies.
    if (r.left() < 0 || r.top() < 0 || r.left() > near || r.top() > near || right > near || bottom > near) continue;
    // A block sized to a long record reaches past the old label's edge: it
    // filled that label too, and takes a new layout's margin on the new one.
    if (right < 0) right = kFirstBlockMargin;
    if (bottom < 0) bottom = kFirstBlockMargin;
    // Keeping those gaps on a 288 x 144 label gives 288 - 5 - 10 = 273 wide and 144 - 5 - 10 = 129
    // high.
    const int width = after.width() - r.left() - right, height = after.height() - r.top() - bottom;
    // A block that would end up with no width or height keeps its old bounds.
    if (width > 0 && height > 0) e->SetStoredBounds(QRect(r.left(), r.top(), width, height));
  }
}

}  // namespace labels

/*
 * Runs the "Report Layout" dialog, which edits the dialog's own settings_, made from the settings
 * passed in: paper size and orientation, the four margins, each band's borders and shading, and
 * grouping. The constructor only builds and connects the widgets. On the first show, FormActivate
 * fills them from settings_ with loading_ set, so that the change handlers do not write back.
 * After that, each handler (PageChanged, BandChanged, GroupChanged) copies its widgets into
 * settings_, converting inches to screen pixels. The PagePicture holds a reference to settings_
 * and repaints from it, and a click on it selects the matching tab.
 */
#include "report_properties.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <cmath>

#include "design/screen_ppi.h"
#include "user_report.h"

namespace reports {

// The page at 20 pixels an inch: the paper, the margins' rectangle and the
// four bands with their shading and borders.
class PagePicture : public QWidget {
 public:
  // At 20 pixels an inch, an 11-inch page edge takes 220 pixels and starts 5 pixels in, inside the
  // fixed 250.
  PagePicture(const TReportRecord& s, QWidget* parent) : QWidget(parent), s_(s) { setFixedSize(250, 250); }
  std::function<void(int tab)> clicked;  // 0 the page, 1 to 4 the bands

  // The settings are in screen pixels, so k turns them into picture pixels. For example, at 96 ppi
  // k is about 0.208, and a 48-pixel left margin starts at 5 + 10 = 15. Header, detail and memo
  // stack down from the top margin; the footer sits against the bottom margin. An unused band gets
  // zero height, and the memo band is always 33 screen pixels high when used.
  QRectF bandRect(int band) const {
    const double ppi = design::PixelsPerInch(), k = 20.0 / ppi;
    const double left = 5 + s_.marginLeft * k, right = 5 + (s_.paperWidth - s_.marginRight) * k;
    const double top = 5 + s_.marginTop * k, bottom = 5 + (s_.paperHeight - s_.marginBottom) * k;
    const double h = s_.useHeader ? s_.headerHeight * k : 0, d = s_.useDetail ? s_.detailHeight * k : 0,
                 m = s_.useMemo ? 33 * k : 0, f = s_.useFooter ? s_.footerHeight * k : 0;
    switch (band) {
      case HeaderBand: return QRectF(left, top, right - left, h);
      case DetailBand: return QRectF(left, top + h, right - left, d);
      case MemoBand: return QRectF(left, top + h + d, right - left, m);
      // Band 3 (the footer) and any value outside 0 to 2 both land here.
      default: return QRectF(left, bottom - f, right - left, f);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double ppi = design::PixelsPerInch(), k = 20.0 / ppi;
    p.fillRect(rect(), palette().window());
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 5, s_.paperWidth * k, s_.paperHeight * k));
    for (int b = 0; b < 4; ++b) {
      const QRectF r = bandRect(b);
      // Zero height means the band is not used, so it gets no fill, outline or borders.
      if (r.height() <= 0) continue;
      const BandBorder& border = s_.borders[b];
      // The shaded colour is drawn as a QRgb value.
      const uint32_t fill = shadeFill(border.shadeColor, border.shadePercent);
      p.fillRect(r, QColor(QRgb(fill)));
      p.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      // The line as wide as it prints, at the picture's scale: never wider than one pixel
      // (3 hundredths of an inch are 0.6 pixels at 20 an inch).
      p.setPen(QPen(Qt::black, 0));
      if (border.top) p.drawLine(r.topLeft(), r.topRight());
      if (border.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
      if (border.left) p.drawLine(r.topLeft(), r.bottomLeft());
      if (border.right) p.drawLine(r.topRight(), r.bottomRight());
    }
  }
  // The bands are tested in order header, detail, memo, footer, and the first one hit wins. A
  // click on none of them reports 0, which selects the Page tab.
  void mousePressEvent(QMouseEvent* e) override {
    for (int b = 0; b < 4; ++b)
      if (bandRect(b).contains(e->position())) {
        if (clicked) clicked(b + 1);
        return;
      }
    if (clicked) clicked(0);
  }

 private:
  // A reference into the owning dialog. The picture is its child widget, so it is deleted with the
  // dialog.
  const TReportRecord& s_;
};

namespace {

// The index is the band number, and the tab order puts band b at tab b + 1.
const char* const kTabNames[4] = {"Header", "Detail", "Memo", "Footer"};

// Truncates to whole pixels after a tiny nudge up, so a product that rounding leaves just short of
// a whole number still reaches it. For example, 0.29 × 100 comes out as 28.999999999999996, and
// without the nudge it would give 28 instead of 29.
int pixels(double inches) { return int(std::trunc(inches * design::PixelsPerInch() + 1e-9)); }

}  // namespace

// Builds the Page tab, four band tabs and the Group tab, then the buttons. No widget holds the
// settings' values until FormActivate runs.
TReportProperties::TReportProperties(const TReportRecord& settings, QWidget* parent,
                                     std::vector<GroupChoice> groupFields)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("TReportProperties"));
  setWindowTitle(QStringLiteral("Report Layout"));
  auto* layout = new QHBoxLayout(this);
  Picture = new PagePicture(settings_, this);
  layout->addWidget(Picture, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  PageControl = new QTabWidget(this);
  // Every tab in sight: the dialog is as wide as the tab row needs, no scroll arrows.
  PageControl->setUsesScrollButtons(false);
  right->addWidget(PageControl);

  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  auto* orientation = new QGroupBox(QStringLiteral("Orientation"), page);
  auto* ol = new QHBoxLayout(orientation);
  rbPortrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
  rbLandscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
  ol->addWidget(rbPortrait);
  ol->addWidget(rbLandscape);
  auto* size = new QGroupBox(QStringLiteral("Size"), page);
  auto* sl = new QHBoxLayout(size);
  rbLetter = new QRadioButton(QStringLiteral("Letter"), size);
  rbA4 = new QRadioButton(QStringLiteral("A4"), size);
  sl->addWidget(rbLetter);
  sl->addWidget(rbA4);
  auto* margins = new QGroupBox(QStringLiteral("Margins (in inches)"), page);
  auto* ml = new QGridLayout(margins);
  const char* marginNames[4] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    MarginEdits[std::size_t(i)] = new QDoubleSpinBox(margins);
    MarginEdits[std::size_t(i)]->setObjectName(QStringLiteral("Margin") + QLatin1String(marginNames[i]));
    // Margins are limited to half an inch through two and a half; a stored margin outside that
    // range is moved into it when FormActivate sets the box.
    MarginEdits[std::size_t(i)]->setRange(0.5, 2.5);
    MarginEdits[std::size_t(i)]->setDecimals(2);
    MarginEdits[std::size_t(i)]->setSingleStep(0.05);
    // Two margins per row, each a label and a box: Left and Top on row 0, Right and Bottom on row
    // 1.
    ml->addWidget(new QLabel(QLatin1String(marginNames[i]), margins), i / 2, (i % 2) * 2);
    ml->addWidget(MarginEdits[std::size_t(i)], i / 2, (i % 2) * 2 + 1);
    // A margin is written only when its editing finishes, not at each keystroke.
    connect(MarginEdits[std::size_t(i)], &QDoubleSpinBox::editingFinished, this, &TReportProperties::PageChanged);
  }
  pageLayout->addWidget(orientation);
  pageLayout->addWidget(size);
  pageLayout->addWidget(margins);
  PageControl->addTab(page, QStringLiteral("Page"));
  // Switching a radio button fires toggled for the one turned off and the one turned on. Only the
  // turn-on is handled, so each switch gives one PageChanged.
  for (QRadioButton* rb : {rbPortrait, rbLandscape, rbLetter, rbA4})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) PageChanged();
    });

  // One tab per band, at tab index b + 1, after Page.
  for (int b = 0; b < 4; ++b) {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* borders = new QGroupBox(QStringLiteral("Borders"), tab);
    auto* bl = new QGridLayout(borders);
    BandTab& t = Bands[std::size_t(b)];
    t.Top = new QCheckBox(QStringLiteral("Top"), borders);
    t.Left = new QCheckBox(QStringLiteral("Left"), borders);
    t.Bottom = new QCheckBox(QStringLiteral("Bottom"), borders);
    t.Right = new QCheckBox(QStringLiteral("Right"), borders);
    bl->addWidget(t.Top, 0, 0);
    bl->addWidget(t.Left, 0, 1);
    bl->addWidget(t.Bottom, 1, 0);
    bl->addWidget(t.Right, 1, 1);
    grid->addWidget(borders, 0, 0, 1, 2);
    t.LineWidth = new QSpinBox(tab);
    // Line width is 1 to 3, and showBand clamps stored widths into that range.
    t.LineWidth->setRange(1, 3);
    t.ShadeColor = new design::ColorCombo(tab);
    t.ShadePercent = new QSpinBox(tab);
    t.ShadePercent->setRange(0, 100);
    t.ShadePercent->setSingleStep(20);
    grid->addWidget(new QLabel(QStringLiteral("Line Width"), tab), 1, 0);
    grid->addWidget(t.LineWidth, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Shade Color"), tab), 2, 0);
    grid->addWidget(t.ShadeColor, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Shade Percent"), tab), 3, 0);
    grid->addWidget(t.ShadePercent, 3, 1);
    PageControl->addTab(tab, QLatin1String(kTabNames[b]));
    // Each tab's lambda captures its own b, so a change on one tab rewrites only that band's
    // border.
    auto changed = [this, b] { BandChanged(b); };
    for (QCheckBox* c : {t.Top, t.Left, t.Bottom, t.Right}) connect(c, &QCheckBox::toggled, this, changed);
    connect(t.LineWidth, &QSpinBox::valueChanged, this, changed);
    connect(t.ShadePercent, &QSpinBox::valueChanged, this, changed);
    connect(t.ShadeColor, &QComboBox::currentIndexChanged, this, changed);
  }
  // The picture's number (0 for the page, 1 to 4 for the bands) is used directly as the tab index.
  Picture->clicked = [this](int tab) { PageControl->setCurrentIndex(tab); };

  auto* groupTab = new QWidget;
  auto* gl = new QGridLayout(groupTab);
  GroupFieldCombo = new QComboBox(groupTab);
  GroupFieldCombo->setObjectName(QStringLiteral("GroupFieldCombo"));
  // Empty data means no group, which GroupChanged reads as an ordinary report.
  GroupFieldCombo->addItem(QStringLiteral("(none)"), QString());
  for (const GroupChoice& c : groupFields) GroupFieldCombo->addItem(c.label, QString::fromStdString(c.field));
  // A field the list does not offer (a report made with another address file) stays chosen.
  const QString stored = QString::fromStdString(settings_.group.field);
  if (settings_.group.used() && GroupFieldCombo->findData(stored) < 0) GroupFieldCombo->addItem(stored, stored);
  GroupLengthEdit = new QSpinBox(groupTab);
  GroupLengthEdit->setObjectName(QStringLiteral("GroupLengthEdit"));
  // A length of 0 is shown as "All".
  GroupLengthEdit->setRange(0, 254);
  GroupLengthEdit->setSpecialValueText(QStringLiteral("All"));
  GroupHeightEdit = new QDoubleSpinBox(groupTab);
  GroupHeightEdit->setObjectName(QStringLiteral("GroupHeightEdit"));
  GroupHeightEdit->setRange(0, 2.5);
  GroupHeightEdit->setDecimals(2);
  GroupHeightEdit->setSingleStep(0.05);
  auto* groupBy = new QLabel(QStringLiteral("&Group by"), groupTab);
  groupBy->setBuddy(GroupFieldCombo);
  auto* leading = new QLabel(QStringLiteral("&Leading characters"), groupTab);
  leading->setBuddy(GroupLengthEdit);
  auto* height = new QLabel(QStringLiteral("Group &header height (in inches)"), groupTab);
  height->setBuddy(GroupHeightEdit);
  gl->addWidget(groupBy, 0, 0);
  gl->addWidget(GroupFieldCombo, 0, 1);
  gl->addWidget(leading, 1, 0);
  gl->addWidget(GroupLengthEdit, 1, 1);
  gl->addWidget(height, 2, 0);
  gl->addWidget(GroupHeightEdit, 2, 1);
  auto* about = new QLabel(QStringLiteral("The detail is listed in the order of the field, each group under a line "
                                          "with its value and ended by the count of its records."),
                           groupTab);
  about->setWordWrap(true);
  gl->addWidget(about, 3, 0, 1, 2);
  gl->setRowStretch(4, 1);
  PageControl->addTab(groupTab, QStringLiteral("Group"));
  connect(GroupFieldCombo, &QComboBox::currentIndexChanged, this, &TReportProperties::GroupChanged);
  connect(GroupLengthEdit, &QSpinBox::valueChanged, this, &TReportProperties::GroupChanged);
  connect(GroupHeightEdit, &QDoubleSpinBox::valueChanged, this, &TReportProperties::GroupChanged);

  auto* buttons = new QHBoxLayout;
  SaveButton = new QPushButton(QStringLiteral("Save"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  DefaultsButton = new QPushButton(QStringLiteral("Defaults"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  for (QPushButton* b : {SaveButton, CancelButton, DefaultsButton, HelpButton}) buttons->addWidget(b);
  // Save is the default button, so Enter accepts the dialog.
  SaveButton->setDefault(true);
  right->addLayout(buttons);
  // Neither button changes settings_; the edits were already written into it as they were made.
  connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(DefaultsButton, &QPushButton::clicked, this, &TReportProperties::DefaultsButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(HelpButton->mapToGlobal(QPoint(0, 0)),
                         QStringLiteral("Choose the paper and margins, and each band's borders and shading."),
                         HelpButton);
  });
}

void TReportProperties::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base show, so the widgets are filled the first time the dialog appears.
  FormActivate();
}

// Runs only once, because of activated_. loading_ silences every change handler while the widgets
// are filled, and the single PageChanged at the end then writes the paper size and margins back
// from the widgets and repaints the picture.
void TReportProperties::FormActivate() {
  if (activated_) return;
  activated_ = true;
  loading_ = true;
  // With no matching paper, both flags are false: Letter, portrait.
  const ReportPaper* paper = matchPaper(settings_, design::PixelsPerInch());
  const bool a4 = paper && paper->a4, landscape = paper && paper->landscape;
  rbA4->setChecked(a4);
  rbLetter->setChecked(!a4);
  rbLandscape->setChecked(landscape);
  rbPortrait->setChecked(!landscape);
  const int margins[4] = {settings_.marginLeft, settings_.marginTop, settings_.marginRight, settings_.marginBottom};
  // Margins are stored in pixels and shown in inches.
  for (int i = 0; i < 4; ++i) MarginEdits[std::size_t(i)]->setValue(double(margins[i]) / design::PixelsPerInch());
  for (int b = 0; b < 4; ++b) showBand(b);
  showGroup();
  loading_ = false;
  PageChanged();
}

// Fills one band's tab from settings_; its callers hold loading_ so that BandChanged does not fire
// for each widget.
void TReportProperties::showBand(int b) {
  const BandBorder& s = settings_.borders[b];
  BandTab& t = Bands[std::size_t(b)];
  t.Top->setChecked(s.top);
  t.Left->setChecked(s.left);
  t.Bottom->setChecked(s.bottom);
  t.Right->setChecked(s.right);
  t.LineWidth->setValue(std::clamp(s.lineWidth, 1, 3));
  t.ShadeColor->setColor(s.shadeColor);
  t.ShadePercent->setValue(s.shadePercent);
}

QString TReportProperties::LayoutName() const {
  const ReportPaper* papers = reportPapers();
  // The paper index is 2 for A4 plus 1 for landscape (0 for Letter portrait up to 3 for A4
  // landscape), the same index PageChanged uses.
  const int i = (rbA4->isChecked() ? 2 : 0) + (rbLandscape->isChecked() ? 1 : 0);
  return QString::fromLatin1(papers[i].layoutName);
}

// The paper size comes from the chosen paper's inches and the margins from the boxes, all turned
// into screen pixels.
void TReportProperties::PageChanged() {
  if (loading_) return;
  const ReportPaper& p = reportPapers()[(rbA4->isChecked() ? 2 : 0) + (rbLandscape->isChecked() ? 1 : 0)];
  settings_.paperWidth = pixels(p.width);
  settings_.paperHeight = pixels(p.height);
  int* margins[4] = {&settings_.marginLeft, &settings_.marginTop, &settings_.marginRight, &settings_.marginBottom};
  for (int i = 0; i < 4; ++i) *margins[i] = pixels(MarginEdits[std::size_t(i)]->value());
  Picture->update();
}

// Copies the whole tab of band b into its border, whichever widget changed.
void TReportProperties::BandChanged(int b) {
  if (loading_) return;
  BandTab& t = Bands[std::size_t(b)];
  BandBorder& s = settings_.borders[b];
  s.top = t.Top->isChecked();
  s.left = t.Left->isChecked();
  s.bottom = t.Bottom->isChecked();
  s.right = t.Right->isChecked();
  s.lineWidth = t.LineWidth->value();
  s.shadeColor = t.ShadeColor->color();
  s.shadePercent = t.ShadePercent->value();
  Picture->update();
}

void TReportProperties::showGroup() {
  const ReportGroup& g = settings_.group;
  // A field not in the list gives -1, which is raised to 0, "(none)". The constructor has already
  // added a stored field missing from the list, so a used group is found.
  GroupFieldCombo->setCurrentIndex(std::max(0, GroupFieldCombo->findData(QString::fromStdString(g.field))));
  GroupLengthEdit->setValue(g.length);
  GroupHeightEdit->setValue(double(g.headerHeight) / design::PixelsPerInch());
  // Length and header height can be edited only while a group field is chosen.
  GroupLengthEdit->setEnabled(g.used());
  GroupHeightEdit->setEnabled(g.used());
}

void TReportProperties::GroupChanged() {
  if (loading_) return;
  const std::string field = GroupFieldCombo->currentData().toString().toStdString();
  // A group first chosen starts as high as its line prints (one line of the
  // default font), so that the height shown is what the paper gets.
  if (!field.empty() && !settings_.group.used() && GroupHeightEdit->value() <= 0) {
    loading_ = true;
    // Rounded up to hundredths, so a line of 0.1667 inch becomes 0.17. loading_ stops the setValue
    // from calling this function again before the group is written.
    GroupHeightEdit->setValue(std::ceil(groupLineHeight(settings_) * 100) / 100);
    loading_ = false;
  }
  // No field: nothing of a group is kept, so the layout file is that of an ordinary report.
  settings_.group = field.empty() ? ReportGroup{}
                                  : ReportGroup{field, GroupLengthEdit->value(), pixels(GroupHeightEdit->value())};
  GroupLengthEdit->setEnabled(!field.empty());
  GroupHeightEdit->setEnabled(!field.empty());
}

// Resets to Letter portrait with half-inch margins and gives all four bands the same fresh border;
// the group settings are left as they were. loading_ suppresses the handlers while the widgets
// change, and one PageChanged at the end writes the paper and margins.
void TReportProperties::DefaultsButtonClick() {
  loading_ = true;
  rbLetter->setChecked(true);
  rbPortrait->setChecked(true);
  for (QDoubleSpinBox* m : MarginEdits) m->setValue(0.5);
  for (int b = 0; b < 4; ++b) {
    settings_.borders[b] = BandBorder{false, false, false, false, 1, 0, 0xFFFFFF};
    showBand(b);
  }
  loading_ = false;
  PageChanged();
}

}  // namespace reports

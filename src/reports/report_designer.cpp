/*
 * Lets the user design a report: three TReportPanel bands (header, detail, footer) and a read-only
 * memo box, stacked in a scroll area under a ruler, each with a caption bar carrying a Use box and
 * a sizer bar. All band heights, the Use flags, the fonts and the memo alignment live in
 * settings_. ArrangeBands lays everything out from settings_ and the Use boxes at the current
 * zoom, and most handlers change settings_ and then call it. Band heights are kept at least as
 * tall as their elements (SizeBand, FitBandToElements, FormActivate) and, through ApplyLimit,
 * within the page's height less its margins. The record buttons step the data set and refresh the
 * shown values, and Save drops unused bands and accepts.
 */
#include "report_designer.h"

#include <QApplication>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>

#include "data/data_set.h"
#include "design/data_set_records.h"
#include "design/element_kinds.h"
#include "design/element_classes.h"
#include "design/elements/base_label.h"
#include "design/elements/data_label.h"
#include "design/elements/multiline_label.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/typed_text.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/scroll_thumbs.h"
#include "report_properties.h"
#include "user_report.h"

namespace reports {

namespace {

using P = design::TReportPanel;

// The tools in palette order: the selection tool, then the report kinds of
// the element kinds' table.
const std::vector<design::PaletteTool>& reportTools() {
  // Built once on first use; the tool index set by the buttons indexes this list.
  static const std::vector<design::PaletteTool> tools = design::PaletteOf(design::PanelKind::Report);
  return tools;
}

// The bands that take a press while a tool is chosen (all, for the selection tool).
unsigned pressBands(int state) {
  const design::ElementKind* kind = design::KindForState(design::PanelKind::Report, state);
  // No kind means the selection tool, which takes presses on every band.
  return kind ? kind->reportPressBands : design::kEveryBand;
}

// Indexed by Band value, so the order must match the enum: the loops cast b straight to
// reports::Band.
const char* const kBandCaptions[4] = {"Header", "Detail", "Memo", "Footer"};
// Pixel heights of the design surface; kDefaultBand is what a used band of height 0 gets.
constexpr int kCaptionHeight = 20, kSizerHeight = 5, kMemoHeight = 33, kRulerHeight = 24, kDefaultBand = 20;

design::ElementFont elementFont(const ReportFont& f) {
  design::ElementFont e = design::ElementFont::of(QString::fromStdString(f.name), f.size);
  e.bold = f.bold;
  e.italic = f.italic;
  return e;
}

QFont qfont(const ReportFont& f) {
  QFont q(QString::fromStdString(f.name));
  // QFont takes only positive point sizes, so a stored 0 or less shows as 1 point.
  q.setPointSize(std::max(1, f.size));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  return q;
}

}  // namespace

QString groupCaption(const ReportGroup& g) {
  // An ungrouped report gets an empty caption. Field NAME with length 3 reads "Grouped by NAME,
  // first 3 characters"; length 1 says "character".
  if (!g.used()) return {};
  QString s = QStringLiteral("Grouped by ") + QString::fromStdString(g.field);
  if (g.length > 0)
    s += QStringLiteral(", first ") + QString::number(g.length) +
         (g.length == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"));
  return s;
}

QString defaultFontCaption(const ReportFont& f) {
  QString s = QStringLiteral("Default Font: ") + QString::fromStdString(f.name) + QStringLiteral(", ") +
              QString::number(f.size) + QStringLiteral(" pt ");
  if (f.bold) s += QStringLiteral(", bold");
  if (f.italic) s += QStringLiteral(", italic");
  return s;
}

// settings_ starts from the defaults at the screen's ppi until ChangeLayout or a caller replaces
// it.
TReportDesigner::TReportDesigner(data::DataSet* addresses, QWidget* parent)
    : QDialog(parent),
      addresses_(addresses),
      settings_(newReportRecord(design::PixelsPerInch())),
      coordinates_(this) {
  setObjectName(QStringLiteral("TReportDesigner"));
  setWindowTitle(QStringLiteral("Report Designer"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  LayoutCaption = new QLabel(QStringLiteral("Layout: "), this);
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  // Matches the 60-character cut in Description and DescriptionChanges.
  DescriptionEdit->setMaxLength(60);
  FontButton = new QPushButton(this);
  FontButton->setObjectName(QStringLiteral("FontButton"));
  top->addWidget(LayoutCaption);
  top->addWidget(new QLabel(QStringLiteral("Description:"), this));
  top->addWidget(DescriptionEdit, 1);
  // The captions belong to coordinates_; these members only alias them.
  LeftCaption = coordinates_.LeftCaption;
  TopCaption = coordinates_.TopCaption;
  coordinates_.AddTo(top);
  top->addWidget(FontButton);
  layout->addLayout(top);

  auto* tools = new QHBoxLayout;
  const std::vector<design::PaletteTool>& palette = reportTools();
  for (int i = 0; i < int(palette.size()); ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(palette[std::size_t(i)].name));
    b->setText(QString::fromUtf8(palette[std::size_t(i)].glyph));
    b->setToolTip(QLatin1String(palette[std::size_t(i)].hint));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setFixedSize(28, 28);
    tools->addWidget(b);
    ToolButtons.push_back(b);
    // i is captured by value, so each button selects its own palette entry.
    connect(b, &QToolButton::clicked, this, [this, i] { SetState(i); });
  }
  // Entry 0 is the selection tool.
  ToolButtons[0]->setChecked(true);
  auto toggle = [&](const char* name, const char* hint, const char* glyph) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QLatin1String(hint));
    b->setText(QString::fromUtf8(glyph));
    b->setCheckable(true);
    b->setFixedSize(28, 28);
    tools->addWidget(b);
    return b;
  };
  tools->addSpacing(12);
  // Made here, after the description: the window's first control keeps the keyboard.
  zoom_ = new design::ZoomControl(this, design::kZoomLowest, design::kZoomHighest);
  ZoomOutButton = zoom_->ZoomOutButton;
  ZoomCaption = zoom_->ZoomCaption;
  ZoomInButton = zoom_->ZoomInButton;
  zoom_->AddTo(tools);
  // Each zoom change rescales the bands and relays the page.
  zoom_->Apply = [this](double factor) { ScaleBands(factor); };
  tools->addSpacing(12);
  ShowGridButton = toggle("ShowGridButton", "Show grid", "#");
  SnapToGridButton = toggle("SnapToGridButton", "Snap to Grid", "\u2316");
  FieldNamesButton = toggle("FieldNamesButton", "Toggle display of field names or field values", "[ ]");
  tools->addStretch(1);
  layout->addLayout(tools);

  auto* scroll = new QScrollArea(this);
  bandArea_ = new QWidget;
  bandArea_->setAutoFillBackground(true);
  scroll->setWidget(bandArea_);
  scroll->setWidgetResizable(false);
  platform::markScrollThumbs(*scroll);  // beside the white bands the stock thumb reads as the groove
  layout->addWidget(scroll, 1);
  Ruler = new design::THRuler(bandArea_);
  records_ = addresses_ ? std::make_unique<design::DataSetRecords>(*addresses_) : nullptr;
  for (int b = 0; b < 4; ++b) {
    auto* bar = new QWidget(bandArea_);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(pal);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 0, 4, 0);
    UseChecks[std::size_t(b)] = new QCheckBox(QLatin1String(kBandCaptions[b]), bar);
    UseChecks[std::size_t(b)]->setObjectName(QLatin1String(kBandCaptions[b]) + QStringLiteral("Check"));
    bl->addWidget(UseChecks[std::size_t(b)]);
    bl->addStretch(1);
    CaptionBars[std::size_t(b)] = bar;
    connect(UseChecks[std::size_t(b)], &QCheckBox::clicked, this, [this, b] { UseClicked(b); });
    auto* sizer = new QFrame(bandArea_);
    sizer->setFrameShape(QFrame::HLine);
    // The memo band has a fixed height, so its sizer shows no resize cursor.
    sizer->setCursor(b == MemoBand ? Qt::ArrowCursor : Qt::SizeVerCursor);
    // Drags on the sizers are handled in eventFilter.
    sizer->installEventFilter(this);
    SizerBars[std::size_t(b)] = sizer;
  }
  GroupCaption = new QLabel(CaptionBars[DetailBand]);
  GroupCaption->setObjectName(QStringLiteral("GroupCaption"));
  static_cast<QHBoxLayout*>(CaptionBars[DetailBand]->layout())->addWidget(GroupCaption);
  MemoPropertiesButton = new QToolButton(CaptionBars[MemoBand]);
  MemoPropertiesButton->setText(QStringLiteral("Properties"));
  MemoPropertiesButton->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(MemoPropertiesButton);
  MemoFontAction = menu->addAction(QStringLiteral("Font"), this, &TReportDesigner::MemoFontClick);
  MemoLeftAction = menu->addAction(QStringLiteral("Left Aligned"), this, [this] { SetMemoAlignment(MemoLeft); });
  MemoCenterAction = menu->addAction(QStringLiteral("Centered"), this, [this] { SetMemoAlignment(MemoCentered); });
  MemoRightAction = menu->addAction(QStringLiteral("Right Aligned"), this, [this] { SetMemoAlignment(MemoRight); });
  for (QAction* a : {MemoLeftAction, MemoCenterAction, MemoRightAction}) a->setCheckable(true);
  MemoPropertiesButton->setMenu(menu);
  static_cast<QHBoxLayout*>(CaptionBars[MemoBand]->layout())->addWidget(MemoPropertiesButton);

  HeaderPanel = new P(this, bandArea_);
  DetailPanel = new P(this, bandArea_);
  FooterPanel = new P(this, bandArea_);
  // Parallel to the panel order in the loop below, indexed by k.
  const P::TRPanelKind kinds[3] = {P::rpkHeader, P::rpkDetail, P::rpkFooter};
  const reports::Band bandOf[3] = {HeaderBand, DetailBand, FooterBand};
  int k = 0;
  for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) {
    // An element placed, or grown (its text, its font, AutoSize), past the
    // band's bottom takes the bottom down with it: the print cuts elements
    // at their band's edge, so the band holds all it shows.
    band->LabelChangedEvent = [this, band, which = bandOf[k]](design::TGBasePanel*) {
      FitBandToElements(which);
      ShowOverlaps(band);
    };
    // k advances here, after the lambda above has already captured its band.
    band->PAnelKind = kinds[k++];
    band->SetDataSet(records_.get());
    band->DroppedObjectEvent = [this, band](QRect&) {
      ToolButtons[Selection]->setChecked(true);
      SetState(Selection);
      ShowOverlaps(band);
    };
    // One band holds the selection at a time.
    auto others = [this, band] {
      for (P* other : {HeaderPanel, DetailPanel, FooterPanel})
        if (other != band) other->Handle()->ClearSelection();
    };
    band->ControlMouseDownEvent = [others](P*) { others(); };
    band->OnMouseDown = [others](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { others(); };
    // Left as the ruler reads it (from the page's edge), top within the band.
    band->OnMouseMove = [this, band](QPoint p) { coordinates_.Show(*band, p, Ruler->StartInch()); };
    // Lets the panels' key releases reach the zoom keys in eventFilter.
    band->installEventFilter(this);
  }
  MemoBox = new QTextEdit(bandArea_);
  MemoBox->setObjectName(QStringLiteral("MemoBox"));
  MemoBox->setReadOnly(true);

  auto* bottom = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    bottom->addWidget(b);
    return b;
  };
  SaveButton = button("SaveButton", QStringLiteral("Save"));
  CancelButton = button("CancelButton", QStringLiteral("Cancel"));
  ChangeLayoutButton = button("ChangeLayoutButton", QStringLiteral("Change Layout"));
  FirstButton = button("FirstButton", QStringLiteral("|<"));
  PriorButton = button("PriorButton", QStringLiteral("<"));
  NextButton = button("NextButton", QStringLiteral(">"));
  LastButton = button("LastButton", QStringLiteral(">|"));
  HelpButton = button("HelpButton", QStringLiteral("Help"));
  SaveButton->setDefault(true);
  StatusLine = new QLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setWordWrap(true);
  layout->addWidget(StatusLine);
  layout->addLayout(bottom);

  connect(SaveButton, &QPushButton::clicked, this, &TReportDesigner::SaveButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ChangeLayoutButton, &QPushButton::clicked, this, &TReportDesigner::ChangeLayoutClick);
  connect(FontButton, &QPushButton::clicked, this, &TReportDesigner::FontButtonClick);
  connect(ShowGridButton, &QToolButton::toggled, this, [this](bool on) {
    for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) band->SetShowGrid(on);
  });
  connect(SnapToGridButton, &QToolButton::toggled, this, [this](bool on) {
    for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) band->SetSnapToGrid(on);
  });
  connect(FieldNamesButton, &QToolButton::toggled, this, [this](bool names) {
    DetailPanel->SetDisplayDataValues(!names);
    DetailPanel->RefreshDataValues();
  });
  auto move = [this](bool (data::DataSet::*step)()) {
    // Does nothing without an open data set; the step's return value is not used, and the shown
    // values are refreshed after each move.
    return [this, step] {
      if (!addresses_ || !addresses_->active()) return;
      (addresses_->*step)();
      ShowRecord();
    };
  };
  connect(FirstButton, &QPushButton::clicked, this, move(&data::DataSet::first));
  connect(PriorButton, &QPushButton::clicked, this, move(&data::DataSet::prior));
  connect(NextButton, &QPushButton::clicked, this, move(&data::DataSet::next));
  connect(LastButton, &QPushButton::clicked, this, move(&data::DataSet::last));
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(HelpButton->mapToGlobal(QPoint(0, 0)),
                         QStringLiteral("Choose a tool and drag on a band to place it; drag a band's bar to size "
                                        "it. Save keeps the report."),
                         HelpButton);
  });
  resize(900, 640);
}

TReportDesigner::~TReportDesigner() = default;

// Memo and any other value give nullptr; only the three element bands have panels.
design::TReportPanel* TReportDesigner::Band(reports::Band band) const {
  switch (band) {
    case HeaderBand: return HeaderPanel;
    case DetailBand: return DetailPanel;
    case FooterBand: return FooterPanel;
    default: return nullptr;
  }
}

void TReportDesigner::SetLayoutName(const QString& name) {
  layoutName_ = name;
  LayoutCaption->setText(QStringLiteral("Layout: ") + name);
}

void TReportDesigner::SetDescription(const std::string& text) {
  // The stored bytes are in the file's code page and are turned into text for the edit.
  DescriptionEdit->setText(platform::fromFileText(text));
}

std::string TReportDesigner::Description() const {
  // Converted back to the file's bytes; DescriptionChanges reports, for the same 60 characters,
  // the changes that conversion made.
  return platform::typedForFile(DescriptionEdit->text().left(60)).bytes;
}

QStringList TReportDesigner::DescriptionChanges() const {
  return platform::typedForFile(DescriptionEdit->text().left(60)).changes;
}

void TReportDesigner::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base class so the dialog is visible when the bands are laid out.
  FormActivate();
}

void TReportDesigner::FormActivate() {
  // Only the first show sets the boxes from settings_; later shows keep the user's edits.
  if (activated_) return;
  activated_ = true;
  // In Band order, to match UseChecks.
  const bool uses[4] = {settings_.useHeader, settings_.useDetail, settings_.useMemo, settings_.useFooter};
  for (int b = 0; b < 4; ++b) UseChecks[std::size_t(b)]->setChecked(uses[b]);
  // A stored band shorter than its elements (a file written elsewhere) opens
  // tall enough to show them, as far as the page allows.
  for (reports::Band b : {HeaderBand, DetailBand, FooterBand}) {
    const int bottom = elementsBottom(Band(b));
    // A header stored at 20 with elements reaching 35 opens at 35, then ApplyLimit may cut it back
    // to fit the page.
    if (settings_.uses(b) && HeightOf(b) < bottom) {
      HeightOf(b) = bottom;
      ApplyLimit(b);
    }
  }
  RefreshFontCaption();
  ArrangeBands();
  ShowRecord();
}

int& TReportDesigner::HeightOf(reports::Band band) {
  // Any value other than header or footer, MemoBand included, yields the detail height, so callers
  // pass only the three element bands.
  switch (band) {
    case HeaderBand: return settings_.headerHeight;
    case FooterBand: return settings_.footerHeight;
    default: return settings_.detailHeight;
  }
}

void TReportDesigner::ApplyLimit(reports::Band band) {
  // The excess over the room is taken from the band just changed only, never below 0. Paper 1056
  // with margins 96 each leaves 864. With header 100, detail 700 and footer 100 the total is 900,
  // so sizing the detail sets it to 664. The memo's fixed height is not counted.
  const int room = settings_.paperHeight - settings_.marginTop - settings_.marginBottom;
  const int total = (settings_.useHeader ? settings_.headerHeight : 0) +
                    (settings_.useDetail ? settings_.detailHeight : 0) +
                    (settings_.useFooter ? settings_.footerHeight : 0);
  if (total > room) HeightOf(band) = std::max(0, HeightOf(band) - (total - room));
}

void TReportDesigner::ArrangeBands() {
  const int ppi = design::PixelsPerInch();
  // The bands' sheets at 100 %; they, the ruler and the memo box show at the zoom.
  const int width = std::max(40, settings_.paperWidth - settings_.marginLeft - settings_.marginRight - ppi / 4);
  const int shownWidth = design::ShownLength(width, float(Zoom()));
  // The bands are a quarter inch narrower than the margins leave, and the
  // print centres them there: their left edge is an eighth of an inch inside
  // the left margin, and the ruler and "Left:" read it so.
  Ruler->SetStartInch(double(settings_.marginLeft) / ppi + kBandInset);
  Ruler->SetScale(Zoom());
  Ruler->setGeometry(0, 0, shownWidth, kRulerHeight);
  int y = kRulerHeight;
  for (int b = 0; b < 4; ++b) {
    const auto band = reports::Band(b);
    const bool used = UseChecks[std::size_t(b)]->isChecked();
    // The Use boxes decide here, so settings_ follows the boxes on every arrange.
    settings_.setUse(band, used);
    CaptionBars[std::size_t(b)]->setGeometry(0, y, shownWidth, kCaptionHeight);
    y += kCaptionHeight;
    int height = 0;
    if (b == MemoBand) {
      height = used ? kMemoHeight : 0;
      MemoBox->setGeometry(0, y, shownWidth, height);
      MemoBox->setVisible(height > 0);
    } else {
      // sizing_ stops a band being dragged to 0 from jumping back to the default height while the
      // drag is still going on.
      if (used && HeightOf(band) == 0 && !sizing_) {
        HeightOf(band) = kDefaultBand;  // SetBandVisibleSize
        ApplyLimit(band);
      }
      Band(band)->move(0, y);
      Band(band)->SetSheetSize(QSize(width, used ? HeightOf(band) : 0));
      // Read back from the panel, which shows the sheet at the zoom, so y advances by the shown
      // height.
      height = Band(band)->height();
      Band(band)->setVisible(height > 0);
    }
    y += height;
    SizerBars[std::size_t(b)]->setGeometry(0, y, shownWidth, kSizerHeight);
    // eventFilter ignores disabled sizers, so unused bands and the memo cannot be dragged.
    SizerBars[std::size_t(b)]->setEnabled(used && b != MemoBand);
    y += kSizerHeight;
  }
  bandArea_->resize(shownWidth, y);
  MemoPropertiesButton->setVisible(settings_.useMemo);
  GroupCaption->setText(groupCaption(settings_.group));
  MemoBox->setFont(qfont(settings_.memoFont));
  MemoBox->setAlignment(settings_.memoAlignment == MemoRight      ? Qt::AlignRight
                        : settings_.memoAlignment == MemoCentered ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft);
  MemoLeftAction->setChecked(settings_.memoAlignment == MemoLeft);
  MemoCenterAction->setChecked(settings_.memoAlignment == MemoCentered);
  MemoRightAction->setChecked(settings_.memoAlignment == MemoRight);
  // Every arrange reapplies the default font, including after a font or layout change.
  for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) band->SetPanelFont(elementFont(settings_.defaultFont));
}

void TReportDesigner::SizeBand(reports::Band band, int height, bool done) {
  if (band == MemoBand) return;
  // A band is never sized shorter than what it holds: what stood below its
  // edge would be hidden here and cut on paper.
  HeightOf(band) = std::max({0, height, elementsBottom(Band(band))});
  ApplyLimit(band);
  // sizing_ is true only during the drag, and elements are clamped only once the drag is released.
  sizing_ = !done;
  ArrangeBands();
  if (done) Band(band)->ClampElements();
}

void TReportDesigner::ShowOverlaps(design::TReportPanel* band) {
  if (!band || !StatusLine) return;
  StatusLine->setText(firstOverlap(band->elements()));
}

void TReportDesigner::FitBandToElements(reports::Band band) {
  // Reading a design changes its elements too: the first activation fits
  // what was read.
  if (!activated_ || sizing_ || fitting_ || !settings_.uses(band)) return;
  const int bottom = elementsBottom(Band(band));
  if (HeightOf(band) >= bottom) return;
  fitting_ = true;
  HeightOf(band) = bottom;
  ApplyLimit(band);
  ArrangeBands();
  fitting_ = false;
}

void TReportDesigner::UseClicked(int band) {
  const bool on = UseChecks[std::size_t(band)]->isChecked();
  // The Use state is saved into settings_ here so ApplyLimit below already counts the band just
  // turned on.
  settings_.setUse(reports::Band(band), on);
  // A band turned on keeps the bands within the page too, whatever height it kept.
  if (on && band != MemoBand) ApplyLimit(reports::Band(band));
  ArrangeBands();
}

void TReportDesigner::SetState(int tool) {
  // A tool index outside the palette is ignored.
  if (tool < 0 || tool >= int(ToolButtons.size())) return;
  tool_ = tool;
  const int state = reportTools()[std::size_t(tool)].state;
  for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) {
    band->SetPanelState(P::TRPanelState(state));
    // Each band kind has one bit in the kind's mask, so a tool takes presses only on the bands it
    // allows.
    band->AcceptsPress = pressBands(state) & (1u << band->PAnelKind);
  }
  // Keeps the palette in step when the state is set from code, as after a drop.
  if (!ToolButtons[std::size_t(tool)]->isChecked()) ToolButtons[std::size_t(tool)]->setChecked(true);
}

bool TReportDesigner::eventFilter(QObject* watched, QEvent* event) {
  // Zoom keys pressed on a band are taken unless the description is being typed in.
  if (event->type() == QEvent::KeyRelease && !DescriptionEdit->hasFocus() &&
      (watched == HeaderPanel || watched == DetailPanel || watched == FooterPanel) &&
      zoom_->KeyReleased(*static_cast<QKeyEvent*>(event)))
    return true;
  // The pointer's move on the screen, as a height at 100 %.
  auto draggedBy = [this](const QMouseEvent* me) {
    return design::StoredDistance(int(me->globalPosition().y()) - startY_, float(Zoom()));
  };
  for (int b = 0; b < 4; ++b) {
    if (watched != SizerBars[std::size_t(b)] || b == MemoBand || !SizerBars[std::size_t(b)]->isEnabled()) continue;
    auto* me = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
      // The starting height and screen y are kept so each move measures from the press, not from
      // the last move.
      sizingBand_ = b;
      startHeight_ = HeightOf(reports::Band(b));
      startY_ = int(me->globalPosition().y());
      return true;
    }
    if (event->type() == QEvent::MouseMove && sizingBand_ == b) {
      SizeBand(reports::Band(b), startHeight_ + draggedBy(me), false);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && sizingBand_ == b) {
      SizeBand(reports::Band(b), startHeight_ + draggedBy(me), true);
      // -1 means no sizer is being dragged.
      sizingBand_ = -1;
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TReportDesigner::keyReleaseEvent(QKeyEvent* event) {
  if (!DescriptionEdit->hasFocus() && zoom_->KeyReleased(*event)) return;
  QDialog::keyReleaseEvent(event);
}

void TReportDesigner::ScaleBands(double factor) {
  for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) {
    // Selections are cleared before the scale changes.
    band->clearSelection();
    band->SetScale(float(factor));
  }
  // Before the first activation the check boxes do not yet say which bands are used.
  if (activated_) ArrangeBands();
}

void TReportDesigner::ShowRecord() {
  for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) band->RefreshDataValues();
  MemoBox->setPlainText(addresses_ && addresses_->active()
                            ? platform::fromFileText(addresses_->text("MEMO")).replace(QStringLiteral("\r\n"),
                                                                                          QStringLiteral("\n"))
                            : QString());
}

void TReportDesigner::RefreshFontCaption() { FontButton->setText(defaultFontCaption(settings_.defaultFont)); }

void TReportDesigner::FontButtonClick() {
  QFontDialog dialog(qfont(settings_.defaultFont), this);
  if (platform::runModal(dialog) == QDialog::Accepted) {
    const QFont f = dialog.selectedFont();
    // pointSize is -1 for a font set in pixels, so such a choice falls back to 10 points.
    settings_.defaultFont = {f.family().toStdString(), f.pointSize() > 0 ? f.pointSize() : 10, f.bold(), f.italic()};
    for (P* band : {HeaderPanel, DetailPanel, FooterPanel}) band->SetPanelFont(elementFont(settings_.defaultFont));
  }
  RefreshFontCaption();
}

void TReportDesigner::MemoFontClick() {
  QFontDialog dialog(qfont(settings_.memoFont), this);
  if (platform::runModal(dialog) == QDialog::Accepted) {
    const QFont f = dialog.selectedFont();
    settings_.memoFont = {f.family().toStdString(), f.pointSize() > 0 ? f.pointSize() : 10, f.bold(), f.italic()};
  }
  // Lays out again even after a cancel; ArrangeBands is where the memo font reaches the box.
  ArrangeBands();
}

void TReportDesigner::SetMemoAlignment(int alignment) {
  settings_.memoAlignment = alignment;
  ArrangeBands();
}

std::vector<GroupChoice> TReportDesigner::GroupFields() const {
  std::vector<GroupChoice> out;
  if (!records_) return out;
  // Only a field the run can walk in its own order makes whole groups.
  for (const design::DataField& f : records_->fields())
    if (f.visible && !f.calculated && f.type == 'C' && !groupTag(ReportGroup{f.name, 0, 0}).empty())
      out.push_back({f.name, f.label});
  return out;
}

void TReportDesigner::ChangeLayoutClick() {
  TReportProperties dialog(settings_, this, GroupFields());
  // Cancel leaves settings_ and the layout name as they were.
  if (platform::runModal(dialog) != QDialog::Accepted) return;
  // The dialog's whole record replaces settings_, heights and Use flags included.
  settings_ = dialog.Settings();
  SetLayoutName(dialog.LayoutName());
  ArrangeBands();
}

void TReportDesigner::SaveButtonClick() {
  for (int b : {HeaderBand, DetailBand, FooterBand})
    if (settings_.uses(reports::Band(b)) && HeightOf(reports::Band(b)) == 0) {
      settings_.setUse(reports::Band(b), false);
      UseChecks[std::size_t(b)]->setChecked(false);
    }
  // The memo alone is enough to save; with no band in use the dialog stays open.
  if (!settings_.useHeader && !settings_.useDetail && !settings_.useMemo && !settings_.useFooter) {
    platform::prompts().info("No report bands are selected. Please select at least one");
    return;
  }
  for (int b : {HeaderBand, DetailBand, FooterBand}) {
    P* band = Band(reports::Band(b));
    // Used bands keep only their placed elements, and unused bands lose all of theirs.
    if (settings_.uses(reports::Band(b))) band->DropStrayElements();
    else band->DeleteAll();
    band->ClearDataValues();
    // Unused bands are saved with height 0.
    if (!settings_.uses(reports::Band(b))) HeightOf(reports::Band(b)) = 0;
  }
  accept();
}

}  // namespace reports

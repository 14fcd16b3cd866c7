/*
 * A designer dialog shared by every designer kind. The constructor builds a top line (description,
 * coordinates, default font), a tool bar from the kind's palette with zoom and toggles, the panel
 * on white in a scroll box, and a bottom bar with Save, Cancel, record buttons and help. The kind
 * supplies the panel, palette, zoom range, font settings section and the panel state each tool
 * sets. SetAddresses connects an address data set through a DataSetRecords, and the record that
 * was current at that time is put back when the dialog ends or is destroyed. Save appears only
 * once a change is reported outside first activation and zooming. An event filter on the panel
 * keeps the white holder sized, routes page keys and updates the coordinate captions after each
 * mouse or key event.
 */
#include "design_screen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "data/data_set.h"
#include "data/settings.h"
#include "data_set_records.h"
#include "platform/modal.h"
#include "platform/scroll_thumbs.h"
#include "platform/window_placement.h"

namespace design {

namespace {

// This margin is used on both sides: once for where the panel sits and once for the holder's
// minimum size in eventFilter.
constexpr int kPanelMargin = 16;  // white around the panel, in pixels

}  // namespace

TDesignScreen::TDesignScreen(DesignerKind kind, QWidget* parent)
    : QDialog(parent),
      kind_(std::move(kind)),
      panel_(kind_.makePanel(this)),
      coordinates_(this) {
  setObjectName(kind_.className);
  setWindowTitle(kind_.caption);
  auto* layout = new QVBoxLayout(this);
  BuildTopLine(layout);
  BuildToolBar(layout);
  BuildPanelArea(layout);
  BuildBottomBar(layout);
  // This comes last because RefreshFontCaption writes into FontButton, which BuildTopLine makes.
  LoadDefaultFont();
}

// Layout, description, coordinates, default font.
void TDesignScreen::BuildTopLine(QVBoxLayout* layout) {
  auto* top = new QHBoxLayout;
  LayoutCaption = new QLabel(QStringLiteral("Layout:"), this);
  LayoutCaption->setObjectName(QStringLiteral("LayoutCaption"));
  top->addWidget(LayoutCaption);
  top->addSpacing(12);
  auto* descriptionCaption = new QLabel(QStringLiteral("Description:"), this);
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  DescriptionEdit->setMaxLength(kDescriptionLength);
  DescriptionEdit->setMinimumWidth(220);
  descriptionCaption->setBuddy(DescriptionEdit);
  top->addWidget(descriptionCaption);
  top->addWidget(DescriptionEdit, 1);
  // The window's caption members are the display's own labels, owned by this window as their
  // parent.
  LeftCaption = coordinates_.LeftCaption;
  TopCaption = coordinates_.TopCaption;
  coordinates_.AddTo(top);
  FontButton = new QPushButton(this);
  FontButton->setObjectName(QStringLiteral("FontButton"));
  top->addWidget(FontButton);
  layout->addLayout(top);
}

// The palette, zoom and the toggles.
void TDesignScreen::BuildToolBar(QVBoxLayout* layout) {
  auto* bar = new QHBoxLayout;
  palette_ = new QButtonGroup(this);
  palette_->setExclusive(true);
  for (std::size_t i = 0; i < kind_.palette.size(); ++i) {
    const PaletteTool& t = kind_.palette[i];
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(t.name));
    if (t.picture) {
      b->setIcon(QPixmap::fromImage(t.picture()));
      b->setIconSize(t.picture().size());
    } else {
      b->setText(QString::fromUtf8(t.glyph));
    }
    b->setToolTip(QString::fromLatin1(t.hint));
    b->setAccessibleName(QString::fromLatin1(t.hint));
    b->setCheckable(true);
    b->setMinimumSize(28, 28);
    // Each button's id is its palette index, which is what PaletteClick receives.
    palette_->addButton(b, int(i));
    bar->addWidget(b);
    PaletteButtons.push_back(b);
  }
  // The first palette entry is the one SelectPointer returns to, so it starts checked.
  if (!PaletteButtons.empty()) PaletteButtons.front()->setChecked(true);
  connect(palette_, &QButtonGroup::idClicked, this, &TDesignScreen::PaletteClick);
  bar->addSpacing(12);
  auto small = [&](const char* name, const QString& text, const QString& hint, bool checkable) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
  };
  // Made here, after the description: the window's first control keeps the keyboard.
  zoom_ = new ZoomControl(this, kind_.zoomLowest, kind_.zoomHighest);
  ZoomOutButton = zoom_->ZoomOutButton;
  ZoomCaption = zoom_->ZoomCaption;
  ZoomInButton = zoom_->ZoomInButton;
  zoom_->AddTo(bar);
  // The zoom control calls back here with each new factor.
  zoom_->Apply = [this](double factor) { ScalePanel(factor); };
  bar->addSpacing(12);
  ShowGridButton = small("ShowGridButton", QStringLiteral("Grid"), QStringLiteral("Show grid"), true);
  SnapToGridButton = small("SnapToGridButton", QStringLiteral("Snap"), QStringLiteral("Snap to Grid"), true);
  ShowArtButton = small("ShowArtButton", QStringLiteral("Art"), QStringLiteral("Show art"), true);
  FieldNamesButton = small("FieldNamesButton", QStringLiteral("Names"),
                           QStringLiteral("Toggle display of field names or field values"), true);
  ShowArtButton->setEnabled(false);
  toolSide_ = new QHBoxLayout;
  bar->addLayout(toolSide_);
  bar->addStretch();
  layout->addLayout(bar);
  connect(ShowGridButton, &QToolButton::toggled, this, [this](bool on) { panel_->SetShowGrid(on); });
  connect(SnapToGridButton, &QToolButton::toggled, this, [this](bool on) { panel_->SetSnapToGrid(on); });
  // Checked means field names, so the data values are turned off.
  connect(FieldNamesButton, &QToolButton::toggled, this, [this](bool on) { panel_->SetDisplayDataValues(!on); });
}

// The panel on white in a scroll box.
void TDesignScreen::BuildPanelArea(QVBoxLayout* layout) {
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setBackgroundRole(QPalette::Base);
  ScrollBox->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  platform::markScrollThumbs(*ScrollBox);  // beside the white sheet the stock thumb reads as the groove
  // The panel sizes itself (label size, zoom); the white sheet around it follows.
  holder_ = new QWidget;
  holder_->setObjectName(QStringLiteral("PanelHolder"));
  holder_->setStyleSheet(QStringLiteral("#PanelHolder { background: white; }"));
  panel_->setParent(holder_);
  panel_->move(kPanelMargin, kPanelMargin);
  ScrollBox->setWidget(holder_);
  // The holder stretches to fill the viewport, but the minimum size set in eventFilter brings in
  // scroll bars once the panel is larger.
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setMinimumSize(560, 300);
  resize(960, 600);
  layout->addWidget(ScrollBox, 1);
  panel_->SetDrawOutline(true);
  // These match the toggles, which start unchecked: grid and snap off, values shown.
  panel_->SetGridSize(design::GridSize::Grid4x4);
  panel_->SetShowGrid(false);
  panel_->SetSnapToGrid(false);
  panel_->SetDisplayDataValues(true);
  // This lets eventFilter see the panel's resize, key and mouse events.
  panel_->installEventFilter(this);
  panel_->setFocusPolicy(Qt::StrongFocus);
  panel_->OnMouseMove = [this](QPoint p) { UpdateCoordinates(p); };
  // After a drop, the palette goes back to the pointer tool.
  panel_->DroppedObjectEvent = [this](QRect&) { SelectPointer(); };
}

// Save and Cancel, the kind's side controls, the record buttons, help.
void TDesignScreen::BuildBottomBar(QVBoxLayout* layout) {
  auto* bottom = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Only Save is the default button, so Enter never presses whichever other button has the
    // focus.
    b->setAutoDefault(false);
    bottom->addWidget(b);
    return b;
  };
  SaveButton = button("SaveButton", QStringLiteral("Save"));
  SaveButton->setDefault(true);
  CancelButton = button("CancelButton", QStringLiteral("Cancel"));
  side_ = new QHBoxLayout;
  bottom->addLayout(side_);
  bottom->addSpacing(12);
  FirstButton = button("FirstButton", QStringLiteral("|<"));
  PriorButton = button("PriorButton", QStringLiteral("<"));
  NextButton = button("NextButton", QStringLiteral(">"));
  LastButton = button("LastButton", QStringLiteral(">|"));
  FirstButton->setToolTip(QStringLiteral("First record"));
  PriorButton->setToolTip(QStringLiteral("Previous record"));
  NextButton->setToolTip(QStringLiteral("Next record"));
  LastButton->setToolTip(QStringLiteral("Last record"));
  for (QPushButton* b : {FirstButton, PriorButton, NextButton, LastButton}) b->setMaximumWidth(36);
  bottom->addStretch();
  HelpButton = button("HelpButton", QStringLiteral("Help"));
  MouseHelpButton = button("MouseHelpButton", QStringLiteral("?"));
  MouseHelpButton->setMaximumWidth(28);
  layout->addLayout(bottom);
  // Save shows once there is a change; its place is kept meanwhile, so that
  // the buttons beside it never move under the pointer.
  QSizePolicy keepPlace = SaveButton->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  SaveButton->setSizePolicy(keepPlace);
  // Save starts hidden; ShowSave or first activation shows it.
  SaveButton->hide();
  connect(SaveButton, &QPushButton::clicked, this, &TDesignScreen::SaveButtonClick);
  // Cancel ends through done, which saves the placement and puts the record back.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FirstButton, &QPushButton::clicked, this, &TDesignScreen::FirstClick);
  connect(PriorButton, &QPushButton::clicked, this, &TDesignScreen::PriorClick);
  connect(NextButton, &QPushButton::clicked, this, &TDesignScreen::NextClick);
  connect(LastButton, &QPushButton::clicked, this, &TDesignScreen::LastClick);
  connect(FontButton, &QPushButton::clicked, this, &TDesignScreen::FontButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(HelpButton->mapToGlobal(QPoint(0, 0)),
                         QStringLiteral("Choose a tool and drag on the label to place it; right-click an element "
                                        "for its settings. Save keeps the layout."),
                         HelpButton);
  });
  connect(MouseHelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  // textEdited fires only for typing, not for SetDescription's setText, so loading a description
  // does not show Save.
  connect(DescriptionEdit, &QLineEdit::textEdited, this, &TDesignScreen::ShowSave);
}

// The default font for new text and field elements.
void TDesignScreen::LoadDefaultFont() {
  const std::string& s = kind_.fontSection;
  // Without a settings section the default font is Arial 10 and is never read or written.
  if (s.empty()) {
    panel_->SetPanelFont(design::ElementFont::of(QStringLiteral("Arial"), 10));
    RefreshFontCaption();
    return;
  }
  data::Settings settings;
  design::ElementFont font = design::ElementFont::of(
      QString::fromStdString(settings.readString(s, "DefaultFontName", "Arial")),
      settings.readInteger(s, "DefaultFontSize", 10));
  font.bold = settings.readBool(s, "DefaultFontBold", false);
  font.italic = settings.readBool(s, "DefaultFontItalic", false);
  panel_->SetPanelFont(font);
  RefreshFontCaption();
}

TDesignScreen::~TDesignScreen() {
  // The panel reads the record source until it goes.
  panel_->SetDataSet(nullptr);
  // This runs again after done; the second time the record is already back, so nothing moves.
  putBackRecord();
}

void TDesignScreen::putBackRecord() {
  // The record buttons only show the design on other records: the window
  // that opened the designer prints "the current record" it shows.
  if (addresses_ && addresses_->active() && startRecord_ && addresses_->recno() != startRecord_)
    addresses_->go(startRecord_);
}

void TDesignScreen::SetAddresses(data::DataSet* addresses) {
  addresses_ = addresses;
  // 0 when there is no data set or it is inactive.
  startRecord_ = addresses && addresses->active() ? addresses->recno() : 0;
  records_ = addresses ? std::make_unique<DataSetRecords>(*addresses) : nullptr;
  panel_->SetDataSet(records_.get());
}

// The description is cut to kDescriptionLength characters.
std::string TDesignScreen::Description() const { return DescriptionEdit->text().left(kDescriptionLength).toStdString(); }

void TDesignScreen::SetDescription(const std::string& text) { DescriptionEdit->setText(QString::fromStdString(text)); }

void TDesignScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TDesignScreen::FormActivate() {
  // showEvent comes on every show; activation work runs only on the first.
  if (activated_) return;
  activated_ = true;
  // Without a screen the stored placement is not restored.
  if (screen()) {
    data::Settings settings;
    platform::restoreWindowPlacement(*this, settings, kind_.className.toStdString());
  }
  // While this is true, a label change reported during FirstActivation does not show Save;
  // afterwards Save's visibility is set from firstActivationIsChange_.
  firstActivation_ = true;
  panel_->LabelChangedEvent = [this](design::TGBasePanel*) { ShowSave(); };
  FirstActivation();
  SaveButton->setVisible(firstActivationIsChange_);
  firstActivation_ = false;
  QApplication::restoreOverrideCursor();
}

void TDesignScreen::ShowSave() {
  if (!firstActivation_) SaveButton->show();
}

void TDesignScreen::SelectPointer() {
  if (!PaletteButtons.empty()) PaletteButtons.front()->setChecked(true);
  // Kinds without setPanelState only change the checked button.
  if (kind_.setPanelState && !kind_.palette.empty()) kind_.setPanelState(*panel_, kind_.palette.front().state);
}

void TDesignScreen::PaletteClick(int index) {
  // Out-of-range ids are ignored.
  if (index < 0 || index >= int(kind_.palette.size())) return;
  PaletteButtons[std::size_t(index)]->setChecked(true);
  // When ToolChosen declines, the pointer tool is checked again.
  if (!ToolChosen(index)) {
    SelectPointer();
    return;
  }
  if (kind_.setPanelState) kind_.setPanelState(*panel_, kind_.palette[std::size_t(index)].state);
}

double TDesignScreen::Zoom() const { return zoom_->Zoom(); }

void TDesignScreen::SetZoom(double factor) { zoom_->SetZoom(factor); }

void TDesignScreen::ScalePanel(double factor) {
  // The old value is restored so that a zoom during first activation still leaves the flag true.
  const bool before = firstActivation_;
  firstActivation_ = true;  // zooming is no change to save
  // The selection is cleared before the rescale.
  panel_->clearSelection();
  // The panel sizes itself and its elements from their sizes at 100 %.
  panel_->SetScale(float(factor));
  firstActivation_ = before;
}

void TDesignScreen::ZoomOut() { zoom_->ZoomOut(); }

void TDesignScreen::ZoomIn() { zoom_->ZoomIn(); }

// No origin offset is given here, so the left reads from the panel's own edge.
void TDesignScreen::UpdateCoordinates(QPoint p) { coordinates_.Show(*panel_, p); }

void TDesignScreen::moved(bool toFirst) {
  panel_->RefreshDataValues();
  // Going to the first record takes ResetAll; every other move takes AdvanceAll.
  if (toFirst) panel_->ResetAll();
  else panel_->AdvanceAll();
}

void TDesignScreen::FirstClick() {
  if (!addresses_ || !addresses_->active()) return;
  addresses_->first();
  moved(true);
}

void TDesignScreen::PriorClick() {
  if (!addresses_ || !addresses_->active()) return;
  // At the first record prior fails, and the data set is put on first again; NextClick does the
  // same with last at the end.
  if (!addresses_->prior()) addresses_->first();
  moved(false);
}

void TDesignScreen::NextClick() {
  if (!addresses_ || !addresses_->active()) return;
  if (!addresses_->next()) addresses_->last();
  moved(false);
}

void TDesignScreen::LastClick() {
  if (!addresses_ || !addresses_->active()) return;
  addresses_->last();
  moved(false);
}

void TDesignScreen::RefreshFontCaption() {
  const design::ElementFont& f = panel_->PanelFont();
  // Example: "Default Font: Arial, 10 pt , bold".
  QString caption = QStringLiteral("Default Font: ") + f.name + QStringLiteral(", ") + QString::number(f.size()) +
                    QStringLiteral(" pt ");
  if (f.bold) caption += QStringLiteral(", bold");
  if (f.italic) caption += QStringLiteral(", italic");
  FontButton->setText(caption);
}

void TDesignScreen::FontButtonClick() {
  const design::ElementFont& f = panel_->PanelFont();
  QFont start(f.name, f.size());
  start.setBold(f.bold);
  start.setItalic(f.italic);
  QFontDialog dialog(start, this);
  // A cancelled dialog only refreshes the caption.
  if (platform::runModal(dialog) != QDialog::Accepted) {
    RefreshFontCaption();
    return;
  }
  const QFont chosen = dialog.selectedFont();
  // pointSize is -1 for a font sized in pixels, which falls back to 10.
  design::ElementFont font = design::ElementFont::of(chosen.family(), chosen.pointSize() > 0 ? chosen.pointSize() : 10);
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  panel_->SetPanelFont(font);
  const std::string& s = kind_.fontSection;
  // Without a settings section the font holds for this window only.
  if (s.empty()) {
    RefreshFontCaption();
    return;
  }
  data::Settings settings;
  settings.writeString(s, "DefaultFontName", font.name.toStdString());
  settings.writeInteger(s, "DefaultFontSize", font.size());
  settings.writeBool(s, "DefaultFontBold", font.bold);
  settings.writeBool(s, "DefaultFontItalic", font.italic);
  RefreshFontCaption();
}

void TDesignScreen::SaveButtonClick() {
  // DropStrayElements runs before accept ends the dialog.
  panel_->DropStrayElements();
  accept();
}

void TDesignScreen::savePlacement() {
  // Without a screen the placement is not saved.
  if (!screen()) return;
  data::Settings settings;
  platform::saveWindowPlacement(*this, settings, kind_.className.toStdString());
}

void TDesignScreen::closeEvent(QCloseEvent* event) {
  savePlacement();
  QDialog::closeEvent(event);
}

// Save and Cancel end here without a close event.
void TDesignScreen::done(int result) {
  // The placement is saved only while the window is still showing.
  if (isVisible()) savePlacement();
  putBackRecord();
  QDialog::done(result);
}

// Page keys scroll the scroll box; the rest go to the panel, unless the
// description is being typed.
void TDesignScreen::keyPressEvent(QKeyEvent* event) {
  // While the description has the focus, keys go to the line edit as usual.
  if (DescriptionEdit->hasFocus()) {
    QDialog::keyPressEvent(event);
    return;
  }
  QScrollBar* v = ScrollBox->verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Home: v->setValue(v->minimum()); return;
    case Qt::Key_End: v->setValue(v->maximum()); return;
    // Escape goes to QDialog, which rejects the dialog like Cancel.
    case Qt::Key_Escape: QDialog::keyPressEvent(event); return;
    default:
      // The panel handles its own keys when it has the focus; this is the rest of the window's.
      if (panel_->hasFocus()) QDialog::keyPressEvent(event);
      else panel_->KeyDown(event->key(), event->modifiers());
  }
}

void TDesignScreen::keyReleaseEvent(QKeyEvent* event) {
  // Zoom key releases are taken by the zoom control unless the description is being typed.
  if (!DescriptionEdit->hasFocus() && zoom_->KeyReleased(*event)) return;
  QDialog::keyReleaseEvent(event);
}

bool TDesignScreen::eventFilter(QObject* watched, QEvent* event) {
  // A panel of 400 x 200 gives the holder at least 432 x 232.
  if (watched == panel_ && event->type() == QEvent::Resize)
    holder_->setMinimumSize(panel_->size() + QSize(2 * kPanelMargin, 2 * kPanelMargin));
  if (watched == panel_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Page keys pressed on the panel scroll the box instead and are consumed.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  if (watched == panel_ && event->type() == QEvent::KeyRelease &&
      zoom_->KeyReleased(*static_cast<QKeyEvent*>(event)))
    return true;
  // A click that selects, a drag the selection frame holds and an arrow key
  // move what the captions show; they are read once the panel has acted.
  const QEvent::Type type = event->type();
  if (watched == panel_ && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
    // A key press carries no position, so the pointer's current place on the panel is used.
    const QPoint at = type == QEvent::KeyPress ? panel_->mapFromGlobal(QCursor::pos())
                                               : static_cast<QMouseEvent*>(event)->position().toPoint();
    // Deferred to the next event loop turn, so the captions read the selection after the panel has
    // handled the event.
    QTimer::singleShot(0, this, [this, at] { UpdateCoordinates(at); });
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace design

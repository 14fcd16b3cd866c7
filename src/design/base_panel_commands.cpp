// The panel's commands: its menu, the clipboard file, alignment, bulk
// locking and selecting, placing new elements, zoom, and layout files.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <filesystem>

#include "base_panel.h"
#include "forms/form_support.h"
#include "label_object_filer.h"
#include "layout_stream.h"
#include "platform/home.h"
#include "platform/prompts.h"

namespace design {

// The menu has no parent; the unique pointer owns it. Entries without an action become separators,
// and each action's rule is recorded for menuOpening.
void TGBasePanel::buildMenu() {
  menu_ = std::make_unique<QMenu>();
  connect(menu_.get(), &QMenu::aboutToShow, this, [this] { menuOpening(); });
  using Rule = EnabledWhen;
  struct Entry {
    const char* caption;
    Rule rule;
    std::function<void()> action;
  };
  const std::vector<Entry> entries = {
      {"Bring To Front", Rule::Selection, [this] { handle_->BringSelectionToFront(); RaiseLabelChanged(); }},
      {"Send To Back", Rule::Selection,
       [this] { handle_->SendSelectionToBack(); handle_->ClearSelection(); RaiseLabelChanged(); }},
      {"-", Rule::Always, nullptr},
      {"Cut", Rule::Selection, [this] { SelectionClipboardOp(ClipboardOperation::Cut); }},
      {"Copy", Rule::Selection, [this] { SelectionClipboardOp(ClipboardOperation::Copy); }},
      {"Paste", Rule::ClipboardFile, [this] { SelectionClipboardOp(ClipboardOperation::Paste); }},
      {"-", Rule::Always, nullptr},
      {"Delete", Rule::Selection, [this] { SelectionClipboardOp(ClipboardOperation::Delete); }},
      {"-", Rule::Always, nullptr},
      {"Align Left", Rule::Selection, [this] { Align(0); }},
      {"Align Right", Rule::Selection, [this] { Align(1); }},
      {"Align Tops", Rule::Selection, [this] { Align(2); }},
      {"Align Bottoms", Rule::Selection, [this] { Align(3); }},
      {"-", Rule::Always, nullptr},
      {"Center Vertically", Rule::Selection,
       [this] { for (TGGraphicControl* e : handle_->Selection()) e->CenterVertically(); }},
      {"Center Horizontally", Rule::Selection,
       [this] { for (TGGraphicControl* e : handle_->Selection()) e->CenterHorizontally(); }},
      {"-", Rule::Always, nullptr},
      {"Lock All", Rule::AnyElement, [this] { for (TGGraphicControl* e : document_.Elements()) if (!e->Locked()) e->SetLocked(true); }},
      {"Unlock All", Rule::AnyElement, [this] { for (TGGraphicControl* e : document_.Elements()) if (e->Locked()) e->SetLocked(false); }},
      {"-", Rule::Always, nullptr},
      {"Mark All Selectable", Rule::Always, [this] { for (TGGraphicControl* e : document_.Elements()) e->SetUnselectable(false); }},
      {"Mark All Unselectable", Rule::Always, [this] { for (TGGraphicControl* e : document_.Elements()) e->SetUnselectable(true); }},
      {"Select All", Rule::Always, [this] { SelectAll(); }},
      {"-", Rule::Always, nullptr},
      {"Font", Rule::Selection, [this] { ChooseFontForSelection(); }},
  };
  // Each entry's caption becomes the action text; the separators' "-" captions are never shown.
  for (const Entry& e : entries) {
    if (!e.action) menu_->addSeparator();
    else menuRules_.push_back({menu_->addAction(QString::fromLatin1(e.caption), this, e.action), e.rule});
  }
}

void TGBasePanel::menuOpening() {
  // Enabling is worked out afresh each time the menu opens. Paste follows the clipboard file,
  // which any panel of the run may have written.
  const bool selection = handle_->SelectedCount() > 0;
  const bool clipboard = std::filesystem::exists(ClipboardPath());
  for (const auto& [action, rule] : menuRules_)
    action->setEnabled(rule == EnabledWhen::Always || (rule == EnabledWhen::Selection && selection) ||
                       (rule == EnabledWhen::AnyElement && !document_.Elements().empty()) ||
                       (rule == EnabledWhen::ClipboardFile && clipboard));
}

void TGBasePanel::RaiseLabelChanged() {
  // Suppressed while SetScale runs, so zooming never reports the label as changed.
  if (scaling_ || !LabelChangedEvent) return;
  LabelChangedEvent(this);
}

void TGBasePanel::ClipboardOp(TGGraphicControl* e, ClipboardOperation op) {
  // An element that is part of the selection makes the whole selection act.
  if (handle_->IndexOf(e) >= 0) {
    SelectionClipboardOp(op);
    return;
  }
  // Cut and Copy of an unselected element write it alone to the clipboard file; Paste does nothing
  // on this path.
  if (op == ClipboardOperation::Cut || op == ClipboardOperation::Copy)
    TGLabelObjectFiler::SaveElement(*e, ClipboardPath());
  if (op == ClipboardOperation::Cut || op == ClipboardOperation::Delete) {
    RaiseLabelChanged();
    FreeElement(e);
  }
}

void TGBasePanel::SelectionClipboardOp(ClipboardOperation op) {
  if (op == ClipboardOperation::Paste) {
    const int64_t now = platform::tickCount();
    // A held Ctrl+V pastes once a second at most.
    if (lastPaste_ == 0) lastPaste_ = now;
    else if (now < lastPaste_ + 1000) return;
    // The whole clipboard must fit, or nothing is pasted and the throttle mark stays unchanged.
    if (!RoomForElements(TGLabelObjectFiler::ElementCount(ClipboardPath()))) return;
    TGLabelObjectFiler::PasteLayout(Owner(), *this, ClipboardPath());
    HookAll();
    RefreshDataValues();  // pasted data fields show the current record at once
    RaiseLabelChanged();
    processPendingEvents();
    lastPaste_ = now;
    update();
    return;
  }
  // With nothing selected, Cut and Copy leave the clipboard file as it was.
  if ((op == ClipboardOperation::Cut || op == ClipboardOperation::Copy) && handle_->SelectedCount() > 0)
    TGLabelObjectFiler::SaveSelection(*this, ClipboardPath());
  if (op == ClipboardOperation::Cut || op == ClipboardOperation::Delete) {
    const std::vector<TGGraphicControl*> selected = handle_->Selection();
    // Freed from the last selected back, with a change raised for each element.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      FreeElement(*it);
      RaiseLabelChanged();
    }
  }
}

// Aligned at 100 %: elements lined up while zoomed stay lined up on paper.
void TGBasePanel::Align(int which) {
  const std::vector<TGGraphicControl*> selected = handle_->Selection();
  // Raised once, before any move, and only when there is a selection.
  if (!selected.empty()) RaiseLabelChanged();
  const QSize sheet = SheetSize();
  // Leftmost and topmost start from the sheet's width or height, rightmost and bottommost from 0.
  // Lefts 30 and 50 aligned left both become 30; right edges 80 and 120 aligned right both become
  // 120.
  int m = which == 0 ? sheet.width() : which == 2 ? sheet.height() : 0;
  for (const TGGraphicControl* e : selected) {
    const QRect r = e->StoredBounds();
    if (which == 0) m = std::min(m, r.left());
    if (which == 1) m = std::max(m, r.left() + r.width());
    if (which == 2) m = std::min(m, r.top());
    if (which == 3) m = std::max(m, r.top() + r.height());
  }
  for (TGGraphicControl* e : selected) {
    QRect r = e->StoredBounds();
    if (which == 0) r.moveLeft(m);
    if (which == 1) r.moveLeft(m - r.width());
    if (which == 2) r.moveTop(m);
    if (which == 3) r.moveTop(m - r.height());
    // Only elements that actually move get new bounds.
    if (r != e->StoredBounds()) e->SetStoredBounds(r);
  }
  update();
}

void TGBasePanel::SelectAll() {
  // With no elements the selection is left untouched.
  if (document_.Elements().empty()) return;
  handle_->ClearSelection();
  for (TGGraphicControl* e : document_.Elements()) handle_->Select(e);
  update();
}

void TGBasePanel::ChooseFontForSelection() {
  if (handle_->SelectedCount() == 0) return;
  // The dialog starts from the panel's font; the choice is merged into a copy, so the panel's own
  // font stays as it was. Cancelling applies nothing.
  if (auto chosen = chooseFont(font_.dialogFont())) {
    ElementFont f = font_;
    f.takeDialogFont(*chosen);
    for (TGGraphicControl* e : handle_->Selection()) e->ApplyFont(f);
  }
  update();
}

QString TGBasePanel::UniqueName(const QString& prefix) const { return document_.UniqueName(prefix); }

bool TGBasePanel::RoomForElements(std::size_t more) {
  const std::size_t have = document_.Elements().size();
  // Asking for no elements always succeeds; otherwise the new total may reach kMostElementsInAList
  // but not pass it.
  if (more == 0 || have + more <= kMostElementsInAList) return true;
  const std::string list = ElementListName(), most = std::to_string(kMostElementsInAList);
  // One element added gets the "already holds" message; several, as from the clipboard, get the
  // "do not fit" one.
  platform::prompts().beep();
  if (more == 1)
    platform::prompts().info("This " + list + " already holds " + std::to_string(have) + " elements, the most one " +
                             list + " can hold; nothing was added. Delete some before adding others.");
  else
    platform::prompts().info("The " + std::to_string(more) + " elements on the clipboard do not fit: this " + list +
                             " holds " + std::to_string(have) + " of the most " + most + " one " + list +
                             " can hold; nothing was pasted.");
  return false;
}

void TGBasePanel::PlaceNewElement(TGGraphicControl* e, QRect rect) {
  // The rectangle was drawn at the current zoom (the element takes it on adoption).
  document_.PlaceNew(e, rect);
  processPendingEvents();
}

void TGBasePanel::HookAll() {
  // Every element is shown at the current zoom, so loaded or pasted ones match those already
  // placed.
  for (TGGraphicControl* e : document_.Elements()) e->SetScale(scale_);
}

TGGraphicControl* TGBasePanel::readBackCopy(TGGraphicControl* e) {
  // Null when one more element would not fit.
  if (!RoomForElements(1)) return nullptr;
  return TGLabelObjectFiler::CloneElement(*e, Owner(), *this);
}

void TGBasePanel::PrintElements(print::Canvas& target, double originLeft, double originTop) {
  document_.PrintElements(target, originLeft, originTop);
}

void TGBasePanel::ClearDataValues() { document_.ClearDataValues(); }

void TGBasePanel::AdvanceAll() { document_.AdvanceAll(); }

void TGBasePanel::ResetAll() { document_.ResetAll(); }

// Elements write their rectangles at 100 %: saving while zoomed needs no
// trip to 100 % and back, and moves nothing.
void TGBasePanel::SaveToFile(const std::string& path) { document_.SaveToFile(path); }

void TGBasePanel::LoadFromFile(const std::string& path) {
  document_.LoadFromFile(path);
  // Loaded elements are then shown at the current zoom and filled from the current data.
  HookAll();
  RefreshDataValues();
  update();
}

void TGBasePanel::DeleteAll() {
  // Walks a copy backwards, since FreeElement removes each element from the document's list.
  handle_->ClearSelection();
  const std::vector<TGGraphicControl*> all = document_.Elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) FreeElement(*it);
}

QSize TGBasePanel::SheetSize() const {
  // At 100 % the panel's own size is the sheet.
  if (scale_ == 1.0f) return size();
  // Resized by its owner while zoomed: the size at 100 % follows.
  if (size() != shownSheet_) return QSize(StoredLength(width(), scale_), StoredLength(height(), scale_));
  // The panel still has the size zoom gave it: the stored size at 100 % is exact.
  return document_.SheetSize();
}

void TGBasePanel::SetSheetSize(QSize sheet) {
  // Kept as given: the size at 100 % worked back from a zoomed size can be a pixel off.
  resize(ShownLength(sheet.width(), scale_), ShownLength(sheet.height(), scale_));
  document_.SetSheetSize(sheet);
  // Recorded so SheetSize can tell whether the panel was resized since.
  shownSheet_ = size();
}

void TGBasePanel::SetScale(float x) {
  if (x == scale_) return;
  scaling_ = true;
  // The sheet, like its elements, is sized from its size at 100 % each time.
  const QSize sheet = SheetSize();
  document_.SetSheetSize(sheet);
  resize(ShownLength(sheet.width(), x), ShownLength(sheet.height(), x));
  shownSheet_ = size();
  // scaling_ stays set while each element takes the new zoom, so none of them raises a change.
  scale_ = x;
  for (TGGraphicControl* e : document_.Elements()) e->SetScale(x);
  processPendingEvents();
  scaling_ = false;
}

// Both measure at 100 %: positions and the sheet as they will print.
void TGBasePanel::ClampElements() {
  handle_->ClearSelection();
  const QSize sheet = SheetSize();
  const std::vector<TGGraphicControl*> all = document_.Elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    TGGraphicControl* e = *it;
    QRect r = e->StoredBounds();
    // On a 300 x 100 sheet a top of 95 becomes 90 and a left of 290 becomes 280; elements within
    // those limits stay, even partly off the sheet.
    if (r.top() > sheet.height() - 10) r.moveTop(sheet.height() - 10);
    if (r.left() > sheet.width() - 20) r.moveLeft(sheet.width() - 20);
    if (r != e->StoredBounds()) e->SetStoredBounds(r);
  }
}

void TGBasePanel::DropStrayElements() {
  handle_->ClearSelection();
  const QSize sheet = SheetSize();
  const std::vector<TGGraphicControl*> all = document_.Elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const QRect r = (*it)->StoredBounds();
    // Freed when the top lies past height - 10, the left past width - 10, or either side is under
    // one pixel; walked backwards over a copy as elements leave the list.
    if (r.top() > sheet.height() - 10 || r.left() > sheet.width() - 10 || r.width() < 1 || r.height() < 1)
      FreeElement(*it);
  }
}

}  // namespace design

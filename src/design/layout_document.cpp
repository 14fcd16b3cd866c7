/*
 * Keeps one layout's elements in z-order, bottom first, and takes them through loading, saving and
 * printing. Loading goes through TGLabelObjectFiler with the owner and the view, and then fills
 * the data elements from the record source. Saving and Bytes first clear those values, so no
 * record text is written, and fill them in again afterwards. While elements refresh,
 * RefreshDataValues points heldFields_ at the source's field list, so dataFields answers from that
 * single list. With no view set, the document is its own ElementPanel, and elements it adopts land
 * in elements_.
 */
#include "layout_document.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "label_object_filer.h"

namespace design {

// When no descriptions are given, each record key becomes a character field ('C') labelled by its
// name, in the map's key order: keys "b" and "a" give the fields a, then b.
void FixedRecord::set(std::map<std::string, std::string> record, std::vector<DataField> fields) {
  record_ = std::move(record);
  fields_ = std::move(fields);
  if (fields_.empty())
    for (const auto& [name, value] : record_) fields_.push_back({name, 'C', QString::fromStdString(name), 0, true});
}

// A field that is absent gives nothing, which is not the same as a field holding empty text.
std::optional<std::string> FixedRecord::fieldText(const std::string& name) const {
  auto it = record_.find(name);
  if (it == record_.end()) return std::nullopt;
  return it->second;
}

// With no owner given, a new QObject is made and held in ownOwner_. owner_ reads it, which works
// because ownOwner_ is declared first in the class and so is initialised first.
LayoutDocument::LayoutDocument(QSize sheet, QObject* owner)
    : ownOwner_(owner ? nullptr : new QObject), owner_(owner ? owner : ownOwner_.get()), sheet_(sheet) {}

LayoutDocument::~LayoutDocument() = default;

// Elements are read onto view(), so when a panel is shown they stand on it. Only the file's name
// is kept, not its folder. If LoadLayout throws, neither the name nor the refresh happens.
void LayoutDocument::LoadFromFile(const std::string& path) {
  TGLabelObjectFiler::LoadLayout(owner_, view(), path);
  layoutFile_ = QFileInfo(QFile::decodeName(path.c_str())).fileName();
  RefreshDataValues();
}

bool LayoutDocument::LoadForRun(const std::string& path, std::string& problem) {
  try {
    LoadFromFile(path);
    return true;
  } catch (const std::exception& e) {
    // Frees whatever was read before the error, so the run is not left with part of a layout.
    DeleteAll();
    problem = e.what();
    return false;
  }
}

void LayoutDocument::Read(LayoutReader& reader) {
  TGLabelObjectFiler::ReadElements(reader, owner_, view());
  RefreshDataValues();
}

// The rethrow passes the caller the saving error, but only after the elements show their record
// values again.
void LayoutDocument::SaveToFile(const std::string& path) {
  ClearDataValues();
  try {
    TGLabelObjectFiler::SaveLayout(*this, path);
  } catch (...) {
    RefreshDataValues();
    throw;
  }
  RefreshDataValues();
}

// Serialises the element list in z-order with record values cleared, then puts the values back.
std::string LayoutDocument::Bytes() {
  ClearDataValues();
  std::string bytes = TGLabelObjectFiler::ElementList(elements_);
  RefreshDataValues();
  return bytes;
}

// An element not in the list is ignored. Otherwise it moves to the end of the list, which is the
// top of the z-order.
void LayoutDocument::ToFront(TGGraphicControl* e) {
  auto it = std::find(elements_.begin(), elements_.end(), e);
  if (it == elements_.end()) return;
  elements_.erase(it);
  elements_.push_back(e);
}

void LayoutDocument::ToBack(TGGraphicControl* e) {
  auto it = std::find(elements_.begin(), elements_.end(), e);
  if (it == elements_.end()) return;
  elements_.erase(it);
  elements_.insert(elements_.begin(), e);
}

// Takes off every occurrence of the element without freeing it.
void LayoutDocument::Remove(TGGraphicControl* e) { std::erase(elements_, e); }

// Names are gathered from all the owner's children, not only from elements_. With Special1 and
// Special2 taken, Special3 is returned. When all numbers 1 to 1000 are taken, the result is an
// empty string.
QString LayoutDocument::UniqueName(const QString& prefix) const {
  QSet<QString> taken;
  for (const QObject* c : owner_->children()) taken.insert(c->objectName());
  for (int n = 1; n <= 1000; ++n) {
    const QString name = prefix + QString::number(n);
    if (!taken.contains(name)) return name;
  }
  return QString();
}

// An element already listed keeps its panel and is only renamed and resized; any other element is
// put on the view and adopted. The name is taken anew in both cases. Width and height are raised
// to at least 10 and 15, so a 0-by-0 rect becomes 10 by 15.
void LayoutDocument::PlaceNew(TGGraphicControl* e, QRect rect) {
  if (std::find(elements_.begin(), elements_.end(), e) == elements_.end()) {
    e->SetPanel(&view());
    view().adopt(e);
  }
  e->SetName(UniqueName(QStringLiteral("Special")));
  e->SetBounds(rect.left(), rect.top(), std::max(10, rect.width()), std::max(15, rect.height()));
  view().labelChanged();
}

void LayoutDocument::DeleteAll() {
  // elements_ is moved out and cleared first, so the list is empty while the elements are deleted,
  // top of the z-order first.
  const std::vector<TGGraphicControl*> all = std::move(elements_);
  elements_.clear();
  for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
}

void LayoutDocument::RefreshDataValues() {
  // Without an open source the elements keep the values they had.
  if (!source_ || !source_->isOpen()) return;
  // Each data element looks its field up among the fields: they are taken
  // once for the record, not once an element.
  struct Held {
    // Refers to heldFields_ and sets it to null on leaving the scope, even when an element's
    // RefreshData throws, so dataFields does not keep pointing at the list after the refresh.
    const std::vector<DataField>*& held;
    ~Held() { held = nullptr; }
  } hold{heldFields_};
  heldFields_ = &source_->fields();
  for (TGGraphicControl* e : elements_) e->RefreshData();
}

void LayoutDocument::ClearDataValues() {
  for (TGGraphicControl* e : elements_) e->ClearData();
}

void LayoutDocument::PrintElements(print::Canvas& target, double originLeft, double originTop) {
  for (TGGraphicControl* e : elements_) e->PrintOn(target, originLeft, originTop);
}

void LayoutDocument::AdvanceAll() {
  for (TGGraphicControl* e : elements_) e->Advance();
}

void LayoutDocument::ResetAll() {
  for (TGGraphicControl* e : elements_) e->ResetCount();
}

std::optional<std::string> LayoutDocument::fieldText(const std::string& name) const {
  if (!source_ || !source_->isOpen()) return std::nullopt;
  return source_->fieldText(name);
}

// During a refresh the held list is returned. Otherwise it returns the source's list, or the empty
// kNoDataFields when no source is open.
const std::vector<DataField>& LayoutDocument::dataFields() const {
  if (heldFields_) return *heldFields_;
  if (!source_ || !source_->isOpen()) return kNoDataFields;
  return source_->fields();
}

std::optional<long> LayoutDocument::recordNumber() const {
  if (!source_ || !source_->isOpen()) return std::nullopt;
  return source_->recordNumber();
}

}  // namespace design

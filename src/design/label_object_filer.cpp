#include "label_object_filer.h"

#include <QSet>

#include "element_registry.h"
#include "platform/ansi_text.h"
#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace design {

namespace {

// A name read from a file as a message shows it: in the file's code page,
// any character that does not print as "?", so that a damaged file never
// puts raw bytes into a message (or onto a terminal).
std::string shownText(const QString& text) {
  QString shown = text;
  for (QChar& c : shown)
    if (!c.isPrint()) c = u'?';
  return shown.toStdString();
}
std::string shownText(const std::string& bytes) { return shownText(platform::fromFileText(bytes)); }

void writeElement(LayoutWriter& w, const TGGraphicControl& e) {
  std::string name = platform::toFileText(e.Name());
  if (name.size() > 255) name.resize(255);
  w.beginElement(e.ClassName().toStdString(), name);
  e.WriteProperties(w);
  w.endElement();
}

// The file is replaced only once the new one is whole: a failed write keeps
// the layout that was there.
void writeFile(const std::string& path, const std::string& bytes) {
  try {
    xbase::replaceFile(path, bytes, ".new");
  } catch (const xbase::Error&) {
    throw LayoutError("Cannot create file " + path);
  }
}

// Nothing when the file does not exist.
bool readFile(const std::string& path, std::string& bytes) {
  try {
    return xbase::readWholeFile(path, kMaxLayoutFileBytes, bytes);
  } catch (const xbase::Error& e) {
    throw LayoutError("Cannot open file " + std::string(e.what()));
  }
}

// The first "Component" + n, n from 0 to 1000, that no component of the
// owner has (`taken` holds their names and takes the one given). Names are
// only ever added, so numbers below `from` stay taken: each call goes on
// from where the last stopped, and reading stays linear in the elements.
QString freeComponentName(QSet<QString>& taken, const QString& storedName, int& from) {
  for (int& n = from; n <= 1000; ++n) {
    const QString name = QStringLiteral("Component") + QString::number(n);
    if (!taken.contains(name)) {
      taken.insert(name);
      return name;
    }
  }
  return storedName;
}

}  // namespace

std::string TGLabelObjectFiler::ElementList(const std::vector<TGGraphicControl*>& elements) {
  LayoutWriter w;
  w.beginList();
  for (const TGGraphicControl* e : elements) writeElement(w, *e);
  w.endList();
  return w.bytes();
}

void TGLabelObjectFiler::SaveLayout(const ElementPanel& panel, const std::string& path) {
  writeFile(path, ElementList(panel.elements()));
}

void TGLabelObjectFiler::SaveSelection(const ElementPanel& panel, const std::string& path) {
  std::vector<TGGraphicControl*> selected = panel.selectedElements();
  if (!selected.empty()) writeFile(path, ElementList(selected));
}

void TGLabelObjectFiler::SaveElement(const TGGraphicControl& element, const std::string& path) {
  writeFile(path, ElementList({const_cast<TGGraphicControl*>(&element)}));
}

std::vector<TGGraphicControl*> TGLabelObjectFiler::ReadElements(LayoutReader& reader, QObject* owner,
                                                                ElementPanel& panel, QPoint offset) {
  std::vector<TGGraphicControl*> read;
  QSet<QString> taken;
  int nextName = 0;
  if (owner)
    for (const QObject* child : owner->children()) taken.insert(child->objectName());
  reader.readList([&](StoredElement&& stored) {
    const QString className = QString::fromStdString(stored.className);
    TGGraphicControl* e = CreateRegisteredElement(className, owner);
    if (!e) throw LayoutError("Class " + shownText(stored.className) + " not found");
    std::unique_ptr<TGGraphicControl> pending(e);
    const QString storedName = platform::fromFileText(stored.name);
    e->SetName(freeComponentName(taken, storedName, nextName));
    e->SetPanel(&panel);
    e->SetReading(true);
    for (const StoredProperty& p : stored.properties)
      if (!e->ReadProperty(p))
        throw LayoutError("Error reading " + shownText(e->Name()) + "." + shownText(p.name) +
                          ": Property does not exist");
    e->SetReading(false);
    pending.release();
    panel.adopt(e);
    if (!offset.isNull()) e->SetStoredBounds(e->StoredBounds().translated(offset));
    read.push_back(e);
  });
  return read;
}

void TGLabelObjectFiler::LoadLayout(QObject* owner, ElementPanel& panel, const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return;
  LayoutReader reader(std::move(bytes));
  ReadElements(reader, owner, panel);
}

void TGLabelObjectFiler::PasteLayout(QObject* owner, ElementPanel& panel, const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return;
  LayoutReader reader(std::move(bytes));
  ReadElements(reader, owner, panel, QPoint(15, 15));
}

std::size_t TGLabelObjectFiler::ElementCount(const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return 0;
  try {
    LayoutReader reader(std::move(bytes));
    return reader.readList().size();
  } catch (const LayoutError&) {
    return 0;
  }
}

TGGraphicControl* TGLabelObjectFiler::CloneElement(const TGGraphicControl& element, QObject* owner,
                                                   ElementPanel& panel) {
  LayoutReader reader(ElementList({const_cast<TGGraphicControl*>(&element)}));
  std::vector<TGGraphicControl*> read = ReadElements(reader, owner, panel);
  return read.empty() ? nullptr : read.front();
}

void TGLabelObjectFiler::SaveReportLayout(const ElementPanel& header, const ElementPanel& detail,
                                          const ElementPanel& footer, const SettingsWriter& settings,
                                          const std::string& path) {
  std::string bytes = ElementList(header.elements()) + ElementList(detail.elements()) + ElementList(footer.elements());
  LayoutWriter w;
  w.beginList();
  if (settings) settings(w);
  w.endList();
  writeFile(path, bytes + w.bytes());
}

void TGLabelObjectFiler::LoadReportLayout(QObject* owner, ElementPanel& header, ElementPanel& detail,
                                          ElementPanel& footer, const SettingsReader& settings,
                                          const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return;
  LayoutReader reader(std::move(bytes));
  for (ElementPanel* band : {&header, &detail, &footer}) ReadElements(reader, owner, *band);
  std::vector<Value> values = reader.readValueList();
  if (settings) settings(values);
}

}  // namespace design

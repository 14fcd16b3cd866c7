// Reads fuzzed layout streams as element lists and as value lists, and
// through the element classes into a panel, as the designers read layout
// files from disk; then paints and prints what was read. Half the mutations
// put extreme integers into the properties of the elements a stream holds,
// so that every stored number is tried at the ends of its range; one in
// eight repeats an element to a count around and far past the most a list
// holds.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>
#include <cstdlib>
#include <string>

#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/label_object_filer.h"
#include "design/layout_stream.h"
#include "print/print_job.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Writes `value` back as it was read, where the writer has a form for it.
void rewrite(design::LayoutWriter& w, const std::string& name, const design::Value& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) w.integer(name, *i);
  else if (const auto* d = std::get_if<double>(&value)) w.extended(name, *d);
  else if (const auto* t = std::get_if<std::string>(&value)) w.string(name, *t);
  else if (const auto* id = std::get_if<design::Identifier>(&value)) w.identifier(name, id->name);
  else if (const auto* b = std::get_if<bool>(&value)) w.boolean(name, *b);
  else if (const auto* bin = std::get_if<design::Binary>(&value)) w.binary(name, bin->bytes);
  else if (const auto* set = std::get_if<design::SetValue>(&value)) w.set(name, set->members);
  else w.integer(name, 0);
}

// The elements of the stream with some of their properties (any kind of
// value) replaced by an extreme integer; false when the stream holds no
// element to change.
bool extremeIntegers(const std::string& bytes, unsigned seed, std::string& out) {
  static const int64_t kExtremes[] = {INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 0, -1, 1,
                                      100000000, -100000000, 65535, 65536, 32767, 32768, -32768, 999, 1000, 255, 256};
  std::vector<design::StoredElement> elements;
  try {
    design::LayoutReader reader(bytes);
    reader.readList([&](design::StoredElement&& e) { elements.push_back(std::move(e)); });
  } catch (const design::LayoutError&) {
  }
  if (elements.empty()) return false;
  design::LayoutWriter w;
  w.beginList();
  for (const design::StoredElement& e : elements) {
    w.beginElement(e.className, e.name);
    for (const design::StoredProperty& p : e.properties) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 3 == 0) w.integer(p.name, kExtremes[(seed >> 8) % std::size(kExtremes)]);
      else rewrite(w, p.name, p.value);
    }
    w.endElement();
  }
  w.endList();
  out = w.bytes();
  return true;
}

// One element of the stream written over and over, as many times as fit in
// `maxSize`: a count of elements far beyond what a layout holds, around the
// bound and past it. False when the stream holds no element.
bool manyElements(const std::string& bytes, unsigned seed, std::size_t maxSize, std::string& out) {
  design::StoredElement one;
  try {
    design::LayoutReader reader(bytes);
    reader.readList([&](design::StoredElement&& e) {
      if (one.className.empty()) one = std::move(e);
    });
  } catch (const design::LayoutError&) {
  }
  if (one.className.empty()) return false;
  design::LayoutWriter single;
  single.beginElement(one.className, one.name);
  for (const design::StoredProperty& p : one.properties) rewrite(single, p.name, p.value);
  single.endElement();
  const std::string element = single.bytes();
  const std::size_t room = maxSize > 2 ? (maxSize - 2) / element.size() : 0;
  const std::size_t near = design::kMostElementsInAList - 1 + seed % 3;  // just below, at and just past the bound
  const std::size_t count = std::min(room, seed % 4 == 1 ? near : room);
  if (count == 0) return false;
  out = "\x01";
  for (std::size_t i = 0; i < count; ++i) out += element;
  out.push_back('\0');
  return true;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::string changed;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (seed % 8 == 3 && manyElements(bytes, seed / 8, maxSize, changed) && changed.size() <= maxSize) {
    std::copy(changed.begin(), changed.end(), data);
    return changed.size();
  }
  if (seed % 2 == 0 && extremeIntegers(bytes, seed, changed) && changed.size() <= maxSize) {
    std::copy(changed.begin(), changed.end(), data);
    return changed.size();
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_layout";
    static char* argv[] = {name, nullptr};
    design::RegisterElementClasses();
    return new QApplication(argc, argv);
  }();
  (void)app;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    design::LayoutReader reader(bytes);
    while (!reader.atEnd()) (void)reader.readList();
  } catch (const design::LayoutError&) {
  }
  try {
    design::LayoutReader reader(bytes);
    (void)reader.readValueList();
  } catch (const design::LayoutError&) {
  }
  QObject owner;
  design::ElementListPanel panel(QSize(816, 1056));
  panel.setRecord({{"LNAME", "Cole"}, {"ZIP", "12345-6789"}, {"STREET", "123 MAIN ST"}, {"MEMO", "a\r\nb"}});
  try {
    design::LayoutReader reader(bytes);
    design::TGLabelObjectFiler::ReadElements(reader, &owner, panel);
  } catch (const design::LayoutError&) {
  }
  QImage screen(200, 200, QImage::Format_RGB32);
  QPainter painter(&screen);
  print::PageStream stream;
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& canvas) {
    for (design::TGGraphicControl* e : panel.elements()) {
      e->RefreshData();
      e->Paint(painter);
      e->PrintOn(canvas, 0, 0);
    }
  };
  job.runToStream(stream);
  return 0;
}

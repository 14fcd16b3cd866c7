// A design panel for tests: it records what its elements ask of it and
// keeps their z-order and selection in plain lists.
#pragma once

#include <QObject>
#include <QSize>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "design/element_menus.h"
#include "design/graphic_control.h"

namespace designtest {

// A panel that records what its elements ask of it.
struct FakePanel : design::ElementPanel {
  using TGGraphicControl = design::TGGraphicControl;
  // printing() reports this flag, so a test sets it before PrintOn when the element should take
  // its print path; the printing test sets it true while the designer checks clear it.
  bool isPrinting = false;
  // Counted by labelChanged, postRefit and invalidate in turn; a test reads them after an action,
  // as the FIM menu test expects changes to be 1 after one menu entry is triggered.
  int changes = 0, refits = 0, invalidations = 0;
  QSize size{101, 81};
  // select appends without checking for a duplicate, so selecting an element twice makes
  // selectionCount 2; unselect then removes both copies.
  std::vector<TGGraphicControl*> selection;
  // Back to front: place, add and adopt append, and elements() hands out a copy of this list,
  // which the print tests walk to print in order.
  std::vector<TGGraphicControl*> zOrder;
  QObject owner;

  bool printing() const override { return isPrinting; }
  void labelChanged() override { ++changes; }
  QSize panelSize() const override { return size; }
  int selectionCount() const override { return int(selection.size()); }
  bool isSelected(const TGGraphicControl* e) const override {
    return std::find(selection.begin(), selection.end(), e) != selection.end();
  }
  void unselect(TGGraphicControl* e) override { std::erase(selection, e); }
  void select(TGGraphicControl* e) override { selection.push_back(e); }
  void clearSelection() override { selection.clear(); }
  QColor handleColor() const override { return Qt::red; }
  QColor handleSecondaryColor() const override { return Qt::blue; }
  void postRefit() override { ++refits; }
  // Erasing first keeps the element once; an element not yet in the list is simply added at the
  // end.
  void bringToFront(TGGraphicControl* e) override {
    std::erase(zOrder, e);
    zOrder.push_back(e);
  }
  // Inserted at index 0, the element is drawn first and so lies under all others.
  void sendToBack(TGGraphicControl* e) override {
    std::erase(zOrder, e);
    zOrder.insert(zOrder.begin(), e);
  }
  void cut(TGGraphicControl*) override {}
  void copy(TGGraphicControl*) override {}
  void remove(TGGraphicControl*) override {}
  // The copy is a plain TGGraphicControl with only the original's bounds, always named Component1,
  // and add has already appended it to zOrder.
  TGGraphicControl* readBackCopy(TGGraphicControl* e) override {
    auto* copy = add(e->Left(), e->Top(), e->Width(), e->Height());
    copy->SetName(QStringLiteral("Component1"));
    return copy;
  }
  void refreshData() override {}
  void hookMouse() override {}
  void processPendingEvents() override {}
  void invalidate() override { ++invalidations; }
  std::vector<TGGraphicControl*> elements() const override { return zOrder; }
  std::vector<TGGraphicControl*> selectedElements() const override { return selection; }
  // As a design panel takes an element: with its menu.
  void adopt(TGGraphicControl* e) override {
    design::BuildMenu(e);
    zOrder.push_back(e);
  }
  std::map<std::string, std::string> record;
  // A name missing from record gives nullopt, while a name holding an empty string gives an empty
  // value, so tests can tell an absent field from a blank one.
  std::optional<std::string> fieldText(const std::string& name) const override {
    auto it = record.find(name);
    if (it == record.end()) return std::nullopt;
    return it->second;
  }

  std::optional<long> recno;
  std::optional<long> recordNumber() const override { return recno; }

  std::vector<design::DataField> fields;
  bool showValues = true;
  const std::vector<design::DataField>& dataFields() const override { return fields; }
  bool displayDataValues() const override { return showValues; }

  // A new element of a kind on this panel, its menu built.
  template <class Element>
  Element* place() {
    // The element is a child of owner, so Qt deletes it with the panel; callers must not delete it
    // themselves.
    auto* e = new Element(&owner);
    e->SetPanel(this);
    design::BuildMenu(e);
    zOrder.push_back(e);
    return e;
  }

  // Bounds are set after the menu is built, and the element goes on top of the z-order.
  TGGraphicControl* add(int left, int top, int width, int height) {
    auto* e = new TGGraphicControl(&owner);
    e->SetPanel(this);
    design::BuildMenu(e);
    e->SetBounds(left, top, width, height);
    zOrder.push_back(e);
    return e;
  }
};

}  // namespace designtest

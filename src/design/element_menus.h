// The element menus of the designers: the entries every element has (bring
// to front, cut, copy, lock, centre ...), then those of its kind, which the
// element kinds' table names (element_kinds.h). A design panel builds an
// element's menu when it adopts the element; a layout read to print gets
// none. The menu lives with its element and goes with it.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace design {

class TGGraphicControl;

// What a kind's entry in the table adds to its elements' menus.
class ElementMenuBuilder {
 public:
  ElementMenuBuilder(QMenu& menu, TGGraphicControl& element, std::vector<std::function<void()>>& opening)
      : menu_(&menu), element_(element), opening_(opening) {}

  void separator();
  QAction* add(const QString& caption, std::function<void()> action);
  // A checkable entry whose check shows `checked` each time the menu opens.
  QAction* addCheck(const QString& caption, std::function<bool()> checked, std::function<void()> action);
  // A submenu; the entries added until `end()` go into it.
  void sub(const QString& caption);
  void end();

 private:
  QMenu* menu_;
  QMenu* top_ = nullptr;
  TGGraphicControl& element_;
  std::vector<std::function<void()>>& opening_;
};

using KindMenu = void (*)(TGGraphicControl& element, ElementMenuBuilder& menu);

// Builds the element's menu once; the menu.
QMenu* BuildMenu(TGGraphicControl* element);
// The element's menu, and its "Locked" entry; null until built.
QMenu* MenuOf(const TGGraphicControl* element);
QAction* LockedEntryOf(const TGGraphicControl* element);

// The kinds' entries, for the element kinds' table.
namespace menus {
void text(TGGraphicControl&, ElementMenuBuilder&);
void dataField(TGGraphicControl&, ElementMenuBuilder&);
void counter(TGGraphicControl&, ElementMenuBuilder&);
void symbol(TGGraphicControl&, ElementMenuBuilder&);
void dateTime(TGGraphicControl&, ElementMenuBuilder&);
void singleLine(TGGraphicControl&, ElementMenuBuilder&);  // a page number: the text entries alone
void multiLineText(TGGraphicControl&, ElementMenuBuilder&);
void memoField(TGGraphicControl&, ElementMenuBuilder&);
void addressBlock(TGGraphicControl&, ElementMenuBuilder&);
void returnAddress(TGGraphicControl&, ElementMenuBuilder&);
void picture(TGGraphicControl&, ElementMenuBuilder&);
void shape(TGGraphicControl&, ElementMenuBuilder&);
void line(TGGraphicControl&, ElementMenuBuilder&);
void fimMark(TGGraphicControl&, ElementMenuBuilder&);
void intelligentMail(TGGraphicControl&, ElementMenuBuilder&);
void symbolBarcode(TGGraphicControl&, ElementMenuBuilder&);
}  // namespace menus

}  // namespace design

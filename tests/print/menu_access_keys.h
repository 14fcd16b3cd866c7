// Access keys within one menu: every "&" letter of a menu or menu bar marks
// one entry, so Alt+letter (or the letter in an open menu) takes it at once
// instead of moving between entries that share it.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace menu_keys {

// The letter after a single "&" ("&&" is a shown ampersand), upper-cased; null without one.
inline QChar accessKey(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper();
  }
  return {};
}

// "menu: first / second" for every pair of entries of one menu that share a key.
inline std::vector<std::string> clashes(const QWidget& root) {
  std::vector<std::string> found;
  auto check = [&found](const QList<QAction*>& actions, const QString& where) {
    std::map<QChar, QString> seen;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      QChar key = accessKey(a->text());
      if (key.isNull()) continue;
      auto [at, fresh] = seen.emplace(key, a->text());
      if (!fresh) found.push_back((where + QStringLiteral(": ") + at->second + QStringLiteral(" / ") + a->text()).toStdString());
    }
  };
  for (const QMenuBar* bar : root.findChildren<QMenuBar*>()) check(bar->actions(), QStringLiteral("menu bar"));
  for (const QMenu* menu : root.findChildren<QMenu*>()) check(menu->actions(), menu->title());
  return found;
}

// How many menus the walk saw, so a test knows it looked at something.
inline int menuCount(const QWidget& root) { return static_cast<int>(root.findChildren<QMenu*>().size()); }

}  // namespace menu_keys

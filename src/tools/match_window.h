// What the two matching windows share: the "Field Match" grid with one row
// per address field and the source (column or field) that fills it, the
// pop-up menu that chooses a source for a row, "Clear Current", "Clear All",
// "Ok" and "Cancel". A source fills at most one row.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

namespace tools {

class MatchWindow : public QDialog {
  Q_OBJECT

 public:
  struct Row {
    std::string field;   // LNAME
    std::string label;   // "Last Name"
  };

  // `sources` are the names offered; `current[r]` the source in row r ("" none).
  MatchWindow(const std::vector<Row>& rows, const std::vector<std::string>& sources,
              const std::vector<std::string>& current, const QString& fileName, QWidget* parent);

  QLabel* MatchLabel;
  QTableWidget* MatchGrid;
  QPushButton *SelectFieldButton, *ClearCurrentButton, *ClearAllButton, *OkButton, *CancelButton;

  // The source in each row after "Ok" ("" for none).
  std::vector<std::string> rowSources() const;
  // What choosing an entry of the pop-up menu does: "" is "(none)".
  void chooseSource(int row, const std::string& source);
  // The sources the menu offers for a row (every source unless a kind of
  // window says otherwise).
  virtual std::vector<std::string> offeredFor(int row) const;

 public slots:
  void SelectFieldButtonClick();
  void ClearCurrentButtonClick();
  void ClearAllButtonClick();

 protected:
  // Where the kind of window puts its own part, above the grid.
  QVBoxLayout* top_;
  std::vector<Row> rows_;
  std::vector<std::string> sources_;
  // The menu's text for a source (the name, with more where the window knows it).
  virtual QString menuText(const std::string& source) const;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tools

// TSelectLabel, "Select Label Template": picks a stock from LBLTPL.DBF by
// maker, product type and European paper, with a search box that narrows
// the grid by product number or label size as the user types.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <vector>

#include "data/data_set.h"
#include "label_stock.h"
#include "template_filter.h"
#include "xbase/environment.h"

namespace labels {

class TSelectLabel : public QDialog {
  Q_OBJECT

 public:
  // Opens LBLTPL.DBF ("Unable to Open LBLTPL.DBF" when it cannot) and
  // starts on the entries and the template of `current`.
  explicit TSelectLabel(const LabelStock& current, QWidget* parent = nullptr);
  ~TSelectLabel() override;

  bool Opened() const { return templates_.active(); }
  // The query in force and the number of templates in the grid.
  const std::string& Filter() const { return filter_; }
  int MatchCount() const { return int(rows_.size()); }
  // The current template's description ("" when none).
  std::string CurrentDescription() const;
  // After OK: `stock` takes the current template's geometry, paper, printer,
  // description (as its template), maker, product, shape, gaps and art.
  void TakeTemplate(LabelStock& stock) const;
  const std::vector<ManufacturerEntry>& Manufacturers() const { return makers_; }

  QComboBox *ManufacturerCombo, *ProductTypeCombo;
  QLineEdit* SearchEdit;
  QTableWidget* TemplateGrid;
  QLineEdit *LabelHeightText, *LabelWidthText, *AcrossText, *DownText, *PaperWidthText, *PaperHeightText;
  QCheckBox* EuropeanCheck;
  QPushButton *OkButton, *CancelButton;

 public slots:
  // Rebuilds the query from the two lists and the check box, and the grid.
  void BuildFilter();
  // Narrows the grid to the search text without touching the query.
  void SearchChange();

 private:
  struct Row {
    uint32_t recno;
    std::string descript;
    double width, height;
  };
  void fillGrid();
  void showCurrent();
  bool eventFilter(QObject* watched, QEvent* event) override;

  xbase::Environment env_;
  data::DataSet templates_{env_};
  std::vector<ManufacturerEntry> makers_;
  std::string filter_;
  std::vector<Row> matching_;  // the query's rows, in DESCRIPT order
  std::vector<Row> rows_;      // those the search leaves, as the grid shows them
  bool building_ = false;
};

}  // namespace labels

// TSelectLabel, "Select Label Template": picks a stock from LBLTPL.DBF by
// maker, product type and European paper, with a search box that finds
// templates by product number or label size in the whole catalogue as the
// user types, each with the maker and product type it is listed under.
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
  // Lists the whole catalogue's templates that match the search text (the
  // query's again when it is empty), without touching the query.
  void SearchChange();
  // Where a template is listed: "Avery Laserjet, Diskette Labels".
  QString ListedUnder(uint32_t recno) const;

 private:
  struct Row {
    uint32_t recno;
    std::string descript;
    double width, height;
    std::string maker, printer, prodType;
  };
  void fillGrid();
  void showCurrent();
  bool eventFilter(QObject* watched, QEvent* event) override;

  xbase::Environment env_;
  data::DataSet templates_{env_};
  std::vector<ManufacturerEntry> makers_;
  std::string filter_;
  std::vector<Row> catalogue_;  // every template, in DESCRIPT order
  std::vector<Row> matching_;  // the query's rows, in DESCRIPT order
  std::vector<Row> rows_;      // those the search leaves, as the grid shows them
  bool building_ = false;
};

}  // namespace labels

// TReportProperties, the "Report Layout" dialog: the paper (Letter or A4,
// portrait or landscape) and margins on the "Page" tab, each band's borders,
// line width and shading on its own tab, and a picture of the page at 20
// pixels an inch with the four bands; clicking the picture shows the tab of
// what was clicked. The "Group" tab makes the report a grouped list: the
// field the detail is grouped by (or its leading characters) and the height
// of the group header. It works on a copy of the report settings.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <string>
#include <vector>

#include "design/forms/color_combo.h"
#include "report_record.h"

namespace reports {

class PagePicture;

// A field a report can be grouped by: its name in the address file and the
// name the user knows it by.
struct GroupChoice {
  std::string field;  // "STATE"
  QString label;      // "State/Province"
};

class TReportProperties : public QDialog {
  Q_OBJECT

 public:
  // `groupFields`: what the "Group by" list offers after "(none)".
  TReportProperties(const TReportRecord& settings, QWidget* parent = nullptr,
                    std::vector<GroupChoice> groupFields = {});

  // The edited settings and the layout name they give ("A4 Size, Landscape").
  const TReportRecord& Settings() const { return settings_; }
  QString LayoutName() const;
  // Runs the first activation now if it is still pending (tests call it).
  void FormActivate();

  QTabWidget* PageControl;
  QRadioButton *rbPortrait, *rbLandscape, *rbLetter, *rbA4;
  std::array<QDoubleSpinBox*, 4> MarginEdits;  // left, top, right, bottom
  struct BandTab {
    QCheckBox *Top, *Left, *Bottom, *Right;
    QSpinBox* LineWidth;
    design::ColorCombo* ShadeColor;
    QSpinBox* ShadePercent;
  };
  std::array<BandTab, 4> Bands;  // by Band
  QComboBox* GroupFieldCombo;     // "(none)" first
  QSpinBox* GroupLengthEdit;      // 0: the whole value
  QDoubleSpinBox* GroupHeightEdit;  // inches
  QPushButton *SaveButton, *CancelButton, *DefaultsButton, *HelpButton;
  PagePicture* Picture;

 public slots:
  void PageChanged();       // orientation, size or a margin
  void BandChanged(int band);
  void DefaultsButtonClick();
  void GroupChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showBand(int band);
  void showGroup();
  TReportRecord settings_;
  bool activated_ = false;
  bool loading_ = false;
};

}  // namespace reports

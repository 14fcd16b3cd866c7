// TReportProperties, the "Report Layout" dialog: the paper (Letter or A4,
// portrait or landscape) and margins on the "Page" tab, each band's borders,
// line width and shading on its own tab, and a picture of the page at 20
// pixels an inch with the four bands; clicking the picture shows the tab of
// what was clicked. It works on a copy of the report settings.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>

#include "design/forms/color_combo.h"
#include "report_record.h"

namespace reports {

class PagePicture;

class TReportProperties : public QDialog {
  Q_OBJECT

 public:
  TReportProperties(const TReportRecord& settings, QWidget* parent = nullptr);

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
  QPushButton *SaveButton, *CancelButton, *DefaultsButton, *HelpButton;
  PagePicture* Picture;

 public slots:
  void PageChanged();       // orientation, size or a margin
  void BandChanged(int band);
  void DefaultsButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showBand(int band);
  TReportRecord settings_;
  bool activated_ = false;
  bool loading_ = false;
};

}  // namespace reports

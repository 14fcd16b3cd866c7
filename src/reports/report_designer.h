// TReportDesigner, the "Report Designer" window: the header, detail and
// footer bands (report design panels) under an inch ruler, each with its
// caption bar, use check box and sizer bar, and the memo band between
// detail and footer (a read-only box showing the current record's memo in
// the memo font). The tools of the shared palette, each accepted only by
// the bands its rule names; the designers' shared zoom (all bands and the
// ruler together) and "Left:"/"Top:" coordinates; grid, snap and
// field-name toggles; the default font; "Change Layout" (the "Report Layout" dialog); record buttons; Save
// and Cancel. The report list loads and saves the report; the designer
// works on the bands and on its copy of the settings.
#pragma once

#include <QCheckBox>
#include <QStringList>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <array>
#include <vector>
#include <memory>
#include <vector>

#include "design/coordinates_display.h"
#include "design/elements/ruler.h"
#include "design/panel_kinds.h"
#include "design/zoom_control.h"
#include "report_properties.h"
#include "report_record.h"

namespace data {
class DataSet;
}
namespace design {
class DataSetRecords;
}

namespace reports {

class TReportDesigner : public QDialog {
  Q_OBJECT

 public:
  explicit TReportDesigner(data::DataSet* addresses, QWidget* parent = nullptr);
  ~TReportDesigner() override;

  TReportRecord& Settings() { return settings_; }
  void SetLayoutName(const QString& name);
  QString LayoutName() const { return layoutName_; }
  void SetDescription(const std::string& text);
  std::string Description() const;
  // The letters of the description the table cannot keep, as stored ("\u0141 as L").
  QStringList DescriptionChanges() const;
  design::TReportPanel* Band(reports::Band band) const;
  // Runs the first activation now if it is still pending (tests call it).
  void FormActivate();
  double Zoom() const { return zoom_->Zoom(); }
  void SetZoom(double factor) { zoom_->SetZoom(factor); }

  // The tools, in the palette's order (the report panel's states).
  enum Tool { Selection, Text, Line, ClipArt, DataField, DateTime, PageNumber, Symbol, Rectangle, Ellipse, RoundRect };
  void SetState(int tool);
  int State() const { return tool_; }
  // The fields "Change Layout" offers to group by: those of the address file
  // the run can list in their order.
  std::vector<GroupChoice> GroupFields() const;
  // The height of a band changed by its sizer: within the height limit, the
  // bands re-arranged; `done` ends the drag (elements brought inside).
  void SizeBand(reports::Band band, int height, bool done);
  // Grows a band whose elements reach below it to hold them, within the
  // height limit (an element placed or grown past the band's bottom).
  void FitBandToElements(reports::Band band);
  // Says in the status line when a data field of `band` lies over another
  // element's text (their text would print one over the other); clears it
  // when none does.
  void ShowOverlaps(design::TReportPanel* band);

  QLabel *LayoutCaption, *LeftCaption, *TopCaption, *ZoomCaption;
  QLineEdit* DescriptionEdit;
  QPushButton* FontButton;
  std::vector<QToolButton*> ToolButtons;  // in the palette's order
  QToolButton *ZoomOutButton, *ZoomInButton, *ShowGridButton, *SnapToGridButton, *FieldNamesButton;
  design::THRuler* Ruler;
  design::TReportPanel *HeaderPanel, *DetailPanel, *FooterPanel;
  QTextEdit* MemoBox;
  std::array<QCheckBox*, 4> UseChecks;   // by Band: "Header", "Detail", "Memo", "Footer"
  std::array<QWidget*, 4> CaptionBars;
  std::array<QFrame*, 4> SizerBars;      // the memo's is the plain bar under its box
  QToolButton* MemoPropertiesButton;
  QLabel* GroupCaption;  // on the detail bar: what a grouped list is grouped by
  QLabel* StatusLine;    // above the buttons: what the last placing or moving did that the user should know
  QAction *MemoFontAction, *MemoLeftAction, *MemoCenterAction, *MemoRightAction;
  QPushButton *SaveButton, *CancelButton, *ChangeLayoutButton, *FirstButton, *PriorButton, *NextButton, *LastButton,
      *HelpButton;

 public slots:
  void ArrangeBands();
  void SaveButtonClick();
  void ChangeLayoutClick();
  void FontButtonClick();
  void MemoFontClick();
  void SetMemoAlignment(int alignment);
  void UseClicked(int band);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void RefreshFontCaption();
  void ShowRecord();
  void ScaleBands(double factor);
  void ApplyLimit(reports::Band band);
  int& HeightOf(reports::Band band);

  data::DataSet* addresses_;
  std::unique_ptr<design::DataSetRecords> records_;
  TReportRecord settings_;
  QString layoutName_;
  QWidget* bandArea_;
  design::ZoomControl* zoom_;
  design::CoordinatesDisplay coordinates_;
  int tool_ = Selection;
  bool activated_ = false;
  bool sizing_ = false;
  bool fitting_ = false;
  int sizingBand_ = -1, startHeight_ = 0, startY_ = 0;
};

// "Grouped by ZIP, first 3 characters"; "" for an ordinary report.
QString groupCaption(const ReportGroup& group);

// "Default Font: Arial, 10 pt " and ", bold", ", italic" as they apply.
QString defaultFontCaption(const ReportFont& font);

}  // namespace reports

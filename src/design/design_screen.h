// TDesignScreen: the designer window shared by labels, envelopes and report
// bands. It hosts one data panel in a scroll box with a palette of tools,
// zoom, mouse coordinates, grid toggles, the field-names toggle, record
// buttons, the description, the default font, and Save / Cancel. What kind
// of panel it holds, which tools its palette offers and which side controls
// it adds are the kind's: a subclass gives them (TLabelDesignScreen). The
// zoom and the coordinates are pieces of their own (ZoomControl,
// CoordinatesDisplay), which the report designer's three bands share.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "design/coordinates_display.h"
#include "design/data_panel.h"
#include "design/palette_tools.h"
#include "design/zoom_control.h"

class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;

namespace data {
class DataSet;
}

namespace design {

class DataSetRecords;

struct DesignerKind {
  QString caption;           // "Label Design Screen"
  QString className;         // the window's class for placement: "TLabelDesignScreen"
  std::string fontSection;   // settings section of the default font: "Label"; "" keeps it out of the settings
  std::vector<PaletteTool> palette;  // the first is the selection tool
  std::function<void(design::TGDataPanel&, int)> setPanelState;
  // Makes the panel, owned by the designer window.
  std::function<design::TGDataPanel*(QObject* owner)> makePanel;
  // The zoom factor stays within these, in steps of 0.1.
  double zoomLowest = kZoomLowest, zoomHighest = kZoomHighest;
};

class TDesignScreen : public QDialog {
  Q_OBJECT

 public:
  explicit TDesignScreen(DesignerKind kind, QWidget* parent = nullptr);
  ~TDesignScreen() override;

  design::TGDataPanel* Panel() const { return panel_; }
  // The address file the record buttons walk and data elements show.
  void SetAddresses(data::DataSet* addresses);
  // What the layout tables keep of a description: the edit takes no more,
  // so that what is saved is what was typed.
  static constexpr int kDescriptionLength = 50;
  // The description as it will be stored.
  std::string Description() const;
  void SetDescription(const std::string& text);
  double Zoom() const;
  // Runs the first activation now if it is still pending (tests call it).
  void FormActivate();

  QLabel *LayoutCaption, *LeftCaption, *TopCaption, *ZoomCaption;
  QLineEdit* DescriptionEdit;
  QPushButton* FontButton;
  std::vector<QToolButton*> PaletteButtons;  // in the kind's order
  QToolButton *ZoomOutButton, *ZoomInButton, *ShowGridButton, *SnapToGridButton, *ShowArtButton, *FieldNamesButton;
  QScrollArea* ScrollBox;
  QPushButton *SaveButton, *CancelButton, *FirstButton, *PriorButton, *NextButton, *LastButton, *HelpButton,
      *MouseHelpButton;

 public slots:
  void PaletteClick(int index);
  void ZoomIn();
  void ZoomOut();
  void FirstClick();
  void PriorClick();
  void NextClick();
  void LastClick();
  void FontButtonClick();
  void SaveButtonClick();
  // Shows Save unless the window itself is changing the panel.
  void ShowSave();

 protected:
  // The kind's steps of the first activation, after the window is placed
  // and before Save is hidden.
  virtual void FirstActivation() {}
  // A palette tool was chosen; false keeps the selection tool instead.
  virtual bool ToolChosen(int index) { (void)index; return true; }
  // Where side controls go (the bottom bar, after the record buttons).
  QHBoxLayout* SideControls() const { return side_; }
  // Where the kind's own toggles go (the tool bar, after the common ones).
  QHBoxLayout* ToolBarControls() const { return toolSide_; }
  void SelectPointer();
  void UpdateCoordinates(QPoint p);
  void SetZoom(double factor);
  void RefreshFontCaption();
  // What a new zoom factor does to the panel.
  void ScalePanel(double factor);
  // What the first activation made for the user (a new layout's first
  // element) counts as a change: Save shows from the start.
  void CountFirstActivationAsChange() { firstActivationIsChange_ = true; }
  bool firstActivation_ = true;  // also keeps Save hidden while the window changes the panel

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The steps of building the window, top to bottom.
  void BuildTopLine(QVBoxLayout* layout);
  void BuildToolBar(QVBoxLayout* layout);
  void BuildPanelArea(QVBoxLayout* layout);
  void BuildBottomBar(QVBoxLayout* layout);
  void LoadDefaultFont();

  void moved(bool toFirst);
  void putBackRecord();
  void savePlacement();

  DesignerKind kind_;
  design::TGDataPanel* panel_;
  std::unique_ptr<DataSetRecords> records_;
  data::DataSet* addresses_ = nullptr;
  uint32_t startRecord_ = 0;  // the address file's record when the designer opened, put back when it closes
  QButtonGroup* palette_;
  QHBoxLayout* side_;
  QHBoxLayout* toolSide_;
  QWidget* holder_;  // the white sheet the panel stands on
  ZoomControl* zoom_;
  CoordinatesDisplay coordinates_;
  bool activated_ = false;
  bool firstActivationIsChange_ = false;
};

}  // namespace design

// "Load Image File": folders, the picture files of the chosen folder (BMP,
// PNG, JPEG, SVG, WMF) listed as soon as it opens, a path field to type or
// paste a file's name into, a preview, and the Stretch / AutoSize options.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>

#include "design/forms/form_support.h"

namespace design {

class TGImageBrowser : public QDialog {
  Q_OBJECT

 public:
  TGImageBrowser(bool stretch, bool autoSize, QWidget* parent = nullptr);

  // The picture files the browser offers, as name patterns.
  static QStringList PictureFilePatterns();

  QTreeView* DirectoryList;
  QListWidget* FileList;
  QLineEdit* PathEdit;
  QWidget* PreviewPanel;
  QLabel* Preview;
  QCheckBox *StretchBox, *AutoSizeBox;
  FormButtons Buttons;

  // Shows `folder`'s picture files at once.
  void ShowFolder(const QString& folder);
  // Selects a file and previews it; "Error loading file!" when it is not a picture.
  void SelectFile(const QString& path);
  QString SelectedFile() const { return selected_; }
  // What the path field holds, taken: a folder opens, a file is selected.
  void PathEntered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyOptions();

  QFileSystemModel* folders_;
  QString folder_, selected_;
  QImage image_;
};

}  // namespace design

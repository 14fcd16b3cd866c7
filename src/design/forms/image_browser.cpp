/*
 * Lets the user pick a picture file from a folder tree, a file list or a typed path, and previews
 * it with the Stretch and AutoSize options. ShowFolder refills the file list and the path field.
 * SelectFile loads the picture into image_, and applyOptions draws image_ into the preview. The
 * folder_ and selected_ fields hold what is shown and chosen. SelectedFile holds the last selected
 * path even when its loading failed, so callers should read it only after Ok.
 */
#include "image_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "design/layout_picture.h"
#include "platform/prompts.h"

namespace design {

// Each extension is listed in lower and upper case, for example "*.png" and "*.PNG", which gives
// twelve patterns.
QStringList TGImageBrowser::PictureFilePatterns() {
  QStringList patterns;
  for (const char* ext : {"bmp", "png", "jpg", "jpeg", "svg", "wmf"}) {
    const QString e = QString::fromLatin1(ext);
    patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
  }
  return patterns;
}

TGImageBrowser::TGImageBrowser(bool stretch, bool autoSize, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGImageBrowser"));
  setWindowTitle(QStringLiteral("Load Image File (BMP/PNG/JPEG/SVG/WMF)"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  folders_ = new QFileSystemModel(this);
  // The tree shows folders and drives only; files appear in FileList.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QDir::rootPath());
  DirectoryList = new QTreeView(this);
  DirectoryList->setModel(folders_);
  // Only the name column stays visible.
  for (int c = 1; c < folders_->columnCount(); ++c) DirectoryList->hideColumn(c);
  DirectoryList->setHeaderHidden(true);
  FileList = new QListWidget(this);
  FileList->setObjectName(QStringLiteral("FileList"));
  PathEdit = new QLineEdit(this);
  PathEdit->setObjectName(QStringLiteral("PathEdit"));
  PathEdit->setPlaceholderText(QStringLiteral("A picture file or a folder: type or paste, then Enter"));
  PreviewPanel = new QWidget(this);
  PreviewPanel->setFixedSize(200, 200);
  PreviewPanel->setStyleSheet(QStringLiteral("background: white"));
  Preview = new QLabel(PreviewPanel);
  // The preview label is 10 pixels smaller than its panel each way, the same size applyOptions
  // gives it when AutoSize is off.
  Preview->setGeometry(0, 0, 190, 190);
  auto* options = new QGroupBox(QStringLiteral(" Options "), this);
  StretchBox = new QCheckBox(QStringLiteral("Stretch"), options);
  StretchBox->setToolTip(QStringLiteral("Stretch image to max display size"));
  AutoSizeBox = new QCheckBox(QStringLiteral("AutoSize"), options);
  AutoSizeBox->setToolTip(QStringLiteral("AutoSize TImage"));
  StretchBox->setChecked(stretch);
  // Stretch and AutoSize exclude each other, so when both come in true, Stretch wins.
  AutoSizeBox->setChecked(autoSize && !stretch);
  auto* optionRow = new QVBoxLayout(options);
  optionRow->addWidget(StretchBox);
  optionRow->addWidget(AutoSizeBox);
  auto* right = new QVBoxLayout;
  right->addWidget(PreviewPanel);
  right->addWidget(options);
  auto* lists = new QHBoxLayout;
  lists->addWidget(DirectoryList, 1);
  lists->addWidget(FileList, 1);
  lists->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  auto* pathRow = new QHBoxLayout;
  auto* pathCaption = new QLabel(QStringLiteral("&File:"), this);
  pathCaption->setBuddy(PathEdit);
  pathRow->addWidget(pathCaption);
  pathRow->addWidget(PathEdit, 1);
  layout->addLayout(pathRow);
  layout->addLayout(lists);
  Buttons = addFormButtons(*this, *layout, 40003);
  connect(DirectoryList, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { ShowFolder(folders_->filePath(index)); });
  // Clearing the list reports an empty text, which must not load anything.
  connect(FileList, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    if (!name.isEmpty()) SelectFile(QDir(folder_).filePath(name));
  });
  connect(FileList, &QListWidget::itemDoubleClicked, this, [this] {
    // Double-click closes only when the picture actually loaded.
    if (!image_.isNull()) accept();
  });
  PathEdit->installEventFilter(this);
  connect(StretchBox, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking the other box fires its own toggled handler, so the preview is redrawn twice; the
    // result is the same.
    if (on) AutoSizeBox->setChecked(false);
    applyOptions();
  });
  connect(AutoSizeBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on) StretchBox->setChecked(false);
    applyOptions();
  });
  // The browser opens in the process's current folder, which ShowFolder moves, so the next browser
  // starts where this one left off.
  ShowFolder(QDir::currentPath());
  resize(720, 380);
}

void TGImageBrowser::ShowFolder(const QString& folder) {
  // The path is stored absolute so that SelectFile can compare it with a file's absolutePath().
  folder_ = QDir(folder).absolutePath();
  // Read now, not in the background: the list is there when the folder opens.
  const QStringList names =
      QDir(folder_).entryList(PictureFilePatterns(), QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  {
    // The signals are blocked because refilling would otherwise emit currentTextChanged and load a
    // file for each change.
    const QSignalBlocker block(FileList);
    FileList->clear();
    FileList->addItems(names);
  }
  DirectoryList->setCurrentIndex(folders_->index(folder_));
  DirectoryList->scrollTo(DirectoryList->currentIndex());
  // The trailing separator lets the user type a file name straight after the folder.
  PathEdit->setText(QDir::toNativeSeparators(folder_) + QDir::separator());
  QDir::setCurrent(folder_);
}

void TGImageBrowser::SelectFile(const QString& path) {
  const QFileInfo info(path);
  // A file in another folder first opens that folder, which also resets the path field that is set
  // again below.
  if (info.absolutePath() != folder_) ShowFolder(info.absolutePath());
  selected_ = info.absoluteFilePath();
  {
    // The signals are blocked because moving the current item would otherwise call SelectFile
    // again through currentTextChanged.
    const QSignalBlocker block(FileList);
    const auto found = FileList->findItems(info.fileName(), Qt::MatchExactly);
    // A file that no pattern lists, such as one typed by hand, leaves the list with nothing
    // selected.
    FileList->setCurrentItem(found.isEmpty() ? nullptr : found.first());
  }
  PathEdit->setText(QDir::toNativeSeparators(selected_));
  std::string why;
  auto picture = LayoutPicture::fromFile(path, &why);
  if (!picture) {
    platform::prompts().error(why.empty() ? "Error loading file!" : why);
    // A null image clears the preview and stops a double-click from accepting.
    image_ = QImage();
  } else {
    image_ = picture->image;
  }
  applyOptions();
}

// Enter in the path field takes the path; it does not close the dialog.
bool TGImageBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PathEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      PathEntered();
      // Consuming the key keeps QDialog from pressing its default button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TGImageBrowser::PathEntered() {
  const QString text = QDir::fromNativeSeparators(PathEdit->text().trimmed());
  if (text.isEmpty()) return;
  // A relative entry resolves against the shown folder, for example "logo.png" in /home/a/pics
  // becomes /home/a/pics/logo.png; an absolute entry stays as it is.
  const QFileInfo info(QDir(folder_).absoluteFilePath(text));
  if (info.isDir()) ShowFolder(info.absoluteFilePath());
  else if (info.isFile()) SelectFile(info.absoluteFilePath());
  else platform::prompts().error("Error loading file!");
}

void TGImageBrowser::applyOptions() {
  if (image_.isNull()) {
    Preview->clear();
    return;
  }
  if (AutoSizeBox->isChecked()) {
    // With AutoSize the label takes the picture's own size, which the 200 by 200 panel clips when
    // it is larger.
    Preview->setGeometry(0, 0, image_.width(), image_.height());
  } else {
    Preview->setGeometry(0, 0, PreviewPanel->width() - 10, PreviewPanel->height() - 10);
  }
  // With Stretch the pixmap is scaled to fill the label; otherwise it is drawn at its natural size
  // inside the label.
  Preview->setScaledContents(StretchBox->isChecked());
  Preview->setPixmap(QPixmap::fromImage(image_));
}

}  // namespace design

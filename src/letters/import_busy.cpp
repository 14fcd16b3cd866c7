#include "import_busy.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <csignal>
#include <memory>

namespace letters {

namespace {

// Made when the first question comes, that is only when LibreOffice is at work.
class Busy {
 public:
  Busy(QWidget* parent, const QString& path) : parent_(parent), path_(path) {}
  KeepGoing keepGoing() {
    return [this] {
      if (!window_) {
        window_ = std::make_unique<QProgressDialog>(
            QStringLiteral("Converting %1 with LibreOffice...").arg(QFileInfo(path_).fileName()),
            QStringLiteral("Cancel"), 0, 0, parent_);
        window_->setObjectName(QStringLiteral("ConversionBusy"));
        window_->setWindowTitle(QStringLiteral("Converting a Letter"));
        window_->setWindowModality(Qt::WindowModal);
        window_->setMinimumDuration(0);
        window_->setAutoClose(false);
        window_->setAutoReset(false);
        // Esc and the close box cancel as the button does.
        QObject::connect(window_.get(), &QDialog::rejected, window_.get(), &QProgressDialog::cancel);
        window_->show();
      }
      QCoreApplication::processEvents();
      return !window_->wasCanceled();
    };
  }

 private:
  QWidget* parent_;
  QString path_;
  std::unique_ptr<QProgressDialog> window_;
};

// A window does not outlive the interrupt that stopped its conversion
// (a SIGTERM as the session ends, a Ctrl+C in the terminal it was started
// from): LibreOffice is stopped, then the window ends as the signal says.
ImportedLetter endedIfInterrupted(ImportedLetter imported) {
  if (imported.interrupted) ::raise(imported.interrupted);
  return imported;
}

}  // namespace

ImportedLetter readLetterFileShowingProgress(QWidget* parent, const QString& path) {
  Busy busy(parent, path);
  return endedIfInterrupted(readLetterFile(path, busy.keepGoing()));
}

ImportedLetter importLetterFileShowingProgress(QWidget* parent, const QString& path, QTextDocument& doc) {
  Busy busy(parent, path);
  return endedIfInterrupted(importLetterFile(path, doc, busy.keepGoing()));
}

}  // namespace letters

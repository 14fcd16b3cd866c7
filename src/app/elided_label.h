// A one-line label for the status line whose text may be longer than the
// room it has: it shows as much as fits, ending in "…", and its tip holds
// the whole text.
#pragma once

#include <QLabel>
#include <QString>

namespace app {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The whole text; text() holds what fits the label, cut with an ellipsis.
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString full_;
};

}  // namespace app

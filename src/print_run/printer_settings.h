// The settings of the printer a run goes to, as a printing window keeps
// them: which printer (the program's current printer), its paper, paper
// source and orientation, the page they make, and the margins the printer
// cannot print on. Names are selection requests: one the printer does not
// list keeps the choice in force.
#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace print_run {

class PrinterSettings {
 public:
  // The current printer with its own defaults: its default paper, its first
  // paper source, portrait.
  PrinterSettings();

  const QString& printer() const { return printer_; }
  const QPageSize& paperSize() const { return paper_; }
  QString paper() const { return paper_.name(); }
  const QString& source() const { return source_; }
  bool landscape() const { return landscape_; }
  // What the printer lists.
  QStringList papers() const;
  QStringList sources() const;

  // Makes the printer the listed name names (without regard to case) the
  // current printer, with that printer's defaults; false when there is none.
  bool selectPrinter(const QString& listed);
  // The paper or source of that name (without regard to case).
  bool selectPaper(const QString& name);
  bool selectSource(const QString& name);
  // The paper of a Windows paper code (1 Letter, 20 #10 envelope, ...).
  bool selectPaperCode(int code);
  void setLandscape(bool on) { landscape_ = on; }

  // The page in inches as it is printed: the paper, turned when landscape.
  QSizeF page() const;
  // Inches from each edge of that page that the printer cannot print on
  // (none on "PDF file").
  QMarginsF unprintable() const;

 private:
  void takeDefaults();

  QString printer_;
  QPageSize paper_;
  QString source_;
  bool landscape_ = false;
};

}  // namespace print_run

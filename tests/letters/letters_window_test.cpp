// The letters window and its windows driven as a user would: New, Modify,
// Delete and Clone with their questions, the designer's "Insert field",
// page break (shown on the screen, stored as \page), default font (kept
// whatever key comes first, taken again by an emptied letter, stored by the
// family chosen in its dialog) and Ctrl+B/I/U, printing for all records, a filter and the
// current record (with "Start from current record"), a PDF file asked for
// once, the print window's status line and its cancel question, and the
// preview's zoom ("Page" fitting the whole paper), pages, record buttons and
// white paper: the run frame's status window and preview, with the letters'
// captions and zoom steps.
#include <algorithm>
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QDir>

#include "../print/menu_access_keys.h"
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontComboBox>
#include <QFontInfo>

#include "../labels/label_home.h"
#include "../print/scroll_thumbs_check.h"
#include "data/system_files.h"
#include "letters/letter_design.h"
#include "letters/letter_dialogs.h"
#include "letters/letter_rows.h"
#include "letters/letter_run.h"
#include "letters/letter_status.h"
#include "letters/qv_letters.h"
#include "platform/modal.h"
#include "print/preview_form.h"
#include "print/printers.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/running_text.h"

using namespace letters;

namespace {

class LettersWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    print::setCurrentPrinter(print::kPdfPrinter);
    std::vector<labeltest::Address> recs;
    for (int i = 1; i <= 5; ++i) recs.push_back(labeltest::numbered(i));
    recs[2].deleted = true;  // record 3
    file = home.addressFile(recs);
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
    addresses.cursor().setQuery("NOT ISDEL");
    addresses.first();
    platform::setModalHandler("QPrintDialog", [](QDialog&) { return int(QDialog::Accepted); });
  }
  void TearDown() override {
    platform::clearModalHandlers();
    print::setPdfOutputFile(QString());
  }
  // The designer answered by `fill`, then closed with Ok.
  void design(const std::function<void(TLetterDesign&)>& fill, bool ok = true) {
    platform::setModalHandler("letters::TLetterDesign", [fill, ok](QDialog& d) {
      auto& designer = static_cast<TLetterDesign&>(d);
      designer.show();
      fill(designer);
      if (ok) designer.OkButtonClick();
      else designer.CancelButtonClick();
      return d.result();
    });
  }
  // The status window runs as shown, `during` called whenever it lets its
  // messages run; returns when the run has ended.
  static void runStatus(QDialog& d, const std::function<void(TLetterPrint&)>& during = {}) {
    auto& status = static_cast<TLetterPrint&>(d);
    QTimer watch;
    if (during) {
      QObject::connect(&watch, &QTimer::timeout, [&] { during(status); });
      watch.start(0);
    }
    status.show();
    while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The print window runs as shown; returns its last status line.
  QString printed(TqVLetters& w) {
    QString status;
    platform::setModalHandler("letters::TLetterPrint", [&status](QDialog& d) {
      runStatus(d);
      status = static_cast<TLetterPrint&>(d).StatusLabel->text();
      return int(QDialog::Accepted);
    });
    w.PrintNowClick();
    return status;
  }
  // The preview of `letter` for the address file's record, `look` run on it
  // once it shows; false when it did not open.
  bool previewed(const QTextDocument& letter, const std::function<void(print::TPreviewForm&)>& look) {
    platform::setModalHandler("letters::TLetterPrint", [](QDialog& d) {
      runStatus(d);
      return int(QDialog::Rejected);
    });
    bool shown = false;
    platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
      auto& preview = static_cast<print::TPreviewForm&>(d);
      preview.show();
      QApplication::processEvents();
      shown = true;
      look(preview);
      return int(QDialog::Accepted);
    });
    LetterJobRequest request;
    request.addresses = &addresses;
    request.letter = &letter;
    request.printing = false;
    runLetterJob(request);
    return shown;
  }
  // The words of the preview's page `page` (from 1), read from a PDF of its pages.
  QStringList previewWords(const print::TPreviewForm& p, int page) {
    const QString pdf = QString::fromStdString(home.dir.file("preview-words.pdf"));
    if (!p.stream() || !p.stream()->writePdf(pdf)) return {};
    QStringList words;
    for (const auto& w : labeltest::pageWords(pdf, page)) words << w.text;
    return words;
  }
  labeltest::LabelHome home;
  std::string file;
  xbase::Environment env;
  data::DataSet addresses{env};
};

const char* kTwoPages = "{\\rtf1\\ansi Dear [First] [Last],\\page Page two of [Last]\\par}";

void storeLetter(const std::string& description, const QByteArray& rtf) {
  xbase::Environment env;
  data::DataSet t(env);
  ASSERT_TRUE(data::openLetterTable(t));
  QTextDocument doc;
  platform::rtf::readRtf(rtf, doc);
  t.insert();
  t.setText("DESCRIPT", description);
  ASSERT_TRUE(SaveRichText(t, doc).isEmpty());
  ASSERT_TRUE(t.post());
}

}  // namespace

// A description typed with letters LETTER.DBF cannot keep is stored in their
// closest form, and said: never the SUB byte.
TEST_F(LettersWindow, TypedDescriptionsTakeTheClosestFormOfWhatTheTableCannotKeep) {
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  struct Case {
    const char* what;
    QString typed;
    std::string stored;
    const char* said;  // "" for nothing said
  };
  const Case cases[] = {
      {"Polish", QStringLiteral("\u0141ucja \u015Bwi\u0119ta"), "Lucja swieta", "\u0141 as L, \u015B as s, \u0119 as e"},
      {"Czech with a letter the table keeps", QStringLiteral("Dvo\u0159\u00E1k"), "Dvor\xE1k", "\u0159 as r"},
      {"none to change", QStringLiteral("Caf\u00E9"), "Caf\xE9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.prompts.clear();
    design([&c](TLetterDesign& d) { d.Description->setText(c.typed); });
    w.NewLetterClick();
    data::DataSet& t = w.LetterTable();
    // The row just added: the highest record number, whatever the table's order.
    uint32_t newest = 0;
    for (t.first(); !t.eof();) {
      newest = std::max(newest, t.recno());
      if (!t.next()) break;
    }
    ASSERT_TRUE(t.go(newest));
    std::string stored = t.text("DESCRIPT");
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(stored.find('\x1A'), std::string::npos);
    const auto& shown = home.prompts.shown();
    if (*c.said) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].kind, "info");
      EXPECT_NE(QString::fromStdString(shown[0].text).indexOf(QString::fromUtf8(c.said)), -1) << shown[0].text;
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(LettersWindow, NewModifyDeleteClone) {
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  EXPECT_FALSE(w.ModifyButton->isEnabled());
  EXPECT_FALSE(w.PrintButton->isEnabled());

  // New with Ok and nothing typed: "{untitled}", empty.
  design([](TLetterDesign& d) {
    EXPECT_EQ(d.Description->text(), "{untitled}");
    EXPECT_EQ(d.FieldList->currentText(), "Full Name");
  });
  w.NewLetterClick();
  EXPECT_EQ(w.Letters(), QStringList{"{untitled}"});
  EXPECT_TRUE(w.ModifyButton->isEnabled());

  // Modify: a description, a token from "Insert field", text.
  design([](TLetterDesign& d) {
    d.Description->setText("Welcome letter");
    d.Editor->insertPlainText("Dear ");
    d.FieldList->setCurrentIndex(21);  // Today's Date
    d.FieldClick(21);
    d.Editor->insertPlainText(" ");
    d.FieldClick(2);  // First
  });
  w.ModifyLetterClick();
  EXPECT_EQ(w.Letters(), QStringList{"Welcome letter"});
  QTextDocument stored;
  LoadRichText(w.LetterTable(), stored);
  EXPECT_EQ(stored.toPlainText(), "Dear [Today's Date] [First]");

  // Cancel writes nothing.
  design([](TLetterDesign& d) { d.Description->setText("Changed"); }, false);
  w.ModifyLetterClick();
  EXPECT_EQ(w.Letters(), QStringList{"Welcome letter"});

  // Clone asks, and makes "Clone of ..."; No does nothing.
  home.prompts.answer(false);
  w.CloneButtonClick();
  EXPECT_EQ(w.Letters().size(), 1);
  home.prompts.answer(true);
  w.CloneButtonClick();
  EXPECT_EQ(w.Letters(), QStringList({"Clone of Welcome letter", "Welcome letter"}));
  // Delete asks with the description in quotes.
  w.SetCurrentLetter(1);
  home.prompts.answer(true);
  w.DeleteletterClick();
  EXPECT_EQ(w.Letters(), QStringList{"Clone of Welcome letter"});
  const auto& shown = home.prompts.shown();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, "CLONE");
  EXPECT_EQ(shown[0].text, "Clone \"Welcome letter\"?");
  EXPECT_EQ(shown.back().caption, "DELETE");
  EXPECT_EQ(shown.back().text, "Delete \"Welcome letter\"?");
}

// A description names one letter (`letters --letter` finds it by it, in any
// case): New, Modify and Clone never give a letter one another letter has;
// they number it as Import... does, and say so. A letter keeps its own.
TEST_F(LettersWindow, NoTwoLettersShareADescription) {
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  const auto typed = [this](const char* d) { design([d](TLetterDesign& l) { l.Description->setText(d); }); };
  typed("Welcome");
  w.NewLetterClick();
  home.prompts.clear();
  typed("WELCOME");
  w.NewLetterClick();
  EXPECT_EQ(w.Letters(), QStringList({"Welcome", "WELCOME (2)"}));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"A letter \"WELCOME\" already exists: the letter was saved as \"WELCOME (2)\"."});

  // Renamed to the other's description: numbered; kept as it is: not.
  w.SetCurrentLetter(w.Letters().indexOf("WELCOME (2)"));
  home.prompts.clear();
  typed("welcome");
  w.ModifyLetterClick();
  EXPECT_EQ(w.Letters(), QStringList({"Welcome", "welcome (2)"}));
  home.prompts.clear();
  w.SetCurrentLetter(w.Letters().indexOf("Welcome"));
  typed("Welcome");
  w.ModifyLetterClick();
  EXPECT_EQ(w.Letters(), QStringList({"Welcome", "welcome (2)"}));
  EXPECT_TRUE(home.prompts.texts().empty());

  // Two clones of one letter.
  w.SetCurrentLetter(w.Letters().indexOf("Welcome"));
  home.prompts.answer(true);
  w.CloneButtonClick();
  w.SetCurrentLetter(w.Letters().indexOf("Welcome"));
  home.prompts.answer(true);
  w.CloneButtonClick();
  EXPECT_EQ(w.Letters(), QStringList({"Clone of Welcome", "Clone of Welcome (2)", "Welcome", "welcome (2)"}));
}

TEST_F(LettersWindow, PrintingAllFilterAndCurrent) {
  storeLetter("Two pages", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.OfferFilter(false);
  EXPECT_FALSE(w.rbQFilter->isEnabled());
  w.show();
  const QString pdf = QString::fromStdString(home.dir.file("letters.pdf"));
  print::setPdfOutputFile(pdf);
  addresses.go(4);

  w.rbQAll->setChecked(true);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 8);  // four records not deleted, two pages each
  EXPECT_EQ(addresses.recno(), 4u) << "back on the record it was on";
  EXPECT_EQ(addresses.cursor().query(), "NOT ISDEL");

  w.rbQCurrent->setChecked(true);
  w.Copies->setValue(3);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 6);
  EXPECT_EQ(labeltest::pageWords(pdf, 3).front().text, "Dear");
  EXPECT_EQ(labeltest::pageWords(pdf, 3).back().text, "Rec04,");

  // "Start from current record" on a record the view does not hold.
  addresses.cursor().setQuery("NOT ISDEL .AND. RECNO() <> 2");
  addresses.refresh();
  addresses.go(4);
  w.Copies->setValue(1);
  w.rbQAll->setChecked(true);
  w.cbStartFromCurrent->setChecked(true);
  // Under "All records" every record not deleted prints, from record 4 on.
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 4);
  EXPECT_EQ(addresses.cursor().query(), "NOT ISDEL .AND. RECNO() <> 2") << "the filter is restored";
  // The current record is marked deleted: "All records" leaves it out.
  addresses.cursor().setQuery("RECNO() <> 2");
  addresses.refresh();
  ASSERT_TRUE(addresses.go(3));
  home.prompts.clear();
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Current record is out of range. Starting with first record"});
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 8);  // records 1, 2, 4, 5
  EXPECT_EQ(addresses.recno(), 3u);
}

// The windows bound to the address file (the main window) do not follow the
// run record by record: they are told once, when the run is over and the
// address file is back on the record they showed.
TEST_F(LettersWindow, PrintingLeavesTheBoundWindowsOnTheirRecord) {
  storeLetter("Two pages", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  print::setPdfOutputFile(QString::fromStdString(home.dir.file("told.pdf")));
  addresses.go(2);
  std::vector<uint32_t> told;
  addresses.onDataChange = [&told](data::DataSet& d) { told.push_back(d.recno()); };
  w.rbQAll->setChecked(true);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  addresses.onDataChange = {};
  EXPECT_EQ(labeltest::pdfInfo(QString::fromStdString(home.dir.file("told.pdf"))).pages, 8);
  EXPECT_LE(told.size(), 1u);
  for (uint32_t recno : told) EXPECT_EQ(recno, 2u);
  EXPECT_EQ(addresses.recno(), 2u);
}

// The letter list is the print windows' layout list: a long description is
// shown whole, the grid as wide as it needs.
TEST_F(LettersWindow, ALongDescriptionIsShownWhole) {
  const std::string longest(50, 'W');
  storeLetter(longest, kTwoPages);
  storeLetter("Short", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.Letters(), QStringList({"Short", QString::fromStdString(longest)}));
  EXPECT_GE(w.LetterGrid->columnWidth(0), w.LetterGrid->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
}

// On the "PDF file" printer, Print asks for the file as every kind of output
// does ("Print to PDF file", proposing the letter's name), once, and shows
// no print dialog.
TEST_F(LettersWindow, ThePdfPrinterAsksOnceForTheFileWithoutThePrintDialog) {
  storeLetter("Two pages", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  const QString pdf = QString::fromStdString(home.dir.file("chosen.pdf"));
  int printDialogs = 0, asked = 0;
  platform::setModalHandler("QPrintDialog", [&printDialogs](QDialog&) {
    ++printDialogs;
    return int(QDialog::Accepted);
  });
  QString title, proposed;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    ++asked;
    auto& chooser = static_cast<QFileDialog&>(d);
    title = chooser.windowTitle();
    proposed = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    chooser.selectFile(pdf);
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  EXPECT_EQ(printDialogs, 0);
  EXPECT_EQ(asked, 1) << "the file is asked for once";
  EXPECT_EQ(title, "Print to PDF file");
  EXPECT_EQ(proposed, "Two pages letters.pdf");
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 2);
}

// A PDF that cannot be written whole (a full disk) is an error, never
// "Completed".
TEST_F(LettersWindow, AFullDiskIsAFailedPrint) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  storeLetter("Two pages", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  print::setPdfOutputFile(QStringLiteral("/dev/full"));
  w.rbQAll->setChecked(true);
  EXPECT_EQ(printed(w), "Letter Print Failed!");
  const auto& shown = home.prompts.shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "The letters could not be written whole (is the disk full?); nothing was kept.");
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device itself was removed";
}

TEST_F(LettersWindow, CancellingThePrintAsks) {
  storeLetter("Two pages", kTwoPages);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  // A run cancelled over an earlier file of the name leaves that file as it was.
  const QString pdf = QString::fromStdString(home.dir.file("cancel.pdf"));
  const QByteArray earlier("%PDF-1.4 an earlier letter, whole and wanted\n%%EOF\n");
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(earlier);
  }
  print::setPdfOutputFile(pdf);
  w.rbQAll->setChecked(true);
  // No goes on; Yes stops after the page in hand.
  home.prompts.answer(false);
  home.prompts.answer(true);
  std::vector<std::string> statuses;
  platform::setModalHandler("letters::TLetterPrint", [&](QDialog& d) {
    // Cancel is pressed whenever the run lets the window answer.
    runStatus(d, [](TLetterPrint& p) {
      if (p.running()) p.CancelButtonClick();
    });
    auto& p = static_cast<TLetterPrint&>(d);
    statuses.push_back(p.StatusLabel->text().toStdString());
    statuses.push_back(p.CancelButton->text().toStdString());
    statuses.push_back(std::to_string(p.pagesMade()));
    return int(QDialog::Accepted);
  });
  w.PrintNowClick();
  EXPECT_EQ(statuses, std::vector<std::string>({"Letter Print Canceled!", "Ok", "2"}));
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>({"Cancel print job?", "Cancel print job?"}));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlier);
  EXPECT_EQ(QDir(QString::fromStdString(home.dir.path().string())).entryList(QStringList{QStringLiteral(".quillvane-out-*")},
                                                                      QDir::Hidden | QDir::Files),
            QStringList());
}

// Cancel is heard between the pages of one long letter, "Only current
// record" too, and the status line counts from the first page; the PDF
// cancelled leaves the earlier file whole.
TEST_F(LettersWindow, CancelIsHeardBetweenPagesOfOneLetter) {
  QByteArray longLetter = "{\\rtf1\\ansi Dear [First],";
  for (int i = 2; i <= 400; ++i) longLetter += "\\page page " + QByteArray::number(i);
  storeLetter("Long", longLetter + "\\par}");
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  const QString pdf = QString::fromStdString(home.dir.file("long.pdf"));
  const QByteArray earlier("%PDF-1.4 the earlier file\n%%EOF\n");
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(earlier);
  }
  print::setPdfOutputFile(pdf);
  w.rbQCurrent->setChecked(true);
  home.prompts.answer(true);
  QStringList seen;
  int pages = 0;
  platform::setModalHandler("letters::TLetterPrint", [&](QDialog& d) {
    runStatus(d, [&seen](TLetterPrint& p) {
      if (!p.StatusLabel->text().isEmpty() && !seen.contains(p.StatusLabel->text())) seen << p.StatusLabel->text();
      if (p.running() && p.StatusLabel->text() == "Printing page 3") p.CancelButtonClick();
    });
    auto& p = static_cast<TLetterPrint&>(d);
    seen << p.StatusLabel->text();
    pages = p.pagesMade();
    return int(QDialog::Accepted);
  });
  w.PrintNowClick();
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>({"Cancel print job?"}));
  ASSERT_GE(seen.size(), 3);
  EXPECT_EQ(seen.first(), "Printing page 1");
  EXPECT_EQ(seen.last(), "Letter Print Canceled!");
  EXPECT_LE(pages, 5) << "the letter's 400 pages went on printing";
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlier);
}

TEST_F(LettersWindow, PreviewZoomPagesAndRecords) {
  QTextDocument letter;
  platform::rtf::readRtf(kTwoPages, letter);
  const bool shown = previewed(letter, [&](print::TPreviewForm& p) {
    EXPECT_EQ(p.windowTitle(), "Preview Letters");
    EXPECT_EQ(previewWords(p, 1).join(' ') + " / " + previewWords(p, 2).join(' '), "Dear Ann Rec01, / Page two of Rec01");
    struct Zoom {
      int from, in, out;
    } zooms[] = {{149, 186, 111}, {150, 150, 112}, {51, 63, 38}, {50, 62, 50}};
    for (const Zoom& z : zooms) {
      p.setZoom(z.from);
      p.ZoomInButtonClick();
      EXPECT_EQ(p.zoom(), z.in) << z.from;
      p.setZoom(z.from);
      p.ZoomOutButtonClick();
      EXPECT_EQ(p.zoom(), z.out) << z.from;
    }
    p.PriorPageButtonClick();  // on the first page: nothing
    EXPECT_EQ(p.currentPage(), 0);
    p.NextPageButtonClick();
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(p.windowTitle(), "Preview Letters Page 2");
    p.NextPageButtonClick();  // on the last page: nothing
    EXPECT_EQ(p.currentPage(), 1);
    p.PriorPageButtonClick();
    EXPECT_EQ(p.currentPage(), 0);
    p.NextPageButtonClick();
    ASSERT_TRUE(p.NextRecordButton->isVisible());
    p.NextRecordButton->click();
    EXPECT_EQ(p.currentPage(), 0);
    EXPECT_EQ(p.windowTitle(), "Preview Letters Page 1");
    EXPECT_EQ(previewWords(p, 1).join(' ') + " / " + previewWords(p, 2).join(' '), "Dear Ann Rec02, / Page two of Rec02");
    // The paper follows the zoom, its text inside the margins.
    p.setZoom(100);
    EXPECT_EQ(p.PageImage->width(), 816);
    const QImage page = p.PageImage->pixmap().toImage();
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(96, 96, 624, 864).contains(ink)) << ink.x() << "," << ink.y();
    // "Page" shows the whole paper in the view at the window's size, and after a resize
    for (QSize size : {p.size(), QSize(900, 500)}) {
      p.resize(size);
      QApplication::processEvents();
      p.WholePageButton->click();
      QApplication::processEvents();
      const QRect view = p.ScrollBox->viewport()->rect();
      EXPECT_LE(p.PageImage->height(), view.height()) << size.width() << "x" << size.height();
      EXPECT_LE(p.PageImage->width(), view.width()) << size.width() << "x" << size.height();
      EXPECT_FALSE(p.ScrollBox->verticalScrollBar()->isVisible());
    }
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(addresses.recno(), 2u) << "the record buttons move the address file";
  EXPECT_EQ(addresses.cursor().query(), "NOT ISDEL");
}

TEST_F(LettersWindow, ThePreviewShowsWhitePaperOnGrey) {
  QTextDocument letter;
  platform::rtf::readRtf(kTwoPages, letter);
  ASSERT_TRUE(previewed(letter, [](print::TPreviewForm& p) {
    p.setZoom(50);  // smaller than the window: grey all around
    QApplication::processEvents();
    QWidget* box = p.ScrollBox->viewport();
    QWidget* paper = p.PageImage;
    const QImage shot = box->grab().toImage();
    struct Spot {
      const char* where;
      QPoint at;
      QColor color;
    } spots[] = {
        {"the paper's top margin", paper->mapTo(box, QPoint(paper->width() / 2, 5)), Qt::white},
        {"the paper's left margin", paper->mapTo(box, QPoint(5, paper->height() / 2)), Qt::white},
        {"beside the paper", paper->mapTo(box, QPoint(paper->width() + 10, 10)), QColor(0x80, 0x80, 0x80)},
        {"under the paper", paper->mapTo(box, QPoint(paper->width() / 2, paper->height() + 10)), QColor(0x80, 0x80, 0x80)},
    };
    for (const Spot& s : spots) {
      SCOPED_TRACE(s.where);
      ASSERT_TRUE(shot.rect().contains(s.at));
      EXPECT_EQ(shot.pixelColor(s.at).name(), s.color.name());
    }
  }));
}

// The thumbs stand where the page is shown and are painted darker than
// their groove and the white paper (scroll_thumbs_check.h).
TEST_F(LettersWindow, ThePreviewsScrollThumbsShowWhereThePageIs) {
  QTextDocument letter;
  platform::rtf::readRtf(kTwoPages, letter);
  ASSERT_TRUE(previewed(letter, [](print::TPreviewForm& p) {
    p.setZoom(150);  // the paper larger than the view both ways
    QApplication::processEvents();
    qvtest::expectThumbsShowWhereThePaperIs(*p.ScrollBox, p.PageImage);
  }));
}

TEST_F(LettersWindow, TheDesignersMenusTakeEachAccessKeyOnce) {
  TLetterDesign d(addresses);
  ASSERT_GE(menu_keys::menuCount(d), 3);
  EXPECT_EQ(menu_keys::clashes(d), std::vector<std::string>{});
}

TEST_F(LettersWindow, APageBreakShowsInTheDesignerAndIsStoredAsPage) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  d.Editor->insertPlainText("one");
  home.prompts.answer(true);
  d.mnuPageBreakClick();
  d.Editor->insertPlainText("two");
  // Enter at the end of the paragraph after the break starts no second break.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(d.Editor, &enter);
  d.Editor->insertPlainText("three");
  QApplication::processEvents();
  QTextDocument* doc = d.Editor->document();
  ASSERT_EQ(doc->blockCount(), 3);
  int breaks = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    breaks += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
  EXPECT_EQ(breaks, 1);

  // On the screen a line crosses the page between "one" and "two": most of
  // the pixels of the row where "two" begins are drawn.
  QWidget* view = d.Editor->viewport();
  const QImage shot = view->grab().toImage();
  const QRectF two = doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(1));
  const int y = int(two.top()) - d.Editor->verticalScrollBar()->value();
  const int left = int(doc->documentMargin()), right = int(doc->textWidth() - doc->documentMargin());
  int mostDrawn = 0;
  for (int row = y - 1; row <= y + 1; ++row) {
    int drawn = 0;
    for (int x = left; x < right; ++x)
      if (shot.pixelColor(x, row) != shot.pixelColor(view->width() - 2, view->height() - 2)) ++drawn;
    mostDrawn = std::max(mostDrawn, drawn);
  }
  EXPECT_GT(mostDrawn, (right - left) / 3) << "no page break to be seen";

  // and it is stored as a hard page break
  const QByteArray rtf = platform::rtf::writeRtf(*doc);
  EXPECT_EQ(rtf.count("\\page"), 1);
  QTextDocument stored;
  platform::rtf::readRtf(rtf, stored);
  EXPECT_EQ(platform::rtf::pageCount(stored), 2);
}

TEST_F(LettersWindow, EnterInTheFontSizeBoxTakesTheSizeAndKeepsTheDesignerOpen) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  d.Editor->insertPlainText("abc");
  d.Editor->selectAll();
  d.FontSize->setFocus();
  d.FontSize->setEditText(QStringLiteral("14"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(d.FontSize->lineEdit(), &press);
  QApplication::processEvents();
  EXPECT_TRUE(d.isVisible()) << "Enter in the size box ended the edit";
  EXPECT_EQ(d.result(), 0);
  EXPECT_EQ(d.Editor->currentCharFormat().fontPointSize(), 14);
}

// Enter in a toolbar box takes what it shows and goes back to the text.
// Keys reach an editable combo box itself (its line edit only shows the
// text), so Enter is sent to the box, as the keyboard sends it.
TEST_F(LettersWindow, EnterInTheToolbarsFontBoxesGoesBackToTheText) {
  QString family;  // an installed family other than the one the text has
  {
    QFontComboBox probe;
    for (int i = 0; i < probe.count() && family.isEmpty(); ++i)
      if (probe.itemText(i) != "Arial" && QFontInfo(QFont(probe.itemText(i))).family() == probe.itemText(i))
        family = probe.itemText(i);
  }
  struct Case {
    const char* box;
    QString typed;
    std::function<bool(const QTextCharFormat&)> taken;
  } cases[] = {
      {"size", QStringLiteral("14"), [](const QTextCharFormat& f) { return f.fontPointSize() == 14; }},
      {"size, nothing usable", QStringLiteral("big"), [](const QTextCharFormat& f) { return f.fontPointSize() == 10; }},
      {"name", family.toLower(),
       [&family](const QTextCharFormat& f) { return f.fontFamilies().toStringList().value(0) == family; }},
      {"text colour", QStringLiteral("red"),
       [](const QTextCharFormat& f) { return f.foreground().color() == QColor(Qt::red); }},
      {"background colour", QStringLiteral("yellow"),
       [](const QTextCharFormat& f) { return f.background().color() == QColor(Qt::yellow); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    if (c.typed.isEmpty()) continue;  // no second font installed
    TLetterDesign d(addresses);
    d.SetNewLetter(true);
    d.show();
    QApplication::processEvents();
    d.Editor->insertPlainText("abc");
    d.Editor->selectAll();
    const QString which = QString::fromLatin1(c.box);
    QComboBox* box = which.startsWith("size")          ? d.FontSize
                     : which.startsWith("name")        ? static_cast<QComboBox*>(d.FontName)
                     : which.startsWith("text colour") ? d.TextColor
                                                       : d.BackColor;
    box->setFocus();
    if (box->isEditable()) box->setEditText(c.typed);
    else box->setCurrentIndex(box->findText(c.typed));  // shown, not yet chosen
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
    QApplication::processEvents();
    EXPECT_TRUE(d.isVisible()) << "Enter in the box ended the edit";
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(d.Store());
    QTextCursor at(d.Editor->document());
    at.setPosition(2);
    EXPECT_TRUE(c.taken(at.charFormat()));
    EXPECT_TRUE(c.taken(d.Editor->currentCharFormat()));
    EXPECT_EQ(d.Editor->toPlainText(), "abc");
    if (QApplication::focusWidget()) {
      EXPECT_EQ(QApplication::focusWidget(), d.Editor);
    }
  }
}

// Enter in a find or replace field looks for the next match; the dialog stays.
TEST_F(LettersWindow, EnterInTheFindFieldsFindsTheNextMatch) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Replace" : "Find");
    QTextEdit editor;
    editor.setPlainText("one two one two");
    TFindDialog d(editor, replace);
    d.show();
    QApplication::processEvents();
    d.FindText->setText("two");
    d.ReplaceText->setText("three");
    for (QLineEdit* field : replace ? std::vector<QLineEdit*>{d.FindText, d.ReplaceText} : std::vector<QLineEdit*>{d.FindText}) {
      const int before = editor.textCursor().selectionEnd();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(field, &press);
      QApplication::processEvents();
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(editor.textCursor().selectedText(), "two");
      EXPECT_GT(editor.textCursor().selectionEnd(), before);
    }
    EXPECT_EQ(editor.toPlainText(), "one two one two");
  }
}

// A letter opens at its start, whatever the reading of it left behind.
TEST_F(LettersWindow, ALetterOpensAtItsStart) {
  QByteArray rtf = "{\\rtf1\\ansi ";
  for (int i = 1; i <= 150; ++i) rtf += "Line " + QByteArray::number(i) + " of the letter\\par ";
  rtf += "}";
  storeLetter("Long", rtf);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  bool opened = false;
  design(
      [&opened](TLetterDesign& d) {
        opened = true;
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(d.Editor->textCursor().position(), 0);
        EXPECT_FALSE(d.Editor->textCursor().hasSelection());
        EXPECT_GT(d.Editor->verticalScrollBar()->maximum(), 0) << "the letter is longer than the view";
        EXPECT_EQ(d.Editor->verticalScrollBar()->value(), 0);
        EXPECT_EQ(d.Editor->cursorForPosition(QPoint(10, 10)).block().text(), "Line 1 of the letter");
      },
      false);
  w.ModifyLetterClick();
  EXPECT_TRUE(opened);
}

TEST_F(LettersWindow, ANewLetterKeepsTheDefaultFontWhateverKeyComesFirst) {
  // A caret key before the first letter typed dropped the caret's format,
  // and the letter was stored in the widget's font while the toolbar said 10.
  for (Qt::Key first : {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return}) {
    SCOPED_TRACE(int(first));
    TLetterDesign d(addresses);
    d.SetNewLetter(true);
    d.show();
    QApplication::processEvents();
    auto press = [&](Qt::Key key, const QString& text) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
      QApplication::sendEvent(d.Editor, &e);
    };
    press(first, first == Qt::Key_Return ? QStringLiteral("\r") : QString());
    for (QChar c : QStringLiteral("Dear"))
      press(Qt::Key(c.toUpper().unicode()), QString(c));
    EXPECT_EQ(d.FontSize->currentText(), "10");
    QTextDocument stored;
    platform::rtf::readRtf(platform::rtf::writeRtf(*d.Editor->document()), stored);
    ASSERT_TRUE(stored.toPlainText().endsWith("Dear"));
    QTextCursor c(&stored);
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(c.charFormat().fontPointSize(), 10);
    // an empty paragraph keeps the height of the default font too
    if (first == Qt::Key_Return) {
      EXPECT_EQ(stored.begin().charFormat().fontPointSize(), 10);
    }
  }
}

TEST_F(LettersWindow, AnEmptiedLetterTakesTheDefaultFont) {
  writeDefaultFont({QStringLiteral("Courier"), 16, false, false});
  TLetterDesign d(addresses);
  platform::rtf::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dear [First],\\par Yours\\par}", *d.Editor->document());
  d.show();
  QApplication::processEvents();
  auto press = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(d.Editor, &e);
  };
  press(Qt::Key_A, QString(), Qt::ControlModifier);
  press(Qt::Key_Delete, QString());
  ASSERT_TRUE(d.Editor->document()->isEmpty());
  // a click puts the caret at the start again, with the format found there
  d.Editor->setTextCursor(d.Editor->cursorForPosition(QPoint(5, 5)));
  for (QChar c : QStringLiteral("Hi")) press(Qt::Key(c.toUpper().unicode()), QString(c));
  QTextCursor c(d.Editor->document());
  c.movePosition(QTextCursor::End);
  EXPECT_EQ(d.Editor->toPlainText(), "Hi");
  EXPECT_EQ(c.charFormat().fontPointSize(), 16);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), "Courier");
}

TEST_F(LettersWindow, CtrlBIUToggleLikeTheToolbarButtons) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  d.Editor->insertPlainText("word");
  d.Editor->selectAll();
  struct Case {
    Qt::Key key;
    std::function<bool(const QTextCharFormat&)> on;
    QToolButton* button;
  } cases[] = {
      {Qt::Key_B, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }, d.BoldButton},
      {Qt::Key_I, [](const QTextCharFormat& f) { return f.fontItalic(); }, d.ItalicButton},
      {Qt::Key_U, [](const QTextCharFormat& f) { return f.fontUnderline(); }, d.UnderlineButton},
  };
  auto ctrl = [&](Qt::Key key) {
    QKeyEvent over(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    QApplication::sendEvent(d.Editor, &over);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(d.Editor, &press);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    for (bool expected : {true, false}) {
      ctrl(c.key);
      QTextCursor at(d.Editor->document());
      at.setPosition(2);
      EXPECT_EQ(c.on(at.charFormat()), expected);
      EXPECT_EQ(c.button->isChecked(), expected);
    }
  }
  EXPECT_EQ(d.Editor->toPlainText(), "word");
}

TEST_F(LettersWindow, DesignerCommands) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(d.mnuWordWrap->text(), "&Word Wrap is OFF");
  d.mnuWordWrapClick();
  EXPECT_EQ(d.mnuWordWrap->text(), "&Word Wrap is ON");
  EXPECT_EQ(d.mnuDefaultFont->text(), "&Default Font: Arial, 10 pt ");
  EXPECT_EQ(defaultFontCaption({QStringLiteral("Times"), 12, true, true}), "&Default Font: Times, 12 pt , bold, italic");
  // the default font is at the caret of a new letter
  EXPECT_EQ(d.Editor->currentCharFormat().fontFamilies().toStringList().value(0), "Arial");
  EXPECT_EQ(d.Editor->currentCharFormat().fontPointSize(), 10);
  // cancelling the font dialog writes the four keys unchanged
  platform::setModalHandler("QFontDialog", [](QDialog&) { return int(QDialog::Rejected); });
  d.mnuDefaultFontClick();
  EXPECT_EQ(data::Settings().readString("Letter", "DefaultFontName", ""), "Arial");
  EXPECT_EQ(data::Settings().readInteger("Letter", "DefaultFontSize", 0), 10);
  // page break asks first
  d.Editor->insertPlainText("one");
  home.prompts.answer(false);
  d.mnuPageBreakClick();
  EXPECT_EQ(d.Editor->document()->blockCount(), 1);
  home.prompts.answer(true);
  d.mnuPageBreakClick();
  d.Editor->insertPlainText("two");
  EXPECT_EQ(d.Editor->document()->blockCount(), 2);
  QTextDocument stored;  // as the letter row will keep it
  platform::rtf::readRtf(platform::rtf::writeRtf(*d.Editor->document()), stored);
  EXPECT_EQ(platform::rtf::pageCount(stored), 2);
  EXPECT_EQ(home.prompts.shown().back().caption, "PAGE BREAK");
  EXPECT_EQ(home.prompts.shown().back().text, "Insert a page break?");
  // the close box stores, as Ok does
  d.close();
  EXPECT_TRUE(d.Store());
}

TEST_F(LettersWindow, TheDefaultFontDialogStoresTheFamilyChosen) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  // Ok on the dialog as it opens keeps the family, installed or not.
  QString preset;
  platform::setModalHandler("QFontDialog", [&preset](QDialog& dialog) {
    preset = static_cast<QFontDialog&>(dialog).currentFont().family();
    return int(QDialog::Accepted);
  });
  d.mnuDefaultFontClick();
  EXPECT_EQ(data::Settings().readString("Letter", "DefaultFontName", ""), "Arial") << "the dialog showed " << preset.toStdString();
  EXPECT_EQ(d.mnuDefaultFont->text(), "&Default Font: Arial, 10 pt ");
  // a family picked in the dialog is stored by its name
  QString other;
  for (const QString& family : QFontDatabase::families())
    if (family != preset && family != "Arial" && !QFontDatabase::isPrivateFamily(family) &&
        QFontInfo(QFont(family)).family() == family) {
      other = family;
      break;
    }
  if (other.isEmpty()) return;
  platform::setModalHandler("QFontDialog", [&other](QDialog& dialog) {
    auto& f = static_cast<QFontDialog&>(dialog);
    f.setCurrentFont(QFont(other, 12));
    EXPECT_EQ(f.currentFont().family(), other);
    return int(QDialog::Accepted);
  });
  d.mnuDefaultFontClick();
  EXPECT_EQ(data::Settings().readString("Letter", "DefaultFontName", ""), other.toStdString());
  EXPECT_EQ(data::Settings().readInteger("Letter", "DefaultFontSize", 0), 12);
}

// A default family that is not installed (Arial on most Linux systems) is
// shown in the dialog as the family that prints in its place, styles and
// all; Ok on it stores nothing new.
TEST_F(LettersWindow, TheDefaultFontDialogShowsTheFamilyThatPrints) {
  struct Case {
    DefaultFont stored;
  } cases[] = {
      {{QStringLiteral("Arial"), 10, false, false}},
      {{QStringLiteral("Times New Roman"), 12, true, false}},
      {{QStringLiteral("No Such Family Anywhere"), 11, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.name.toStdString());
    writeDefaultFont(c.stored);
    TLetterDesign d(addresses);
    d.SetNewLetter(true);
    d.show();
    QApplication::processEvents();
    QFont asked(c.stored.name, c.stored.size);
    asked.setBold(c.stored.bold);
    asked.setItalic(c.stored.italic);
    const QString printed = QFontInfo(asked).family();
    QFont shown;
    QString title;
    platform::setModalHandler("QFontDialog", [&](QDialog& dialog) {
      shown = static_cast<QFontDialog&>(dialog).currentFont();
      title = dialog.windowTitle();
      return int(QDialog::Accepted);
    });
    d.mnuDefaultFontClick();
    EXPECT_EQ(shown.family(), printed);
    EXPECT_EQ(shown.pointSize(), c.stored.size);
    EXPECT_EQ(shown.bold(), c.stored.bold);
    EXPECT_EQ(shown.italic(), c.stored.italic);
    if (printed != c.stored.name) {
      EXPECT_TRUE(title.contains(c.stored.name) && title.contains(printed)) << title.toStdString();
    }
    // Ok without a change stores the default as it was
    data::Settings s;
    EXPECT_EQ(s.readString("Letter", "DefaultFontName", ""), c.stored.name.toStdString());
    EXPECT_EQ(s.readInteger("Letter", "DefaultFontSize", 0), c.stored.size);
    EXPECT_EQ(s.readBool("Letter", "DefaultFontBold", !c.stored.bold), c.stored.bold);
    EXPECT_EQ(s.readBool("Letter", "DefaultFontItalic", !c.stored.italic), c.stored.italic);
  }
}

TEST_F(LettersWindow, SpellCheck) {
  const QString main = platform::Speller::defaultMainDictionary();
  if (!QFile::exists(main + ".dic")) GTEST_SKIP() << "no English Hunspell dictionary (hunspell-en-us)";
  const QString user = QString::fromStdString(home.dir.file("quillvu.dct"));
  QTextEdit editor;
  editor.setPlainText("Thiss is a lettter to Quillvanex.");
  {
    TSpellCheckDialog d(editor, main, user);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.PossibleError->text(), "Thiss");
    EXPECT_GT(d.Suggestions->count(), 0);
    EXPECT_LE(d.Suggestions->count(), 10);
    d.ReplaceWith->setText("This");
    d.ReplaceClick();
    EXPECT_EQ(d.PossibleError->text(), "lettter");
    d.SkipClick();
    EXPECT_EQ(d.PossibleError->text(), "Quillvanex");
    d.AddClick();  // the last word: the check is complete
    QApplication::processEvents();
    QApplication::processEvents();
  }
  EXPECT_EQ(editor.toPlainText(), "This is a lettter to Quillvanex.");
  EXPECT_EQ(home.prompts.texts().back(), "Spell check complete");
  // The added word is known after a restart; the skipped one is not.
  platform::Speller again;
  ASSERT_TRUE(again.openMain(main));
  ASSERT_EQ(again.openUser(user), 0);
  EXPECT_TRUE(again.known("Quillvanex"));
  EXPECT_FALSE(again.known("lettter"));
  // an empty document: complete at once
  QTextEdit empty;
  home.prompts.clear();
  {
    TSpellCheckDialog d(empty, main, user);
    d.show();
    QApplication::processEvents();
    QApplication::processEvents();
  }
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Spell check complete"});
}

// A letter brought in from a word processor keeps its header and footer
// through the designer, and the preview shows them in the page's margins,
// numbered, on every page.
TEST_F(LettersWindow, HeadersAndFootersSurviveTheDesignerAndShowInThePreview) {
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\headery500\\footery600\\titlepg"
      "{\\headerf \\pard\\par}{\\header \\pard\\qc\\fs40 HEAD [Last]\\par}"
      "{\\footer \\pard\\fs40 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
      "\\pard\\f0 Dear [First],\\page Page two\\par}";
  storeLetter("Headed", rtf);
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  design([](TLetterDesign& d) {
    d.Editor->moveCursor(QTextCursor::End);
    d.Editor->insertPlainText(" typed");
  });
  w.ModifyLetterClick();
  QTextDocument stored;
  LoadRichText(w.LetterTable(), stored);
  EXPECT_EQ(stored.toPlainText(), "Dear [First],\nPage two typed");
  const platform::rtf::RunningSetup setup = platform::rtf::runningSetupOf(stored);
  EXPECT_TRUE(setup.titlePage);
  EXPECT_EQ(setup.headerY, 500);
  EXPECT_EQ(setup.footerY, 600);
  using platform::rtf::RunningKind;
  using platform::rtf::RunningPages;
  ASSERT_TRUE(platform::rtf::runningText(stored, RunningKind::Header, RunningPages::All));
  EXPECT_EQ(platform::rtf::runningText(stored, RunningKind::Header, RunningPages::All)->toPlainText(), "HEAD [Last]");
  ASSERT_TRUE(platform::rtf::runningText(stored, RunningKind::Footer, RunningPages::All));
  EXPECT_EQ(platform::rtf::withPageNumbers(*platform::rtf::runningText(stored, RunningKind::Footer, RunningPages::All), 2, 2)
                ->toPlainText(),
            "Page 2");

  ASSERT_TRUE(previewed(stored, [&](print::TPreviewForm& p) {
    p.setZoom(100);
    QApplication::processEvents();
    // Ink in the top and bottom margins of the paper: none on the title page
    // (its first header is empty, and it has no first footer), some on page 2.
    auto inkIn = [&p](int top, int bottom) {
      const QImage shot = p.PageImage->pixmap().toImage();
      int dark = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 128;
      return dark;
    };
    const QRect text = platform::rtf::textArea(stored, 96, 96).toRect();
    EXPECT_EQ(inkIn(0, text.top()), 0);
    EXPECT_EQ(inkIn(text.bottom() + 1, p.PageImage->height()), 0);
    p.NextPageButtonClick();
    QApplication::processEvents();
    EXPECT_GT(inkIn(0, text.top()), 20);
    EXPECT_GT(inkIn(text.bottom() + 1, p.PageImage->height()), 20);
    // the header's token is merged with the record
    const QStringList words = previewWords(p, 2);
    EXPECT_TRUE(words.contains("HEAD") && words.contains("Rec01")) << words.join(' ').toStdString();
    EXPECT_FALSE(words.contains("[Last]"));
  }));
}

// However the check ends, the caret is back at the start with nothing selected.
TEST_F(LettersWindow, SpellCheckLeavesTheCaretAtTheStart) {
  const QString main = platform::Speller::defaultMainDictionary();
  if (!QFile::exists(main + ".dic")) GTEST_SKIP() << "no English Hunspell dictionary (hunspell-en-us)";
  const QString user = QString::fromStdString(home.dir.file("quillvu.dct"));
  struct Case {
    const char* end;
    std::function<void(TSpellCheckDialog&)> close;
  } cases[] = {
      {"Spell check complete", [](TSpellCheckDialog& d) { d.SkipClick(); }},
      {"Replace on the last word", [](TSpellCheckDialog& d) { d.ReplaceClick(); }},
      {"Cancel", [](TSpellCheckDialog& d) { d.CancelButton->click(); }},
      {"close box", [](TSpellCheckDialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    QTextEdit editor;
    editor.setPlainText("A letter with one mistakke at the end");
    {
      TSpellCheckDialog d(editor, main, user);
      d.show();
      QApplication::processEvents();
      ASSERT_EQ(d.PossibleError->text(), "mistakke");
      ASSERT_TRUE(editor.textCursor().hasSelection());
      c.close(d);
      QApplication::processEvents();
      QApplication::processEvents();
      EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(editor.textCursor().position(), 0);
    EXPECT_FALSE(editor.textCursor().hasSelection());
  }
}

// Return carries the font the text is typed in into every new paragraph,
// empty ones included: after a blank line the text fell back to the font
// the designer opened with while the toolbar still showed the one chosen.
TEST_F(LettersWindow, TextAfterABlankLineKeepsTheFontChosen) {
  struct Case {
    const char* how;
    QString family;
    double size;
    std::function<void(TLetterDesign&)> choose;
  } cases[] = {
      {"Settings, Default Font", QStringLiteral("DejaVu Serif"), 16,
       [](TLetterDesign& d) {
         platform::setModalHandler("QFontDialog", [](QDialog& dialog) {
           static_cast<QFontDialog&>(dialog).setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 16));
           return int(QDialog::Accepted);
         });
         d.mnuDefaultFontClick();
       }},
      {"the toolbar's size box", QStringLiteral("Arial"), 22,
       [](TLetterDesign& d) {
         d.FontSize->setFocus();
         d.FontSize->setEditText(QStringLiteral("22"));
         QTest::keyClick(d.FontSize, Qt::Key_Return);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    writeDefaultFont({QStringLiteral("Arial"), 10, false, false});
    TLetterDesign d(addresses);
    d.SetNewLetter(true);
    d.show();
    QApplication::processEvents();
    c.choose(d);
    d.Editor->setFocus();
    QTest::keyClicks(d.Editor, QStringLiteral("XXX first line"));
    QTest::keyClick(d.Editor, Qt::Key_Return);
    QTest::keyClicks(d.Editor, QStringLiteral("YYY"));
    QTest::keyClick(d.Editor, Qt::Key_Return);
    QTest::keyClicks(d.Editor, QStringLiteral("ZZZ"));
    QTest::keyClick(d.Editor, Qt::Key_Return);
    QTest::keyClick(d.Editor, Qt::Key_Return);
    QTest::keyClicks(d.Editor, QStringLiteral("After double return"));
    EXPECT_EQ(d.FontSize->currentText().toDouble(), c.size);
    QTextDocument stored;  // as the letter row keeps it
    platform::rtf::readRtf(platform::rtf::writeRtf(*d.Editor->document()), stored);
    ASSERT_EQ(stored.toPlainText(), "XXX first line\nYYY\nZZZ\n\nAfter double return");
    for (QTextBlock b = stored.begin(); b.isValid(); b = b.next()) {
      SCOPED_TRACE(b.text().toStdString());
      QTextCursor at(b);
      at.movePosition(QTextCursor::EndOfBlock);
      const QTextCharFormat f = b.text().isEmpty() ? b.charFormat() : at.charFormat();
      EXPECT_EQ(f.fontFamilies().toStringList().value(0).toStdString(), c.family.toStdString());
      EXPECT_EQ(f.fontPointSize(), c.size);
    }
  }
  // the font carried is part of the Return: one undo takes both away
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.show();
  QApplication::processEvents();
  d.Editor->setFocus();
  QTest::keyClicks(d.Editor, QStringLiteral("ab"));
  QTest::keyClick(d.Editor, Qt::Key_Return);
  QTest::keyClick(d.Editor, Qt::Key_Return);
  d.Editor->undo();
  EXPECT_EQ(d.Editor->toPlainText(), "ab\n");
}

// However the check ends, the keyboard is back in the letter, whatever had
// the focus when it began: typing went into the preview button or the
// description instead.
TEST_F(LettersWindow, SpellCheckGivesTheFocusToTheLetter) {
  const QString main = platform::Speller::defaultMainDictionary();
  if (!QFile::exists(main + ".dic")) GTEST_SKIP() << "no English Hunspell dictionary (hunspell-en-us)";
  const QString user = QString::fromStdString(home.dir.file("quillvu.dct"));
  struct End {
    const char* how;
    std::function<void(TSpellCheckDialog&)> close;
  } ends[] = {
      {"Spell check complete", [](TSpellCheckDialog& s) { s.SkipClick(); }},
      {"Cancel", [](TSpellCheckDialog& s) { s.CancelButton->click(); }},
  };
  for (const End& e : ends) {
    for (const char* before : {"PreviewButton", "Description"}) {
      SCOPED_TRACE(std::string(e.how) + ", " + before);
      TLetterDesign d(addresses);
      d.SetNewLetter(true);
      d.SetDictionaries(main, user);
      d.show();
      QApplication::processEvents();
      d.Editor->setPlainText("A letter with one mistakke at the end");
      QWidget* had = d.findChild<QWidget*>(before);
      ASSERT_TRUE(had);
      had->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(d.focusWidget(), had);
      platform::setModalHandler("letters::TSpellCheckDialog", [&e](QDialog& dialog) {
        auto& s = static_cast<TSpellCheckDialog&>(dialog);
        s.show();
        QApplication::processEvents();
        EXPECT_EQ(s.PossibleError->text(), "mistakke");
        e.close(s);
        QApplication::processEvents();
        QApplication::processEvents();
        return s.result();
      });
      d.mnuSpellCheckClick();
      QApplication::processEvents();
      EXPECT_EQ(d.focusWidget(), d.Editor) << (d.focusWidget() ? d.focusWidget()->objectName().toStdString() : "none");
      EXPECT_EQ(d.Editor->textCursor().position(), 0);
    }
  }
}

// Text typed after an imported page-number field (its result the number
// the word processor last showed) is text of its own: stored outside the
// field and printed, the field giving each page's number.
TEST_F(LettersWindow, TextTypedAfterAnImportedPageFieldIsKept) {
  using platform::rtf::RunningKind;
  using platform::rtf::RunningPages;
  storeLetter("Numbered", "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}"
                          "{\\header \\pard\\f0 page {\\field{\\*\\fldinst  PAGE }{\\fldrslt 4}}\\par}"
                          "\\pard\\f0 Dear [First],\\page Page two\\par}");
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  design([](TLetterDesign& d) {
    d.HeaderEditor->setFocus();
    QApplication::processEvents();
    d.HeaderEditor->moveCursor(QTextCursor::End);
    QTest::keyClicks(d.HeaderEditor, " [Last] / ");
    d.PageFieldClick(1);
    QTest::keyClicks(d.HeaderEditor, " pages");
    // The field is shown as one, with the page's number rather than the 4
    // the word processor left in it; the number of pages is the letter's.
    ASSERT_FALSE(d.HeaderEditor->extraSelections().isEmpty());
    EXPECT_EQ(d.HeaderEditor->extraSelections().first().cursor.selectedText(), "1");
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "page 1 [Last] / 2 pages");
  });
  w.ModifyLetterClick();
  QTextDocument stored;
  LoadRichText(w.LetterTable(), stored);
  const QTextDocument* header = platform::rtf::runningText(stored, RunningKind::Header, RunningPages::All);
  ASSERT_TRUE(header);
  EXPECT_EQ(platform::rtf::withPageNumbers(*header, 2, 2)->toPlainText(), "page 2 [Last] / 2 pages");
  const QString pdf = QString::fromStdString(home.dir.file("numbered.pdf"));
  print::setPdfOutputFile(pdf);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  ASSERT_EQ(labeltest::pdfInfo(pdf).pages, 2);
  for (int page = 1; page <= 2; ++page) {
    QStringList words;
    for (const auto& word : labeltest::pageWords(pdf, page)) words << word.text;
    EXPECT_TRUE(words.join(' ').startsWith(QStringLiteral("page %1 Rec01 / 2 pages").arg(page))) << words.join(' ').toStdString();
  }
}

// The designer shows a letter's header and footer above and below the text
// and lets them be edited: typed, a merge token and page-number fields put
// in, and they are stored, read back the next time, and printed merged and
// numbered; a new letter gets a header and footer of its own the same way.
TEST_F(LettersWindow, HeadersAndFootersAreEditedInTheDesigner) {
  using platform::rtf::RunningKind;
  using platform::rtf::RunningPages;
  storeLetter("Headed", "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}{\\header \\pard HEAD\\par}"
                        "\\pard\\f0 Dear [First],\\page Page two\\par}");
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  design([](TLetterDesign& d) {
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "HEAD");
    EXPECT_EQ(d.FooterEditor->toPlainText(), "");
    // the page-number list waits for the header or footer
    EXPECT_FALSE(d.PageFieldList->isEnabled());
    d.HeaderEditor->setFocus();
    QApplication::processEvents();
    d.HeaderEditor->moveCursor(QTextCursor::End);
    d.HeaderEditor->insertPlainText(" for ");
    d.FieldList->setCurrentIndex(3);  // Last
    d.FieldClick(3);
    d.FooterEditor->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d.PageFieldList->isEnabled());
    d.FooterEditor->insertPlainText("Page ");
    d.PageFieldClick(0);
    d.FooterEditor->insertPlainText(" of ");
    d.PageFieldClick(1);
  });
  w.ModifyLetterClick();
  QTextDocument stored;
  LoadRichText(w.LetterTable(), stored);
  EXPECT_EQ(stored.toPlainText(), "Dear [First],\nPage two") << "the body got what went into the header or footer";
  const QTextDocument* header = platform::rtf::runningText(stored, RunningKind::Header, RunningPages::All);
  const QTextDocument* footer = platform::rtf::runningText(stored, RunningKind::Footer, RunningPages::All);
  ASSERT_TRUE(header);
  ASSERT_TRUE(footer);
  EXPECT_EQ(header->toPlainText(), "HEAD for [Last]");
  EXPECT_EQ(platform::rtf::withPageNumbers(*footer, 2, 3)->toPlainText(), "Page 2 of 3");

  // Read back the next time, and printed merged and numbered.
  design([](TLetterDesign& d) {
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "HEAD for [Last]");
    // The number of pages is the letter's (two), as it prints on its first page.
    EXPECT_EQ(d.FooterEditor->toPlainText(), "Page 1 of 2");
  });
  w.ModifyLetterClick();
  const QString pdf = QString::fromStdString(home.dir.file("headed.pdf"));
  print::setPdfOutputFile(pdf);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  ASSERT_EQ(labeltest::pdfInfo(pdf).pages, 2);
  for (int page = 1; page <= 2; ++page) {
    QStringList words;
    for (const auto& word : labeltest::pageWords(pdf, page)) words << word.text;
    const QString text = words.join(' ');
    EXPECT_TRUE(text.startsWith("HEAD for Rec01")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Page %1 of 2").arg(page))) << text.toStdString();
  }

  // A new letter: a footer typed from nothing.
  design([](TLetterDesign& d) {
    d.Description->setText("Footed");
    d.Editor->insertPlainText("Body");
    d.FooterEditor->setFocus();
    QApplication::processEvents();
    d.FooterEditor->insertPlainText("Yours, [Full Name]");
  });
  w.NewLetterClick();
  QTextDocument made;
  LoadRichText(w.LetterTable(), made);
  EXPECT_EQ(made.toPlainText(), "Body");
  ASSERT_TRUE(platform::rtf::runningText(made, RunningKind::Footer, RunningPages::All));
  EXPECT_EQ(platform::rtf::runningText(made, RunningKind::Footer, RunningPages::All)->toPlainText(),
            "Yours, [Full Name]");
  EXPECT_FALSE(platform::rtf::runningText(made, RunningKind::Header, RunningPages::All)) << "an empty header was stored";
}

// The first page's header, and the even pages', are shown and edited too:
// the list beside "Insert page number" chooses which; one typed for the
// first page makes the letter a letter with a title page.
TEST_F(LettersWindow, TheFirstPagesHeaderIsEditedToo) {
  using platform::rtf::RunningKind;
  using platform::rtf::RunningPages;
  storeLetter("Headed", "{\\rtf1\\ansi{\\header \\pard EVERY\\par}\\pard Dear [First],\\page Page two\\par}");
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  design([](TLetterDesign& d) {
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "EVERY");
    d.RunningPagesList->setCurrentIndex(1);
    d.RunningPagesClick(1);  // the first page: none yet
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "");
    d.HeaderEditor->setFocus();
    QApplication::processEvents();
    d.HeaderEditor->insertPlainText("FIRST for [Last]");
    d.RunningPagesList->setCurrentIndex(0);
    d.RunningPagesClick(0);  // back to every page, which kept its own
    EXPECT_EQ(d.HeaderEditor->toPlainText(), "EVERY");
  });
  w.ModifyLetterClick();
  QTextDocument stored;
  LoadRichText(w.LetterTable(), stored);
  ASSERT_TRUE(platform::rtf::runningText(stored, RunningKind::Header, RunningPages::First));
  EXPECT_EQ(platform::rtf::runningText(stored, RunningKind::Header, RunningPages::First)->toPlainText(),
            "FIRST for [Last]");
  EXPECT_EQ(platform::rtf::runningText(stored, RunningKind::Header, RunningPages::All)->toPlainText(), "EVERY");
  EXPECT_TRUE(platform::rtf::runningSetupOf(stored).titlePage);
  const QString pdf = QString::fromStdString(home.dir.file("first.pdf"));
  print::setPdfOutputFile(pdf);
  EXPECT_EQ(printed(w), "Letter Print Completed!");
  ASSERT_EQ(labeltest::pdfInfo(pdf).pages, 2);
  EXPECT_EQ(labeltest::pageWords(pdf, 1).front().text, "FIRST");
  EXPECT_EQ(labeltest::pageWords(pdf, 2).front().text, "EVERY");
}

// A stored letter beyond what a letter may hold (LETTER.DBF may come from
// someone else) is refused by every button that would read it, with the
// reason, and nothing opens.
TEST_F(LettersWindow, AStoredLetterBeyondWhatALetterMayHoldIsRefused) {
  storeLetter("Shared", kTwoPages);
  {
    xbase::Environment letterEnv;
    data::DataSet t(letterEnv);
    ASSERT_TRUE(data::openLetterTable(t));
    ASSERT_TRUE(data::findByDescription(t, "Shared"));
    t.edit();
    t.setText("RTF", "{\\rtf1\\ansi " + std::string(30000, 'A') + "}");
    ASSERT_TRUE(t.post());
  }
  bool opened = false;
  {
    TqVLetters w(addresses);
    ASSERT_TRUE(w.OpenLetters());
    w.show();
    for (const char* window : {"letters::TLetterPrint", "print::TPreviewForm", "letters::TLetterDesign"})
      platform::setModalHandler(window, [&opened](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
      });
    const std::string refusal =
        "The letter \"Shared\" holds more than a letter may: 30,000 characters without a space or a break (at most 20,000).";
    for (auto click : {&TqVLetters::PrintNowClick, &TqVLetters::PreviewButtonClick, &TqVLetters::ModifyLetterClick,
                       &TqVLetters::CloneButtonClick}) {
      home.prompts.clear();
      home.prompts.answer(true);  // the clone's question
      (w.*click)();
      ASSERT_FALSE(home.prompts.texts().empty());
      EXPECT_EQ(home.prompts.texts().back(), refusal);
    }
  }
  EXPECT_FALSE(opened);
  xbase::Environment letterEnv;
  data::DataSet t(letterEnv);
  ASSERT_TRUE(data::openLetterTable(t));
  int rows = 0;
  for (bool more = t.first(); more; more = t.next()) ++rows;
  EXPECT_EQ(rows, 1) << "nothing was cloned";
}

// Save as RTF writes by the output rule: named as the open address file it
// is refused with a message, and the file keeps its records; a new name
// gets the letter.
TEST_F(LettersWindow, SaveAsRtfNeverWritesOverTheOpenAddressFile) {
  TLetterDesign d(addresses);
  d.SetNewLetter(true);
  d.Editor->insertPlainText("Dear friend");
  const std::string before = qvtest::readFile(file);
  std::string chosen = file;
  platform::setModalHandler("QFileDialog", [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(chosen));
    return int(QDialog::Accepted);
  });
  d.mnuSaveRTFClick();
  EXPECT_EQ(qvtest::readFile(file), before);
  ASSERT_FALSE(home.prompts.shown().empty());
  EXPECT_EQ(home.prompts.shown().back().kind, "error");
  EXPECT_EQ(home.prompts.shown().back().text.rfind("Cannot write " + file + ": it is ", 0), 0u)
      << home.prompts.shown().back().text;
  home.prompts.clear();
  chosen = home.dir.file("letter.rtf");
  d.mnuSaveRTFClick();
  EXPECT_TRUE(home.prompts.shown().empty());
  EXPECT_NE(qvtest::readFile(chosen).find("Dear friend"), std::string::npos);
}

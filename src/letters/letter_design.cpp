#include "letter_design.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "letter_dialogs.h"
#include "letter_editor.h"
#include "merge_values.h"
#include "import_busy.h"
#include "letter_import.h"
#include "data/files_read.h"
#include "letter_run.h"
#include "data/home_files.h"
#include "data/output_file.h"
#include "data/settings.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/running_text.h"
#include "platform/scroll_thumbs.h"

namespace letters {

// Inches without numbers over the editor, from the text's left edge.
class LetterRuler : public QWidget {
 public:
  explicit LetterRuler(QTextEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const double dpi = logicalDpiX();
    const int left = editor_.viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x() -
                     editor_.horizontalScrollBar()->value() + int(editor_.document()->documentMargin());
    for (int i = 0; i < 200; ++i) {
      const int x = left + int(i * dpi / 8);
      if (x > width()) break;
      const int h = i % 8 == 0 ? 12 : i % 4 == 0 ? 8 : 4;
      p.drawLine(x, height() - h, x, height());
    }
  }

 private:
  QTextEdit& editor_;
};

TLetterDesign::TLetterDesign(data::DataSet& records, QWidget* parent) : QDialog(parent), records_(records) {
  setObjectName(QStringLiteral("TLetterDesign"));
  setWindowTitle(QStringLiteral("Letter Designer"));
  resize(900, 760);
  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  layout->setMenuBar(menus);
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  mnuSaveRTF = file->addAction(QStringLiteral("&Save as RTF"));
  mnuLoadRTF = file->addAction(QStringLiteral("&Load RTF"));
  mnuInsertRTF = file->addAction(QStringLiteral("&Insert RTF"));
  QMenu* edit = menus->addMenu(QStringLiteral("&Edit"));
  mnuFind = edit->addAction(QStringLiteral("&Find"));
  mnuFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
  mnuReplace = edit->addAction(QStringLiteral("&Replace"));
  mnuReplace->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  mnuSpellCheck = edit->addAction(QStringLiteral("&Spell Check"));
  mnuSpellCheck->setShortcut(QKeySequence(Qt::Key_F7));
  mnuPageBreak = edit->addAction(QStringLiteral("&Insert Page Break"));
  QMenu* settings = menus->addMenu(QStringLiteral("&Settings"));
  mnuParagraph = settings->addAction(QStringLiteral("&Paragraph Settings"));
  mnuPageSettings = settings->addAction(QStringLiteral("Pa&ge Settings"));
  mnuWordWrap = settings->addAction(QStringLiteral("&Word Wrap is OFF"));
  mnuDefaultFont = settings->addAction(QString());

  // Toolbar.
  auto* bar = new QHBoxLayout;
  FontName = new QFontComboBox(this);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setToolTip(QStringLiteral("Font"));
  FontSize = new QComboBox(this);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setToolTip(QStringLiteral("Font Size"));
  FontSize->setEditable(true);
  // Enter in the font boxes (the box itself has the focus, its line edit
  // only its text) belongs to the box; see eventFilter.
  FontSize->installEventFilter(this);
  FontSize->lineEdit()->installEventFilter(this);
  FontName->installEventFilter(this);
  if (FontName->lineEdit()) FontName->lineEdit()->installEventFilter(this);
  for (int s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) FontSize->addItem(QString::number(s));
  auto colors = [&](const char* name, const QString& tip) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(tip);
    for (const char* n : {"black", "maroon", "green", "olive", "navy", "purple", "teal", "gray", "silver", "red",
                          "lime", "yellow", "blue", "fuchsia", "aqua", "white"}) {
      QPixmap px(12, 12);
      px.fill(QColor(QString::fromLatin1(n)));
      c->addItem(QIcon(px), QString::fromLatin1(n), QColor(QString::fromLatin1(n)));
    }
    return c;
  };
  TextColor = colors("TextColor", QStringLiteral("Text colour"));
  BackColor = colors("BackColor", QStringLiteral("Background colour"));
  BackColor->setCurrentIndex(15);
  TextColor->installEventFilter(this);  // Enter, as in the font boxes
  BackColor->installEventFilter(this);
  bar->addWidget(FontName);
  bar->addWidget(FontSize);
  bar->addWidget(TextColor);
  bar->addWidget(BackColor);
  auto tool = [&](const char* name, const QString& text, bool checkable) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(QString::fromLatin1(name).remove(QStringLiteral("Button")));
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
  };
  NormalButton = tool("NormalButton", QStringLiteral("N"), false);
  BoldButton = tool("BoldButton", QStringLiteral("B"), true);
  ItalicButton = tool("ItalicButton", QStringLiteral("I"), true);
  UnderlineButton = tool("UnderlineButton", QStringLiteral("U"), true);
  LeftButton = tool("LeftButton", QStringLiteral("Left"), false);
  CenterButton = tool("CenterButton", QStringLiteral("Center"), false);
  RightButton = tool("RightButton", QStringLiteral("Right"), false);
  JustifyButton = tool("JustifyButton", QStringLiteral("Justify"), false);
  CopyButton = tool("CopyButton", QStringLiteral("Copy"), false);
  CutButton = tool("CutButton", QStringLiteral("Cut"), false);
  PasteButton = tool("PasteButton", QStringLiteral("Paste"), false);
  bar->addStretch();
  layout->addLayout(bar);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Description"), this));
  Description = new QLineEdit(this);
  Description->setObjectName(QStringLiteral("Description"));
  Description->setMaxLength(50);
  top->addWidget(Description, 1);
  top->addWidget(new QLabel(QStringLiteral("Insert field"), this));
  FieldList = new QComboBox(this);
  FieldList->setObjectName(QStringLiteral("FieldList"));
  for (const std::string& n : mergeFieldNames()) FieldList->addItem(QString::fromStdString(n));
  top->addWidget(FieldList);
  top->addWidget(new QLabel(QStringLiteral("Insert page number"), this));
  PageFieldList = new QComboBox(this);
  PageFieldList->setObjectName(QStringLiteral("PageFieldList"));
  PageFieldList->addItems({QStringLiteral("Page number"), QStringLiteral("Number of pages")});
  PageFieldList->setToolTip(QStringLiteral("Into the header or the footer: the number of the page it prints on, or of all pages"));
  PageFieldList->setEnabled(false);
  top->addWidget(PageFieldList);
  RunningPagesList = new QComboBox(this);
  RunningPagesList->setObjectName(QStringLiteral("RunningPagesList"));
  RunningPagesList->addItems({QStringLiteral("every page"), QStringLiteral("the first page"), QStringLiteral("even pages")});
  RunningPagesList->setToolTip(QStringLiteral("The header and footer shown: of every page, of the first page, of the even pages"));
  top->addWidget(RunningPagesList);
  layout->addLayout(top);

  Editor = new LetterEditor(this);
  Editor->installEventFilter(this);  // the character shortcuts
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setAcceptRichText(true);
  Editor->setTabChangesFocus(false);
  platform::markScrollThumbs(*Editor);  // beside the white page the stock thumb reads as the groove
  Ruler = new LetterRuler(*Editor, this);
  layout->addWidget(Ruler);
  auto running = [&](const char* name, const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, this);
    label->setFixedWidth(48);
    row->addWidget(label);
    auto* e = new QTextEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setAcceptRichText(true);
    e->setTabChangesFocus(false);
    e->setFixedHeight(64);
    e->installEventFilter(this);
    row->addWidget(e, 1);
    label->setBuddy(e);
    return std::make_pair(row, e);
  };
  auto [headerRow, header] = running("HeaderEditor", QStringLiteral("Header"));
  auto [footerRow, footer] = running("FooterEditor", QStringLiteral("Footer"));
  HeaderEditor = header;
  FooterEditor = footer;
  layout->addLayout(headerRow);
  layout->addWidget(Editor, 1);
  layout->addLayout(footerRow);
  platform::rtf::setPageLayout(*Editor->document(), platform::rtf::PageLayout{});
  platform::rtf::setDefaultTabStop(*Editor->document(), platform::rtf::kDefaultTabStop);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  PreviewButton = new QPushButton(QStringLiteral("Preview"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  OkButton->setDefault(true);
  for (QPushButton* b : {OkButton, CancelButton, PreviewButton, HelpButton}) bottom->addWidget(b);
  layout->addLayout(bottom);

  // "quillv.dct" is Debian's English dictionary; "quillvu.dct" a word list in the home.
  SetDictionaries(platform::Speller::defaultMainDictionary(),
                  QString::fromStdString(platform::homeFolder()) + QLatin1String(data::kUserWordsName));
  defaultFont_ = readDefaultFont();
  mnuDefaultFont->setText(defaultFontCaption(defaultFont_));

  connect(FieldList, &QComboBox::activated, this, &TLetterDesign::FieldClick);
  connect(PageFieldList, &QComboBox::activated, this, &TLetterDesign::PageFieldClick);
  connect(RunningPagesList, &QComboBox::activated, this, &TLetterDesign::RunningPagesClick);
  connect(OkButton, &QPushButton::clicked, this, &TLetterDesign::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TLetterDesign::CancelButtonClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TLetterDesign::PreviewButtonClick);
  connect(mnuSaveRTF, &QAction::triggered, this, &TLetterDesign::mnuSaveRTFClick);
  connect(mnuLoadRTF, &QAction::triggered, this, &TLetterDesign::mnuLoadRTFClick);
  connect(mnuInsertRTF, &QAction::triggered, this, &TLetterDesign::mnuInsertRTFClick);
  connect(mnuFind, &QAction::triggered, this, &TLetterDesign::mnuFindClick);
  connect(mnuReplace, &QAction::triggered, this, &TLetterDesign::mnuReplaceClick);
  connect(mnuSpellCheck, &QAction::triggered, this, &TLetterDesign::mnuSpellCheckClick);
  connect(mnuPageBreak, &QAction::triggered, this, &TLetterDesign::mnuPageBreakClick);
  connect(mnuParagraph, &QAction::triggered, this, &TLetterDesign::mnuParagraphClick);
  connect(mnuPageSettings, &QAction::triggered, this, &TLetterDesign::mnuPageSettingsClick);
  connect(mnuWordWrap, &QAction::triggered, this, &TLetterDesign::mnuWordWrapClick);
  connect(mnuDefaultFont, &QAction::triggered, this, &TLetterDesign::mnuDefaultFontClick);
  connect(FontName, &QFontComboBox::textActivated, this, [this](const QString& f) {
    QTextCharFormat fmt;
    fmt.setFontFamilies({f});
    mergeFormat(fmt);
  });
  connect(FontSize, &QComboBox::textActivated, this, [this](const QString& s) {
    if (s.toDouble() >= 1) {
      QTextCharFormat fmt;
      fmt.setFontPointSize(s.toDouble());
      mergeFormat(fmt);
    }
  });
  connect(TextColor, &QComboBox::activated, this, [this](int i) {
    QTextCharFormat fmt;
    fmt.setForeground(TextColor->itemData(i).value<QColor>());
    mergeFormat(fmt);
  });
  connect(BackColor, &QComboBox::activated, this, [this](int i) {
    QTextCharFormat fmt;
    fmt.setBackground(BackColor->itemData(i).value<QColor>());
    mergeFormat(fmt);
  });
  connect(NormalButton, &QToolButton::clicked, this, [this] {
    QTextCharFormat fmt;
    fmt.setFontWeight(QFont::Normal);
    fmt.setFontItalic(false);
    fmt.setFontUnderline(false);
    mergeFormat(fmt);
  });
  connect(BoldButton, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat fmt;
    fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(fmt);
  });
  connect(ItalicButton, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat fmt;
    fmt.setFontItalic(on);
    mergeFormat(fmt);
  });
  connect(UnderlineButton, &QToolButton::clicked, this, [this](bool on) {
    QTextCharFormat fmt;
    fmt.setFontUnderline(on);
    mergeFormat(fmt);
  });
  auto align = [this](Qt::Alignment a) { return [this, a] { activeEditor()->setAlignment(a); }; };
  connect(LeftButton, &QToolButton::clicked, this, align(Qt::AlignLeft));
  connect(RightButton, &QToolButton::clicked, this, align(Qt::AlignRight));
  connect(CenterButton, &QToolButton::clicked, this, align(Qt::AlignHCenter));
  connect(JustifyButton, &QToolButton::clicked, this, align(Qt::AlignJustify));
  connect(CopyButton, &QToolButton::clicked, Editor, &QTextEdit::copy);
  connect(CutButton, &QToolButton::clicked, Editor, &QTextEdit::cut);
  connect(PasteButton, &QToolButton::clicked, Editor, &QTextEdit::paste);
  connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { showCurrentFormat(); });
  for (QTextEdit* e : {Editor, HeaderEditor, FooterEditor}) {
    connect(e, &QTextEdit::currentCharFormatChanged, this, [e] { typeOutsideFields(*e); });
    connect(e, &QTextEdit::textChanged, this, [e] { shadeFields(*e); });
  }
}

// A page-number field is its number: what is typed beside it (at the end
// of a header whose last text is a field, say) is text of its own, never
// more of the field, which would print in place of all of it.
void TLetterDesign::typeOutsideFields(QTextEdit& e) {
  if (e.textCursor().hasSelection()) return;
  QTextCharFormat f = e.currentCharFormat();
  if (!f.hasProperty(platform::rtf::kPageFieldProperty) && !f.hasProperty(platform::rtf::kMergeFieldProperty)) return;
  f.clearProperty(platform::rtf::kPageFieldProperty);
  f.clearProperty(platform::rtf::kMergeFieldProperty);
  e.setCurrentCharFormat(f);
}

// Fields are shown shaded, as word processors show them: the number there
// is the field's, replaced on every printed page.
void TLetterDesign::shadeFields(QTextEdit& e) {
  QList<QTextEdit::ExtraSelection> shaded;
  for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().hasProperty(platform::rtf::kPageFieldProperty)) continue;
      QTextEdit::ExtraSelection field;
      field.cursor = QTextCursor(e.document());
      field.cursor.setPosition(f.position());
      field.cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      field.format.setBackground(QColor(0xD8, 0xD8, 0xD8));
      shaded << field;
    }
  if (!shaded.isEmpty() || !e.extraSelections().isEmpty()) e.setExtraSelections(shaded);
}

void TLetterDesign::SetDictionaries(const QString& mainBase, const QString& userPath) {
  mainDictionary_ = mainBase;
  userDictionary_ = userPath;
  // "&Spell Check" only with the main dictionary there.
  mnuSpellCheck->setEnabled(!mainBase.isEmpty() && QFile::exists(mainBase + ".dic"));
}

void TLetterDesign::mergeFormat(const QTextCharFormat& f) {
  QTextEdit* e = activeEditor();
  QTextCursor c = e->textCursor();
  c.mergeCharFormat(f);
  e->mergeCurrentCharFormat(f);
  e->setFocus();
}

void TLetterDesign::showCurrentFormat() {
  const QTextCharFormat f = Editor->currentCharFormat();
  BoldButton->setChecked(f.fontWeight() >= QFont::Bold);
  ItalicButton->setChecked(f.fontItalic());
  UnderlineButton->setChecked(f.fontUnderline());
  const QStringList fams = f.fontFamilies().toStringList();
  if (!fams.isEmpty()) FontName->setCurrentFont(QFont(fams.first()));
  if (f.fontPointSize() > 0) FontSize->setEditText(QString::number(f.fontPointSize()));
}

void TLetterDesign::applyPageLayout() {
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*Editor->document()));
  Editor->document()->setDocumentMargin(4);
  if (wordWrap_) {
    Editor->setLineWrapMode(QTextEdit::WidgetWidth);
  } else {
    // Off: lines break where the page's text width ends, as printed.
    Editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    Editor->setLineWrapColumnOrWidth(int(platform::rtf::unitsFromTwips(l.textWidth())));
  }
  for (QTextEdit* e : {HeaderEditor, FooterEditor}) {
    e->setLineWrapMode(Editor->lineWrapMode());
    e->setLineWrapColumnOrWidth(Editor->lineWrapColumnOrWidth());
  }
  mnuWordWrap->setText(wordWrap_ ? QStringLiteral("&Word Wrap is ON") : QStringLiteral("&Word Wrap is OFF"));
  Ruler->update();
}

void TLetterDesign::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) FormActivate();
}

void TLetterDesign::FormActivate() {
  if (activated_) return;
  activated_ = true;
  wordWrap_ = false;
  // The letter opens at its start: the document was read in through a
  // cursor of its own, which leaves the editor's caret after the last line.
  Editor->setTextCursor(QTextCursor(Editor->document()));
  if (newLetter_) takeDefaultFont();
  // A letter emptied by the user starts again as a new one does.
  empty_ = Editor->document()->isEmpty();
  connect(Editor->document(), &QTextDocument::contentsChanged, this, [this] {
    const bool empty = Editor->document()->isEmpty();
    if (empty && !empty_) {
      empty_ = true;  // what follows changes the document again
      if (!loading_) takeDefaultFont();
    }
    empty_ = empty;
  });
  loadRunningText();
  // The letter opens at its start (caret set above).
  Editor->horizontalScrollBar()->setValue(0);
  Editor->verticalScrollBar()->setValue(0);
  Editor->setFocus();
}

void TLetterDesign::FieldClick(int index) {
  if (index < 0) return;
  QTextEdit* e = activeEditor();
  e->textCursor().insertText(QLatin1Char('[') + FieldList->itemText(index) + QLatin1Char(']'), e->currentCharFormat());
  e->setFocus();
}

void TLetterDesign::PageFieldClick(int index) {
  QTextEdit* e = activeEditor();
  if (index < 0 || e == Editor) return;  // the body has no page numbers of its own
  // The field shows the number of the first page this header or footer is
  // on, or the letter's number of pages; printed, each page's.
  QTextCharFormat f = e->currentCharFormat();
  f.setProperty(platform::rtf::kPageFieldProperty,
                int(index == 0 ? platform::rtf::PageField::Page : platform::rtf::PageField::NumPages));
  QTextCursor c = e->textCursor();
  c.insertText(QString::number(index == 0 ? shownPage() : platform::rtf::pageCount(*Editor->document())), f);
  // What is typed next is text again.
  f.clearProperty(platform::rtf::kPageFieldProperty);
  c.setCharFormat(f);
  e->setTextCursor(c);
  e->setCurrentCharFormat(f);
  e->setFocus();
}

void TLetterDesign::RunningPagesClick(int index) {
  if (index < 0 || index == runningPages_) return;
  storeRunningText();
  runningPages_ = index;
  loadRunningText();
}

void TLetterDesign::loadRunningText() {
  for (QTextEdit* e : {HeaderEditor, FooterEditor}) {
    const auto kind = e == HeaderEditor ? platform::rtf::RunningKind::Header : platform::rtf::RunningKind::Footer;
    const QTextDocument* running = platform::rtf::runningText(*Editor->document(), kind, platform::rtf::RunningPages(runningPages_));
    QTextDocument* shown = nullptr;
    if (running) {
      // Its page fields show this letter's numbers, never the result the
      // word processor last left in them.
      shown = platform::rtf::withPageNumbers(*running, shownPage(), shownPages(*running)).release();
      shown->setParent(e);
      shown->setUseDesignMetrics(running->useDesignMetrics());
      shown->clearUndoRedoStacks();
      shown->setModified(false);
    } else {
      shown = new QTextDocument(e);
      shown->setDefaultFont(defaultFontFormat(defaultFont_).font());
    }
    shown->setDocumentMargin(4);
    // The editor's first document is its own (it goes with the change); a
    // copy made here is deleted here.
    QTextDocument* old = e->document();
    const bool made = old && old->parent() == e;
    e->setDocument(shown);
    if (made) old->deleteLater();
    shadeFields(*e);
  }
  applyPageLayout();
}

int TLetterDesign::shownPage() const {
  // The even pages' own header is first seen on page 2; the others on page 1.
  return platform::rtf::RunningPages(runningPages_) == platform::rtf::RunningPages::Even ? 2 : 1;
}

int TLetterDesign::shownPages(const QTextDocument& running) const {
  // Counted only for a "number of pages" field: that lays the letter out.
  for (QTextBlock b = running.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (platform::rtf::PageField(it.fragment().charFormat().intProperty(platform::rtf::kPageFieldProperty)) ==
          platform::rtf::PageField::NumPages)
        return platform::rtf::pageCount(*Editor->document());
  return 1;
}

void TLetterDesign::storeRunningText() {
  for (QTextEdit* e : {HeaderEditor, FooterEditor}) {
    const auto kind = e == HeaderEditor ? platform::rtf::RunningKind::Header : platform::rtf::RunningKind::Footer;
    const QTextDocument* before = platform::rtf::runningText(*Editor->document(), kind, platform::rtf::RunningPages(runningPages_));
    // An untouched header stays as it came, with its own layout.
    if (!e->document()->isModified() && (before || e->document()->isEmpty())) continue;
    const auto pages = platform::rtf::RunningPages(runningPages_);
    platform::rtf::setRunningText(*Editor->document(), kind, pages, e->document());
    e->document()->setModified(false);
    // A first page's or even pages' own header prints only where the letter says they have one.
    if (pages != platform::rtf::RunningPages::All && !e->document()->isEmpty()) {
      platform::rtf::RunningSetup setup = platform::rtf::runningSetupOf(*Editor->document());
      if (pages == platform::rtf::RunningPages::First) setup.titlePage = true;
      else setup.facingPages = true;
      platform::rtf::setRunningSetup(*Editor->document(), setup);
    }
  }
}

void TLetterDesign::takeDefaultFont() {
  // The empty letter itself takes the default font, not only the caret:
  // a caret key pressed (or a click) before typing drops the caret's format
  // and falls back to the paragraph's and the document's.
  const QTextCharFormat f = defaultFontFormat(defaultFont_);
  Editor->document()->setDefaultFont(f.font());
  QTextCursor all(Editor->document());
  all.select(QTextCursor::Document);
  all.mergeBlockCharFormat(f);
  all.mergeCharFormat(f);
  SetDefaultFontNow();
}

void TLetterDesign::SetDefaultFontNow() { Editor->mergeCurrentCharFormat(defaultFontFormat(defaultFont_)); }

void TLetterDesign::OkButtonClick() {
  storeRunningText();
  store_ = true;
  accept();
}

void TLetterDesign::CancelButtonClick() {
  store_ = false;
  reject();
}

bool TLetterDesign::eventFilter(QObject* watched, QEvent* event) {
  // The toolbar, "Insert field" and "Insert page number" work on the text
  // last given the focus: the body, the header or the footer.
  if (event->type() == QEvent::FocusIn && (watched == Editor || watched == HeaderEditor || watched == FooterEditor)) {
    lastEditor_ = static_cast<QTextEdit*>(watched);
    PageFieldList->setEnabled(lastEditor_ != Editor);
  }
  // Enter in the font name or size box takes what was typed there (in a
  // colour list, the colour shown) and goes back to the text; it does not
  // reach the dialog's default button, which would end the edit.
  QComboBox* box = nullptr;
  if (watched == FontSize || watched == FontSize->lineEdit()) box = FontSize;
  if (watched == FontName || (watched && watched == FontName->lineEdit())) box = FontName;
  if (watched == TextColor || watched == BackColor) box = static_cast<QComboBox*>(watched);
  if (box && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (box == TextColor || box == BackColor) emit box->activated(box->currentIndex());  // the colour shown
      else takeTypedFont(box);
      return true;
    }
  }
  // Ctrl+B, Ctrl+I and Ctrl+U in the text do what the toolbar's buttons do.
  if ((watched == Editor || watched == HeaderEditor || watched == FooterEditor) && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    QToolButton* button = nullptr;
    if (key->modifiers() == Qt::ControlModifier) {
      if (key->key() == Qt::Key_B) button = BoldButton;
      else if (key->key() == Qt::Key_I) button = ItalicButton;
      else if (key->key() == Qt::Key_U) button = UnderlineButton;
    }
    if (button) {
      event->accept();
      if (event->type() == QEvent::KeyPress) button->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLetterDesign::takeTypedFont(QComboBox* box) {
  const QString typed = box->currentText().trimmed();
  QTextCharFormat fmt;
  if (box == FontSize) {
    const double size = typed.toDouble();
    if (size >= 1) fmt.setFontPointSize(size);
  } else {
    const int i = FontName->findText(typed, Qt::MatchFixedString);
    if (i >= 0) fmt.setFontFamilies({FontName->itemText(i)});
  }
  if (fmt.properties().isEmpty()) {
    showCurrentFormat();  // nothing usable typed: the box shows the text's font again
    Editor->setFocus();
  } else {
    mergeFormat(fmt);
    showCurrentFormat();
  }
}

void TLetterDesign::closeEvent(QCloseEvent* event) {
  // The close box stores the letter, as "Ok" does.
  storeRunningText();
  store_ = true;
  QDialog::closeEvent(event);
  accept();
}

void TLetterDesign::PreviewButtonClick() {
  storeRunningText();
  LetterJobRequest request;
  request.addresses = &records_;
  request.letter = Editor->document();
  request.printing = false;
  request.parent = this;
  runLetterJob(request);
}

QString TLetterDesign::chooseFile(bool save) {
  QFileDialog dialog(this, save ? QStringLiteral("Save as RTF") : QStringLiteral("Open"), QString(),
                     save ? QStringLiteral("RTF files (*.RTF *.rtf);;all files (*.*) (*)") : importFilter());
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TLetterDesign::mnuSaveRTFClick() {
  storeRunningText();
  const QString path = chooseFile(true);
  if (path.isEmpty()) return;
  // By the output rule: never over the open address file or a file another
  // copy holds, never through another user's link, and an earlier file of
  // the name stays as it was unless the new one is written whole.
  data::OutputFile out;
  const QByteArray rtf = platform::rtf::writeRtf(*Editor->document());
  if (!out.open(path.toLocal8Bit().toStdString(), data::FilesRead::openTables()) ||
      !out.write(rtf.constData(), std::size_t(rtf.size())) || !out.commit())
    platform::prompts().error(out.error());
}

void TLetterDesign::mnuLoadRTFClick() {
  const QString path = chooseFile(false);
  if (path.isEmpty()) return;
  // The rule of the letters window's Import...: a word processor's document
  // converted, any other file that is not text refused with the letter as it was.
  loading_ = true;  // the document is emptied first, on its way to the file's text
  const ImportedLetter imported = importLetterFileShowingProgress(this, path, *Editor->document());
  loading_ = false;
  if (!imported.ok) {
    platform::prompts().error(imported.message.toStdString());
    return;
  }
  loadRunningText();
  if (const QString told = imported.toldInWindow(); !told.isEmpty()) platform::prompts().info(told.toStdString());
}

void TLetterDesign::mnuInsertRTFClick() {
  const QString path = chooseFile(false);
  if (path.isEmpty()) return;
  ImportedLetter imported = readLetterFileShowingProgress(this, path);
  if (!imported.ok) {
    platform::prompts().error(imported.message.toStdString());
    return;
  }
  QTextCursor c = Editor->textCursor();
  const bool leftOut = platform::rtf::insertRtf(imported.rtf, c).runningLeftOut;
  imported.notice = takeMergeFields(*Editor->document());
  QStringList told;
  if (const QString more = imported.toldInWindow(); !more.isEmpty()) told << more;
  // A letterhead or page number of the other document is no part of the
  // text; the letter keeps its own (Load RTF takes a document whole).
  if (leftOut)
    told << QStringLiteral("The header and footer of %1 were left out: Insert RTF inserts a document's text; "
                           "Load RTF takes a document whole, with its header and footer.")
                .arg(path);
  if (!told.isEmpty()) platform::prompts().info(told.join(QLatin1Char(' ')).toStdString());
}

void TLetterDesign::mnuFindClick() {
  TFindDialog d(*Editor, false, this);
  platform::runModal(d);
}

void TLetterDesign::mnuReplaceClick() {
  TFindDialog d(*Editor, true, this);
  platform::runModal(d);
}

void TLetterDesign::mnuSpellCheckClick() {
  TSpellCheckDialog d(*Editor, mainDictionary_, userDictionary_, this);
  platform::runModal(d);
}

void TLetterDesign::mnuPageBreakClick() {
  if (!platform::prompts().ask("PAGE BREAK", "Insert a page break?", false)) return;
  QTextCursor c = Editor->textCursor();
  QTextBlockFormat b = c.blockFormat();
  b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  c.insertBlock(b, Editor->currentCharFormat());
  Editor->setTextCursor(c);
}

void TLetterDesign::mnuParagraphClick() {
  TParagraphPropDlg d(Editor->textCursor().blockFormat(), this);
  if (platform::runModal(d) != QDialog::Accepted) return;
  QTextCursor c = Editor->textCursor();
  c.setBlockFormat(d.Format(c.blockFormat()));
}

void TLetterDesign::mnuPageSettingsClick() {
  TPageSettingsDialog d(platform::rtf::pageLayoutOf(*Editor->document()), this);
  if (platform::runModal(d) == QDialog::Accepted) platform::rtf::setPageLayout(*Editor->document(), d.Layout());
  // The text is laid out anew on the page as it now is.
  applyPageLayout();
}

void TLetterDesign::mnuWordWrapClick() {
  wordWrap_ = !wordWrap_;
  applyPageLayout();
}

void TLetterDesign::mnuDefaultFontClick() {
  QFont initial(defaultFont_.name, defaultFont_.size);
  initial.setBold(defaultFont_.bold);
  initial.setItalic(defaultFont_.italic);
  // A family that is not installed prints in the one the font matching
  // puts in its place: the dialog shows that one (with its styles), not
  // the first family of its list.
  const QString printed = QFontInfo(initial).family();
  if (!printed.isEmpty()) initial.setFamilies({printed});
  QFontDialog d(initial, this);
  d.setOption(QFontDialog::DontUseNativeDialog);
  if (printed.compare(defaultFont_.name, Qt::CaseInsensitive) != 0)
    d.setWindowTitle(QStringLiteral("Default Font: ") + defaultFont_.name + QStringLiteral(" prints as ") + printed);
  // What is left as shown stays as stored (the substitute, or another size
  // the dialog may show, is not a choice).
  const QFont shown = d.currentFont();
  if (platform::runModal(d) == QDialog::Accepted) {
    const QFont f = d.currentFont();
    DefaultFont chosen = defaultFont_;
    if (f.family() != shown.family()) chosen.name = f.family();
    if (f.pointSize() != shown.pointSize() && f.pointSize() > 0) chosen.size = f.pointSize();
    if (f.bold() != shown.bold()) chosen.bold = f.bold();
    if (f.italic() != shown.italic()) chosen.italic = f.italic();
    defaultFont_ = chosen;
    // A letter with nothing in it yet takes the font whole, its paragraph
    // and the document's default too, as a new one does.
    if (Editor->document()->isEmpty()) takeDefaultFont();
    else SetDefaultFontNow();
  }
  mnuDefaultFont->setText(defaultFontCaption(defaultFont_));
  writeDefaultFont(defaultFont_);
}

}  // namespace letters

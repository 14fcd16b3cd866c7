/*
 * Modal dialogs for the letter editor: page settings, paragraph properties, find/replace and spell
 * check. The page settings dialog shows a PageLayout in twips converted to the chosen unit and
 * converts back in Layout(). The paragraph dialog converts a block format's 1/96-inch values and
 * returns the edited copy from Format(). Find and spell check work directly on the QTextEdit they
 * are given. Spell check walks the document from position_ one unknown word at a time, waiting for
 * Replace, Skip or Add before moving on, and leaves the caret at the start when done.
 */
#include "letter_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/prompts.h"

namespace letters {

namespace {

// Every box gets three decimals and a range symmetric about zero, ±100 unless the caller widens
// it.
QDoubleSpinBox* spin(QWidget* parent, const char* name, double max = 100) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setDecimals(3);
  s->setRange(-max, max);
  return s;
}

QDialogButtonBox* okCancel(QDialog* d) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

}  // namespace

// --- page settings ---------------------------------------------------------

TPageSettingsDialog::TPageSettingsDialog(const platform::rtf::PageLayout& l, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TPageSettingsDialog"));
  setWindowTitle(QStringLiteral("Page Settings"));
  auto* form = new QFormLayout(this);
  Units = new QComboBox(this);
  Units->setObjectName(QStringLiteral("Units"));
  Units->addItems({QStringLiteral("Inch"), QStringLiteral("Cm"), QStringLiteral("Twips")});
  form->addRow(QStringLiteral("Units"), Units);
  // The wide limit allows page sizes shown in twips, where a letter page is 12240.
  PaperWidth = spin(this, "PaperWidth", 1e6);
  PaperHeight = spin(this, "PaperHeight", 1e6);
  MarginLeft = spin(this, "MarginLeft", 1e6);
  MarginRight = spin(this, "MarginRight", 1e6);
  MarginTop = spin(this, "MarginTop", 1e6);
  MarginBottom = spin(this, "MarginBottom", 1e6);
  form->addRow(QStringLiteral("Page width"), PaperWidth);
  form->addRow(QStringLiteral("Page height"), PaperHeight);
  form->addRow(QStringLiteral("Left margin"), MarginLeft);
  form->addRow(QStringLiteral("Right margin"), MarginRight);
  form->addRow(QStringLiteral("Top margin"), MarginTop);
  form->addRow(QStringLiteral("Bottom margin"), MarginBottom);
  form->addRow(okCancel(this));
  PaperWidth->setValue(l.paperWidth * perTwip_);
  PaperHeight->setValue(l.paperHeight * perTwip_);
  MarginLeft->setValue(l.marginLeft * perTwip_);
  MarginRight->setValue(l.marginRight * perTwip_);
  MarginTop->setValue(l.marginTop * perTwip_);
  MarginBottom->setValue(l.marginBottom * perTwip_);
  connect(Units, &QComboBox::currentIndexChanged, this, &TPageSettingsDialog::unitsChanged);
}

void TPageSettingsDialog::unitsChanged() {
  // Layout() is read before perTwip_ changes, so the boxes are converted to twips with the old
  // unit and then shown in the new one. For example, 1 inch becomes 1440 twips, which shows as
  // 2.54 cm.
  const platform::rtf::PageLayout l = Layout();
  // Units per twip for each item: Inch 1/1440, Cm 2.54/1440, Twips 1.
  perTwip_ = Units->currentIndex() == 0 ? 1.0 / 1440 : Units->currentIndex() == 1 ? 2.54 / 1440 : 1.0;
  PaperWidth->setValue(l.paperWidth * perTwip_);
  PaperHeight->setValue(l.paperHeight * perTwip_);
  MarginLeft->setValue(l.marginLeft * perTwip_);
  MarginRight->setValue(l.marginRight * perTwip_);
  MarginTop->setValue(l.marginTop * perTwip_);
  MarginBottom->setValue(l.marginBottom * perTwip_);
}

platform::rtf::PageLayout TPageSettingsDialog::Layout() const {
  // Each value is rounded to the nearest whole twip, so 0.5 inch at 1/1440 per twip gives 720.
  auto tw = [this](const QDoubleSpinBox* s) { return int(std::lround(s->value() / perTwip_)); };
  // The positional initializer must list values in PageLayout's member order: width, height, then
  // the left, right, top and bottom margins.
  return platform::rtf::sanitised(platform::rtf::PageLayout{tw(PaperWidth), tw(PaperHeight), tw(MarginLeft),
                                                            tw(MarginRight), tw(MarginTop), tw(MarginBottom)});
}

// --- paragraph -------------------------------------------------------------

TParagraphPropDlg::TParagraphPropDlg(const QTextBlockFormat& f, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TParagraphPropDlg"));
  setWindowTitle(QStringLiteral("Paragraph Properties"));
  auto* form = new QFormLayout(this);
  Units = new QComboBox(this);
  Units->setObjectName(QStringLiteral("Units"));
  Units->addItems({QStringLiteral("Inch"), QStringLiteral("Cm")});
  form->addRow(QStringLiteral("Units"), Units);
  LeftIndent = spin(this, "LeftIndent");
  RightIndent = spin(this, "RightIndent");
  FirstIndent = spin(this, "FirstIndent");
  SameAsLeft = new QRadioButton(QStringLiteral("Same as Left Indent"), this);
  IndentedBy = new QRadioButton(QStringLiteral("Indented by"), this);
  SpaceBefore = spin(this, "SpaceBefore", 1000);
  SpaceAfter = spin(this, "SpaceAfter", 1000);
  LineHeight = spin(this, "LineHeight", 1000);
  form->addRow(QStringLiteral("Left indent"), LeftIndent);
  form->addRow(QStringLiteral("Right indent"), RightIndent);
  form->addRow(SameAsLeft);
  form->addRow(IndentedBy, FirstIndent);
  form->addRow(QStringLiteral("Space before (pt)"), SpaceBefore);
  form->addRow(QStringLiteral("Space after (pt)"), SpaceAfter);
  form->addRow(QStringLiteral("Line height (pt, 0 single)"), LineHeight);
  form->addRow(okCancel(this));
  // Document units are 1/96 inch; spacing in points is 0.75 of them.
  LeftIndent->setValue(f.leftMargin() / 96);
  RightIndent->setValue(f.rightMargin() / 96);
  FirstIndent->setValue(f.textIndent() / 96);
  (f.textIndent() == 0 ? SameAsLeft : IndentedBy)->setChecked(true);
  // There are 96 units but 72 points per inch, so 16 units show as 12 pt.
  SpaceBefore->setValue(f.topMargin() * 0.75);
  SpaceAfter->setValue(f.bottomMargin() * 0.75);
  // Only a minimum line height is shown; every other height type shows 0, which means single
  // spacing.
  LineHeight->setValue(f.lineHeightType() == QTextBlockFormat::MinimumHeight ? f.lineHeight() * 0.75 : 0);
  // Switching units rescales only the three indent boxes, multiplying by 2.54 for Cm or dividing
  // by it for Inch. Spacing stays in points.
  connect(Units, &QComboBox::currentIndexChanged, this, [this](int i) {
    const double k = i == 1 ? 2.54 : 1 / 2.54;
    for (QDoubleSpinBox* s : {LeftIndent, RightIndent, FirstIndent}) s->setValue(s->value() * k);
  });
}

// `f` is taken by value, so any properties the dialog does not set keep the caller's values.
QTextBlockFormat TParagraphPropDlg::Format(QTextBlockFormat f) const {
  const double perUnit = 96 / unitsPerInch();
  f.setLeftMargin(LeftIndent->value() * perUnit);
  f.setRightMargin(RightIndent->value() * perUnit);
  // With "Same as Left Indent" chosen, the first-line indent is 0 whatever FirstIndent holds.
  f.setTextIndent(IndentedBy->isChecked() ? FirstIndent->value() * perUnit : 0);
  f.setTopMargin(SpaceBefore->value() / 0.75);
  f.setBottomMargin(SpaceAfter->value() / 0.75);
  // A height of 0 or less falls back to single spacing.
  if (LineHeight->value() > 0) f.setLineHeight(LineHeight->value() / 0.75, QTextBlockFormat::MinimumHeight);
  else f.setLineHeight(100, QTextBlockFormat::SingleHeight);
  return f;
}

// --- find and replace ------------------------------------------------------

TFindDialog::TFindDialog(QTextEdit& editor, bool replace, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName(replace ? QStringLiteral("TReplaceDialog") : QStringLiteral("TFindDialog"));
  setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  auto* form = new QFormLayout(this);
  FindText = new QLineEdit(this);
  FindText->setObjectName(QStringLiteral("FindText"));
  ReplaceText = new QLineEdit(this);
  ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
  MatchCase = new QCheckBox(QStringLiteral("Match case"), this);
  WholeWord = new QCheckBox(QStringLiteral("Whole word only"), this);
  form->addRow(QStringLiteral("Find what:"), FindText);
  if (replace) form->addRow(QStringLiteral("Replace with:"), ReplaceText);
  else ReplaceText->hide();
  form->addRow(MatchCase);
  form->addRow(WholeWord);
  auto* buttons = new QHBoxLayout;
  FindNextButton = new QPushButton(QStringLiteral("Find Next"), this);
  ReplaceButton = new QPushButton(QStringLiteral("Replace"), this);
  ReplaceAllButton = new QPushButton(QStringLiteral("Replace All"), this);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  buttons->addWidget(FindNextButton);
  if (replace) {
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
  } else {
    ReplaceButton->hide();
    ReplaceAllButton->hide();
  }
  buttons->addWidget(CloseButton);
  form->addRow(buttons);
  FindNextButton->setDefault(true);
  connect(FindNextButton, &QPushButton::clicked, this, [this] {
    if (!FindNext()) platform::prompts().info("Search string not found");
  });
  connect(ReplaceButton, &QPushButton::clicked, this, &TFindDialog::ReplaceOne);
  connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

QTextDocument::FindFlags TFindDialog::flags() const {
  QTextDocument::FindFlags f;
  if (MatchCase->isChecked()) f |= QTextDocument::FindCaseSensitively;
  if (WholeWord->isChecked()) f |= QTextDocument::FindWholeWords;
  return f;
}

// The search starts at the editor's cursor and does not wrap. After a match is selected, the next
// search goes on past it and returns false at the end of the text.
bool TFindDialog::FindNext() {
  if (FindText->text().isEmpty()) return false;
  const QTextCursor found = editor_.document()->find(FindText->text(), editor_.textCursor(), flags());
  if (found.isNull()) return false;
  editor_.setTextCursor(found);
  return true;
}

void TFindDialog::ReplaceOne() {
  QTextCursor c = editor_.textCursor();
  const Qt::CaseSensitivity cs = MatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Only a selection equal to the search text, under the Match case rule, is replaced. Otherwise
  // this click just finds the next match.
  if (c.hasSelection() && c.selectedText().compare(FindText->text(), cs) == 0) c.insertText(ReplaceText->text());
  editor_.setTextCursor(c);
  FindNext();
}

int TFindDialog::ReplaceAll() {
  // An empty search string is refused here, before the loop below could run on it.
  if (FindText->text().isEmpty()) return 0;
  int n = 0;
  QTextCursor edit(editor_.document());
  // The separate cursor groups all replacements into one edit block, so a single undo reverts them
  // all.
  edit.beginEditBlock();
  QTextCursor at(editor_.document());
  for (;;) {
    QTextCursor found = editor_.document()->find(FindText->text(), at, flags());
    if (found.isNull()) break;
    found.insertText(ReplaceText->text());
    // Searching resumes after the inserted text, so a replacement that contains the search string
    // is not matched again.
    at = found;
    ++n;
  }
  edit.endEditBlock();
  return n;
}

// --- spell check -----------------------------------------------------------

TSpellCheckDialog::TSpellCheckDialog(QTextEdit& editor, const QString& mainBase, const QString& userPath,
                                     QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setObjectName(QStringLiteral("TSpellCheckDialog"));
  setWindowTitle(QStringLiteral("Spell Check"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  PossibleError = new QLineEdit(this);
  PossibleError->setObjectName(QStringLiteral("PossibleError"));
  PossibleError->setReadOnly(true);
  ReplaceWith = new QLineEdit(this);
  ReplaceWith->setObjectName(QStringLiteral("ReplaceWith"));
  Suggestions = new QListWidget(this);
  Suggestions->setObjectName(QStringLiteral("Suggestions"));
  form->addRow(QStringLiteral("Possible spelling error"), PossibleError);
  form->addRow(QStringLiteral("Replace with"), ReplaceWith);
  form->addRow(QStringLiteral("Possible replacements"), Suggestions);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  ReplaceButton = button("ReplaceButton", QStringLiteral("Replace "));
  CancelButton = button("CancelButton", QStringLiteral("Cancel"));
  SkipButton = button("SkipButton", QStringLiteral("&Skip Word"));
  AddButton = button("AddButton", QStringLiteral("&Add Word"));
  HelpButton = button("HelpButton", QStringLiteral("Help"));
  layout->addLayout(buttons);
  speller_.openMain(mainBase);
  userHandle_ = speller_.openUser(userPath);
  // A handle of -1 means the user word list did not open, and Add Word is disabled.
  AddButton->setEnabled(userHandle_ != -1);
  connect(ReplaceButton, &QPushButton::clicked, this, &TSpellCheckDialog::ReplaceClick);
  connect(SkipButton, &QPushButton::clicked, this, &TSpellCheckDialog::SkipClick);
  connect(AddButton, &QPushButton::clicked, this, &TSpellCheckDialog::AddClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(Suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ReplaceWith->setText(i->text()); });
  connect(Suggestions, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* i) { ReplaceWith->setText(i->text()); });
}

TSpellCheckDialog::~TSpellCheckDialog() { speller_.close(); }

// activated_ makes the check start on the first show only. The single-shot timer runs
// CheckNextWord after the dialog is on screen.
void TSpellCheckDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  position_ = 0;
  QTimer::singleShot(0, this, &TSpellCheckDialog::CheckNextWord);
}

void TSpellCheckDialog::CheckNextWord() {
  // A word is a letter followed by letters or straight or curly apostrophes.
  static const QRegularExpression word(QStringLiteral("[\\p{L}][\\p{L}'\u2019]*"));
  QTextDocument* doc = editor_.document();
  for (;;) {
    const QTextCursor found = doc->find(word, position_);
    if (found.isNull()) break;
    // position_ moves past the whole match before any return, so Skip and Add continue after this
    // word.
    position_ = found.selectionEnd();
    QString w = found.selectedText();
    while (w.endsWith('\'') || w.endsWith(QChar(0x2019))) w.chop(1);
    if (w.isEmpty() || speller_.known(w)) continue;
    Suggestions->clear();
    const QStringList s = speller_.suggestions(w, 10);
    Suggestions->addItems(s);
    QTextCursor select(doc);
    select.setPosition(found.selectionStart());
    // The selection covers only the trimmed word, leaving trailing apostrophes out of a
    // replacement.
    select.setPosition(found.selectionStart() + w.size(), QTextCursor::KeepAnchor);
    editor_.setTextCursor(select);
    PossibleError->setText(w);
    // The first suggestion is offered, or the word itself when there are none.
    ReplaceWith->setText(s.isEmpty() ? w : s.first());
    return;
  }
  finished_ = true;
  hide();
  platform::prompts().info("Spell check complete");
  // After the completion message, the dialog is hidden and done() is queued on the event loop
  // rather than called inside this slot.
  QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

void TSpellCheckDialog::ReplaceClick() {
  QTextCursor c = editor_.textCursor();
  if (c.hasSelection()) {
    const int before = c.selectionEnd() - c.selectionStart();
    c.insertText(ReplaceWith->text());
    // position_ lies just past the replaced match, so it shifts by the length change. For example,
    // "occured" (7) becomes "occurred" (8) and position_ moves up by 1.
    position_ += int(ReplaceWith->text().size()) - before;
  }
  CheckNextWord();
  editor_.viewport()->update();
}

void TSpellCheckDialog::SkipClick() { CheckNextWord(); }

void TSpellCheckDialog::AddClick() {
  // The word shown as the possible error goes into the user list, then checking moves on.
  if (!PossibleError->text().isEmpty()) speller_.addWord(userHandle_, PossibleError->text());
  CheckNextWord();
}

void TSpellCheckDialog::done(int result) {
  QTextCursor c = editor_.textCursor();
  // The caret returns to the start of the letter, whether the check finished or was cancelled.
  c.movePosition(QTextCursor::Start);
  editor_.setTextCursor(c);
  speller_.close();
  QDialog::done(result);
  // Typing goes on in the letter, not in whatever had the focus before the
  // check began (a button, the description).
  editor_.setFocus(Qt::OtherFocusReason);
}

}  // namespace letters

#include "record_tools.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "xbase/error.h"
#include "help_windows.h"

namespace app {

namespace {

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
  auto* layout = new QHBoxLayout;
  for (QWidget* w : widgets) layout->addWidget(w);
  return layout;
}

char upperAZ(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

}  // namespace

TSearchBox::TSearchBox(const QStringList& orders, const QString& current, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSearchBox"));
  setWindowTitle(QStringLiteral("Search"));
  SearchOrder = new QComboBox(this);
  SearchOrder->addItems(orders);
  SearchOrder->setCurrentText(current);
  Prompt = new QLabel(this);
  SearchText = new QLineEdit(this);
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  OkButton->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  auto* orderLabel = new QLabel(QStringLiteral("Search &Order"), this);
  orderLabel->setBuddy(SearchOrder);  // Alt+O; the label shows the letter underlined, not the "&"
  layout->addWidget(orderLabel);
  layout->addWidget(SearchOrder);
  layout->addWidget(Prompt);
  layout->addWidget(SearchText);
  layout->addLayout(row({OkButton, HelpButton, CancelButton}));
  connect(SearchOrder, &QComboBox::currentIndexChanged, this, &TSearchBox::SearchOrderChange);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this, QStringLiteral("search")); });
  SearchOrderChange();
}

void TSearchBox::SearchOrderChange() {
  Prompt->setText(QStringLiteral("Search ") + SearchOrder->currentText() + QStringLiteral(" starting with..."));
  SearchText->setFocus();
}

void TSearchBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SearchOrderChange();
}

bool memoContains(const std::string& memo, const std::string& upperText) {
  if (memo.empty() || upperText.empty()) return false;
  const std::size_t n = std::min<std::size_t>(memo.size(), 32767);
  const std::size_t m = upperText.size();
  if (m > n) return false;
  const char first = upperText[0];
  for (std::size_t i = 0; i + m <= n; ++i) {
    if (upperAZ(memo[i]) != first) continue;
    std::size_t k = 1;
    while (k < m && upperAZ(memo[i + k]) == upperText[k]) ++k;
    if (k == m) return true;
  }
  return false;
}

TQVWSearching::TQVWSearching(data::DataSet& dataSet, const std::string& text, bool fromStart, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), fromStart_(fromStart) {
  setObjectName(QStringLiteral("TQVWSearching"));
  setWindowTitle(QStringLiteral("Searching"));
  for (char c : text) text_.push_back(upperAZ(c));
  SearchingLabel = StatusLabel;
  SearchingLabel->setText(QStringLiteral("Searching for: ") + QString::fromLocal8Bit(text.c_str()));
  Gauge->setVisible(false);
}

void TQVWSearching::firstShown() {
  dataSet_.disableControls();
  const uint32_t start = dataSet_.recno();
  uint32_t hit = 0;
  runTask([&](xbase::Progress& progress) { hit = search(fromStart_ ? 0 : start, progress); });
  found_ = hit != 0;
  if (found_) {
    dataSet_.go(hit);
  } else {
    if (start) dataSet_.go(start);
    platform::prompts().beep();
  }
  dataSet_.enableControls();
  accept();
}

namespace {

// Records of the view looked at in view order before the pass in file
// order: several screenfuls, so that a match near the top is found at once.
constexpr int kFirstInViewOrder = 500;

}  // namespace

uint32_t TQVWSearching::search(uint32_t after, xbase::Progress& progress) {
  xbase::Cursor& cursor = dataSet_.cursor();
  xbase::Table& table = dataSet_.table();
  const int memo = table.fieldIndex("MEMO");
  if (memo < 0) return 0;
  auto holdsText = [&](uint32_t r) {
    ++examined_;
    std::string text;
    try {
      text = table.memoText(table.rawRecord(r), table.field(memo));
    } catch (const xbase::Error&) {
      text.clear();  // a damaged memo holds nothing to find
    }
    return memoContains(text, text_);
  };
  // The records just after the start, in the view's order.
  xbase::ViewWalk walk(cursor, after);
  for (int i = 0; i < kFirstInViewOrder; ++i) {
    uint32_t r = walk.next();
    if (r == 0) return 0;  // the whole rest of the view was looked at
    if (holdsText(r)) return r;
    if (!progress.step(0, 0)) return 0;
  }
  // The rest: records and memos are read in file order, each once, rather
  // than in the view's order, which would jump about the file for every
  // record; the first record after those already seen, in view order, whose
  // memo holds the text is the answer.
  const xbase::RecordSet view = cursor.viewSet();
  xbase::RecordSet holds(view.size());
  const uint32_t total = view.size();
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  for (uint32_t r = view.nextAfter(0); r != 0; r = view.nextAfter(r)) {
    if (!progress.step(r, total)) break;
    if (holdsText(r)) holds.insert(r);
  }
  table.setSequentialReading(wasSequential);
  if (progress.cancelled() || holds.count() == 0) return 0;
  walk.useSet(&holds);
  return walk.next();
}

TDateSelector::TDateSelector(const QDate& initial, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDateSelector"));
  setWindowTitle(QStringLiteral("Select a Date"));
  LongDate = new QLabel(this);
  LongDate->setAlignment(Qt::AlignCenter);
  Calendar = new QCalendarWidget(this);
  Calendar->setNavigationBarVisible(false);
  auto button = [this](const char* text, const char* hint) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    if (hint) b->setToolTip(QString::fromLatin1(hint));
    b->setAutoDefault(false);
    return b;
  };
  YearBack = button("Year-", "Show the previous year");
  MonthBack = button("Month-", "Show the previous month");
  TodayButton = button("Today", "Show today's date");
  MonthForward = button("Month +", "Show the next month");
  YearForward = button("Year+", "Show the next year");
  OkButton = button("Ok", nullptr);
  CancelButton = button("Cancel", nullptr);
  NoDateButton = button("No Date", nullptr);
  HelpButton = button("Help", nullptr);
  OkButton->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LongDate);
  layout->addWidget(Calendar);
  layout->addLayout(row({YearBack, MonthBack, TodayButton, MonthForward, YearForward}));
  layout->addLayout(row({OkButton, CancelButton, NoDateButton, HelpButton}));
  connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] { showDate(Calendar->selectedDate()); });
  connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this, QStringLiteral("search")); });
  connect(YearBack, &QPushButton::clicked, this, [this] { showDate(date().addYears(-1)); });
  connect(MonthBack, &QPushButton::clicked, this, [this] { showDate(date().addMonths(-1)); });
  connect(TodayButton, &QPushButton::clicked, this, [this] { showDate(QDate::currentDate()); });
  connect(MonthForward, &QPushButton::clicked, this, [this] { showDate(date().addMonths(1)); });
  connect(YearForward, &QPushButton::clicked, this, [this] { showDate(date().addYears(1)); });
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  // The calendar has the focus and keeps Enter for itself: Enter (or a
  // double click) on a day takes it, as the default button would.
  connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(NoDateButton, &QPushButton::clicked, this, [this] { done(NoDate); });
  // Digits typed on the calendar make a year (the calendar's own date
  // editor would take them as month and day): four of them move there.
  Calendar->setDateEditEnabled(false);
  Calendar->setToolTip(QStringLiteral("Type a year (four digits) to move to that year"));
  for (QWidget* w : Calendar->findChildren<QWidget*>()) w->installEventFilter(this);
  Calendar->installEventFilter(this);
  showDate(initial);
}

bool TDateSelector::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).isDigit() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      typedYear_ += text;
      if (typedYear_.size() == 4) {
        const int year = typedYear_.toInt();
        typedYear_.clear();
        const QDate d = date();
        if (year >= 100) {
          // The same day in that year (28 February for a 29th in a common year).
          showDate(QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth())));
        }
      }
      return true;
    }
    typedYear_.clear();
  }
  return QDialog::eventFilter(watched, event);
}

void TDateSelector::showDate(const QDate& d) {
  if (Calendar->selectedDate() != d) Calendar->setSelectedDate(d);
  Calendar->setCurrentPage(d.year(), d.month());
  LongDate->setText(QLocale().toString(d, QLocale::LongFormat));
}

TCopyToClipBoard::TCopyToClipBoard(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCopyToClipBoard"));
  setWindowTitle(QStringLiteral("Copy Record To Clipboard"));
  auto* layout = new QVBoxLayout(this);
  auto box = [&](const char* text) {
    auto* b = new QCheckBox(QString::fromLatin1(text), this);
    b->setChecked(true);
    layout->addWidget(b);
    return b;
  };
  NameBox = box("Name, Organization, Title");
  AddressBox = box("Address");
  PhoneBox = box("Phone Numbers");
  CodesBox = box("Codes");
  CommentsBox = box("Comments 1 && 2");
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  layout->addLayout(row({ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Wide enough for the whole caption beside the title bar's buttons.
  QFont title = font();
  title.setBold(true);
  setMinimumWidth(QFontMetrics(title).horizontalAdvance(windowTitle()) + 140);
}

}  // namespace app

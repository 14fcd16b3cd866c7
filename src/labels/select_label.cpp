/*
 * Builds the label-template picker: the constructor lays out the widgets, reads every record of
 * the template table once into catalogue_, sorts it case-insensitively by description and builds
 * the maker list from the makers it found. BuildFilter turns the two lists and the check box into
 * a query and runs it into matching_. fillGrid narrows matching_ into rows_, or the whole
 * catalogue_ while search text is present, and shows rows_ one grid row per entry. A grid row
 * index is therefore an index into rows_, so every change to rows_ must refill the grid.
 * showCurrent and TakeTemplate move the table to the highlighted row's record and read its stock
 * from there.
 */
#include "select_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "platform/dialog_buttons.h"
#include "data/system_files.h"
#include "label_stock_rows.h"
#include "xbase/error.h"

namespace labels {

namespace {

// Fixed three decimals, so 2.625 shows as "2.625" and 1 as "1.000".
QString number3(double v) { return QString::number(v, 'f', 3); }

}  // namespace

TSelectLabel::TSelectLabel(const LabelStock& current, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSelectLabel"));
  setWindowTitle(QStringLiteral("Select Label Template"));
  auto* layout = new QVBoxLayout(this);
  auto* choices = new QGridLayout;
  ManufacturerCombo = new QComboBox(this);
  ManufacturerCombo->setObjectName(QStringLiteral("ManufacturerCombo"));
  ManufacturerCombo->setMaxVisibleItems(20);
  ProductTypeCombo = new QComboBox(this);
  ProductTypeCombo->setObjectName(QStringLiteral("ProductTypeCombo"));
  // The product list is filled once; its seventh and last entry, "All", puts no product term in
  // the query.
  ProductTypeCombo->addItems(productTypeEntries());
  choices->addWidget(new QLabel(QStringLiteral("Manufacturer"), this), 0, 0);
  choices->addWidget(ManufacturerCombo, 1, 0);
  choices->addWidget(new QLabel(QStringLiteral("Product Type"), this), 0, 1);
  choices->addWidget(ProductTypeCombo, 1, 1);
  auto* searchCaption = new QLabel(QStringLiteral("Search (product number or size)"), this);
  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setPlaceholderText(QStringLiteral("5160, 1 x 2.625, 25 x 70 mm (all templates)"));
  SearchEdit->setClearButtonEnabled(true);
  searchCaption->setBuddy(SearchEdit);
  choices->addWidget(searchCaption, 0, 2);
  choices->addWidget(SearchEdit, 1, 2);
  layout->addLayout(choices);

  auto* middle = new QHBoxLayout;
  TemplateGrid = new QTableWidget(0, 2, this);
  TemplateGrid->setObjectName(QStringLiteral("TemplateGrid"));
  TemplateGrid->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Listed under")});
  TemplateGrid->horizontalHeader()->setStretchLastSection(true);
  TemplateGrid->setColumnWidth(0, 230);
  TemplateGrid->hideColumn(1);  // shown while a search lists the whole catalogue
  TemplateGrid->verticalHeader()->hide();
  // Rows are the font's height plus 6 pixels, with no row numbers shown.
  TemplateGrid->verticalHeader()->setDefaultSectionSize(TemplateGrid->fontMetrics().height() + 6);
  TemplateGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TemplateGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  TemplateGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  TemplateGrid->setMinimumSize(360, 300);
  // Lets eventFilter see the grid's key presses before the grid does.
  TemplateGrid->installEventFilter(this);
  middle->addWidget(TemplateGrid, 1);
  auto* facts = new QGridLayout;
  // Each figure is a read-only field that cannot take focus, with its caption in column 0 and the
  // field in column 1 of the given row.
  auto fact = [&](const char* name, const char* caption, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(80);
    facts->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    facts->addWidget(e, row, 1);
    return e;
  };
  LabelHeightText = fact("LabelHeightText", "Label Height", 0);
  LabelWidthText = fact("LabelWidthText", "Label Width", 1);
  AcrossText = fact("AcrossText", "# Across", 2);
  DownText = fact("DownText", "# Down", 3);
  PaperWidthText = fact("PaperWidthText", "Paper Width", 4);
  PaperHeightText = fact("PaperHeightText", "Paper Height", 5);
  // The stretch below row 5 keeps the six figures at the top beside the grid.
  facts->setRowStretch(6, 1);
  middle->addLayout(facts);
  layout->addLayout(middle);
  EuropeanCheck = new QCheckBox(QStringLiteral("European paper sizes only (A4, A5)"), this);
  layout->addWidget(EuropeanCheck);
  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);

  // When the table cannot be opened, the dialog stays empty: no makers, no rows, and none of the
  // signals below are connected.
  if (!data::openTemplateTable(templates_)) return;
  // The makers the catalogue holds, for the entries after the four of old,
  // and every template for the search.
  std::set<std::string> makers;
  // A read error ends the scan; the rows read before it are kept.
  try {
    auto& cursor = templates_.cursor();
    for (bool on = cursor.first(); on; on = cursor.next()) {
      const uint32_t r = cursor.recno();
      // Strips trailing blanks so descriptions and codes compare equal to trimmed text elsewhere.
      auto text = [&](const char* f) {
        std::string v = templates_.textOf(r, f);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        return v;
      };
      // Makers go in untrimmed; manufacturerEntries trims, upper-cases and dedups them again.
      makers.insert(templates_.textOf(r, "MANUFAC"));
      // strtod gives 0 for a size field that holds no number.
      catalogue_.push_back({r, text("DESCRIPT"), std::strtod(text("LBLWIDTH").c_str(), nullptr),
                            std::strtod(text("LBLHEIGHT").c_str(), nullptr), text("MANUFAC"), text("PRINTER"),
                            text("PRODTYPE")});
    }
  } catch (const xbase::Error&) {
  }
  // stable_sort keeps table order among descriptions that differ only in case.
  std::stable_sort(catalogue_.begin(), catalogue_.end(), [](const Row& a, const Row& b) {
    return QString::fromStdString(a.descript).compare(QString::fromStdString(b.descript), Qt::CaseInsensitive) < 0;
  });
  makers_ = manufacturerEntries({makers.begin(), makers.end()});
  for (const ManufacturerEntry& e : makers_) ManufacturerCombo->addItem(e.text);

  // Where the dialog starts: the layout's maker and product, on its template.
  building_ = true;
  // A "USER" layout starts on Avery LaserJet address/shipping labels and highlights no template.
  const bool user = current.manufac == "USER";
  const std::string maker = user ? "AVERY" : current.manufac;
  const std::string printer = user ? "LJ" : current.printer;
  const std::string product = user ? "ADDRESS/SHIPPING LABELS" : current.prodType;
  // initialManufacturer falls back to the Avery Laserjet entry for an unknown maker, and
  // initialProductType to "All".
  ManufacturerCombo->setCurrentIndex(initialManufacturer(makers_, maker, printer));
  ProductTypeCombo->setCurrentIndex(initialProductType(product));
  building_ = false;
  // building_ is already cleared and no signal is connected yet, so this one call builds the query
  // and grid for the starting choices.
  BuildFilter();
  if (!user && !rows_.empty()) {
    // Stops on the matching description or on the last row; with rows A, B, C and a template "Z"
    // the third row is highlighted.
    std::size_t i = 0;
    while (i + 1 < rows_.size() && rows_[i].descript != current.tplDescrip) ++i;
    // currentCellChanged is connected only below, so this move does not update the figures on its
    // own.
    TemplateGrid->setCurrentCell(int(i), 0);
    showCurrent();  // the figures beside the grid are the highlighted template's
  }
  // Connected after the starting choices are set, so setting them does not rebuild the grid a
  // second time.
  connect(ManufacturerCombo, &QComboBox::currentIndexChanged, this, &TSelectLabel::BuildFilter);
  connect(ProductTypeCombo, &QComboBox::currentIndexChanged, this, &TSelectLabel::BuildFilter);
  connect(EuropeanCheck, &QCheckBox::toggled, this, &TSelectLabel::BuildFilter);
  connect(SearchEdit, &QLineEdit::textChanged, this, &TSelectLabel::SearchChange);
  connect(TemplateGrid, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
}

TSelectLabel::~TSelectLabel() = default;

void TSelectLabel::BuildFilter() {
  if (building_ || !templates_.active()) return;
  // An index of -1 (empty list) or past makers_ passes a null entry, which leaves the maker out of
  // the query.
  const int m = ManufacturerCombo->currentIndex();
  filter_ = templateFilter(m >= 0 && m < int(makers_.size()) ? &makers_[std::size_t(m)] : nullptr,
                           ProductTypeCombo->currentIndex(), EuropeanCheck->isChecked());
  matching_.clear();
  try {
    auto& cursor = templates_.cursor();
    cursor.setQuery(filter_);
    for (bool on = cursor.first(); on; on = cursor.next()) {
      const uint32_t r = cursor.recno();
      auto text = [&](const char* f) {
        std::string s = templates_.textOf(r, f);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
      };
      matching_.push_back({r, text("DESCRIPT"), std::strtod(text("LBLWIDTH").c_str(), nullptr),
                           std::strtod(text("LBLHEIGHT").c_str(), nullptr), text("MANUFAC"), text("PRINTER"),
                           text("PRODTYPE")});
    }
  } catch (const xbase::Error&) {
    // A failed query shows no rows rather than part of them.
    matching_.clear();
  }
  fillGrid();
}

// Changes only rows_; filter_ and matching_ stay as the lists left them.
void TSelectLabel::SearchChange() { fillGrid(); }

// Looks the record up in catalogue_ by record number and returns "" when it is not there. Maker
// AVERY, printer IJ, product DISKETTE LABELS gives "Avery Inkjet, Diskette Labels". A maker no
// entry claims shows as stored, and an unknown product type shows as "All".
QString TSelectLabel::ListedUnder(uint32_t recno) const {
  for (const Row& r : catalogue_) {
    if (r.recno != recno) continue;
    const int m = manufacturerEntryOf(makers_, r.maker, r.printer);
    const QString maker = m >= 0 ? makers_[std::size_t(m)].text : QString::fromStdString(r.maker);
    const QStringList products = productTypeEntries();
    const int p = initialProductType(r.prodType);
    return maker + QStringLiteral(", ") + products[p];
  }
  return {};
}

void TSelectLabel::fillGrid() {
  // A search looks through the whole catalogue, whatever the lists say.
  const QString search = SearchEdit->text().trimmed();
  const bool searching = !search.isEmpty();
  rows_.clear();
  // templateMatchesSearch returns true for empty text, so without a search every row of matching_
  // is kept.
  for (const Row& r : searching ? catalogue_ : matching_)
    if (templateMatchesSearch(search, r.descript, r.width, r.height)) rows_.push_back(r);
  // Blocks currentCellChanged while rows are replaced, so showCurrent runs once, at the end,
  // instead of on each change.
  const QSignalBlocker block(TemplateGrid);
  TemplateGrid->setRowCount(int(rows_.size()));
  // The "Listed under" column shows only while searching, since only then can rows come from
  // outside the chosen lists.
  TemplateGrid->setColumnHidden(1, !searching);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    TemplateGrid->setItem(int(i), 0, new QTableWidgetItem(QString::fromStdString(rows_[i].descript)));
    if (searching) TemplateGrid->setItem(int(i), 1, new QTableWidgetItem(ListedUnder(rows_[i].recno)));
  }
  const bool any = !rows_.empty();
  // With nothing listed, OK and the grid are disabled and showCurrent clears the figures.
  OkButton->setEnabled(any);
  TemplateGrid->setEnabled(any);
  if (any) TemplateGrid->setCurrentCell(0, 0);
  showCurrent();
}

// Clears all six figures when no row is current, otherwise moves the table to the row's record and
// shows the stock read from it.
void TSelectLabel::showCurrent() {
  const int i = TemplateGrid->currentRow();
  if (i < 0 || i >= int(rows_.size())) {
    for (QLineEdit* e : {LabelHeightText, LabelWidthText, AcrossText, DownText, PaperWidthText, PaperHeightText})
      e->clear();
    return;
  }
  templates_.go(rows_[std::size_t(i)].recno);
  const LabelStock s = stockFromRow(templates_);
  LabelHeightText->setText(number3(s.lblHeight));
  LabelWidthText->setText(number3(s.lblWidth));
  AcrossText->setText(QString::number(s.nbrAcross));
  DownText->setText(QString::number(s.nbrDown));
  PaperWidthText->setText(number3(s.sheetWidth));
  PaperHeightText->setText(number3(s.sheetDepth));
}

// Returns "" when the grid has no current row.
std::string TSelectLabel::CurrentDescription() const {
  const int i = TemplateGrid->currentRow();
  return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].descript : std::string();
}

// Does nothing without a current row. The stock is replaced whole by the template's, then given
// back its own description, with the template's description kept in tplDescrip: "Club list" on
// template "5160 Address" keeps descript "Club list" and gets tplDescrip "5160 Address".
void TSelectLabel::TakeTemplate(LabelStock& stock) const {
  const int i = TemplateGrid->currentRow();
  if (i < 0 || i >= int(rows_.size())) return;
  // Moving the record pointer changes the table's position, which a const method can only do
  // through this cast.
  auto& table = const_cast<data::DataSet&>(templates_);
  table.go(rows_[std::size_t(i)].recno);
  const LabelStock t = stockFromRow(table);
  const std::string keepDescript = stock.descript;
  stock = t;
  stock.tplDescrip = t.descript;
  stock.descript = keepDescript;
}

// The grid takes no new rows: Insert is swallowed.
bool TSelectLabel::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the Insert key press; every other event goes on to QDialog's handling.
  if (watched == TemplateGrid && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert)
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace labels

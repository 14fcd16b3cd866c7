#include "return_address_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/return_address.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"

namespace design {

TReturnAddressForm::TReturnAddressForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TReturnAddressForm"));
  setWindowTitle(QStringLiteral("Return Address"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Your address, as envelopes print it in their upper left corner:"), this));
  auto* form = new QFormLayout;
  const std::vector<std::string> stored = data::readReturnAddress(data::Settings());
  for (int n = 0; n < data::kReturnAddressLines; ++n) {
    auto* edit = new QLineEdit(platform::fromFileText(stored[std::size_t(n)]), this);
    edit->setObjectName(QStringLiteral("Line%1").arg(n + 1));
    edit->setMinimumWidth(320);
    // A line of the settings file: no line breaks, and no more than a line can hold.
    edit->setMaxLength(120);
    form->addRow(QStringLiteral("Line &%1:").arg(n + 1), edit);
    Lines.push_back(edit);
  }
  layout->addLayout(form);
  Buttons = addFormButtons(*this, *layout, 40020);
}

void TReturnAddressForm::accept() {
  // The settings file keeps the code page of the files: a typed letter it
  // lacks goes in its closest form, said; one without any is asked about.
  QStringList typed;
  for (QLineEdit* e : Lines) typed << e->text();
  const QString what = QStringLiteral("The return address");
  bool asked = false;
  if (!platform::mayStoreLettersAsQuestionMarks(what, typed.join(QLatin1Char('\n')), &asked)) return;
  std::vector<std::string> lines;
  QStringList changes;
  for (const QString& line : typed) {
    const platform::TypedText t = platform::typedForFile(line);
    lines.push_back(t.bytes);
    for (const QString& c : t.changes)
      if (!changes.contains(c)) changes << c;
  }
  data::Settings settings;
  if (!data::writeReturnAddress(settings, lines)) {
    platform::prompts().info("The return address could not be written to " + settings.path());
    return;
  }
  if (!asked) platform::sayClosestForm(what, changes);  // else the question said them
  QDialog::accept();
}

bool editReturnAddress(QWidget* parent) {
  TReturnAddressForm form(parent);
  return platform::runModal(form) == QDialog::Accepted;
}

}  // namespace design

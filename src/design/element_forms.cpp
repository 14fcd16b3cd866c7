/*
 * Runs the edit dialogs for each element type. Each function opens a modal form, or the font
 * dialog, seeded from the element, and only when the user accepts does it write the results back
 * through the element's setters, then repaint or notify as that element needs. Functions that
 * return bool report whether the form was accepted. Typed text passes through
 * platform::keptAsTyped before it is stored. The two field choosers need the element's panel and
 * return at once without one; after the chooser closes, the panel refreshes its data whether or
 * not a field was chosen.
 */
#include "element_forms.h"

#include <QDir>

#include "design/elements/address_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/image_element.h"
#include "design/elements/imail_element.h"
#include "design/elements/multiline_label.h"
#include "design/elements/return_address_label.h"
#include "design/elements/symbol_element.h"
#include "design/elements/symbol_label.h"
#include "design/forms/counter_form.h"
#include "design/forms/field_selection_box.h"
#include "design/forms/form_support.h"
#include "design/forms/image_browser.h"
#include "design/forms/intelligent_mail_form.h"
#include "design/forms/multiline_forms.h"
#include "design/forms/return_address_form.h"
#include "design/forms/symbol_barcode_form.h"
#include "design/forms/symbol_selector.h"
#include "design/forms/text_forms.h"
#include "platform/modal.h"
#include "platform/typed_text.h"

namespace design {

// The font dialog starts from the element's current font; when it is cancelled the font is left as
// it was.
void ChooseFont(TGBaseLabel& e) {
  if (auto chosen = chooseFont(e.Font().dialogFont())) {
    ElementFont font = e.Font();
    font.takeDialogFont(*chosen);
    e.ApplyFont(font);
    e.Repaint();
  }
  // Runs even when the dialog was cancelled, so a text element always leaves here fitted to its
  // font.
  if (auto* text = dynamic_cast<TGPLabel*>(&e)) text->AutoSize();
}

void ChooseFont(TGMultiLineBaseLabel& e) {
  if (auto chosen = chooseFont(e.Font().dialogFont())) {
    ElementFont font = e.Font();
    font.takeDialogFont(*chosen);
    e.ApplyFont(font);
    e.Repaint();
  }
}

bool EditEffects(TGBaseLabel& e) {
  TGFont3DEffects form(e);
  // Only an accepted form is applied; a cancelled one leaves the element untouched and returns
  // false.
  if (platform::runModal(form) != QDialog::Accepted) return false;
  form.ApplyTo(e);
  return true;
}

void EditText(TGPLabel& e) {
  TGetLabelText form(e.Caption());
  if (platform::runModal(form) != QDialog::Accepted) return;
  // The layout file keeps the files' code page: a letter it lacks shows and is kept in its closest form.
  e.SetCaption(platform::keptAsTyped(form.Text->text(), QStringLiteral("The text")));
  e.AutoSize();
  e.Repaint();
}

// The lines are joined into one text for a single keptAsTyped check and split back on the same
// separator. After the repaint, rewrapping happens only when word wrap is on, and NotifyChanged
// comes last.
bool EditText(TGMultiLineLabel& e) {
  TMultiLineTextEditor form(e.Items(), e.Font());
  if (platform::runModal(form) != QDialog::Accepted) return false;
  // The layout file keeps the files' code page: a letter it lacks shows and is kept in its closest form.
  e.SetItems(platform::keptAsTyped(form.Lines().join(QLatin1Char('\n')), QStringLiteral("The text"))
                 .split(QLatin1Char('\n')));
  e.Repaint();
  if (e.WordWrap()) e.Rewrap();
  e.NotifyChanged();
  return true;
}

void ChooseField(TGPDLabel& e) {
  ElementPanel* panel = e.Panel();
  if (!panel) return;
  QString name = e.DataFieldName(), descript = e.DataFieldDescript();
  // Offers only character fields ('C') that have a non-negative tag and are visible; name and
  // descript go in as the current choice and come back changed only when chosen is true.
  const bool chosen = ChooseDataField(
      panel->dataFields(), [](const DataField& f) { return f.type == 'C' && f.tag >= 0 && f.visible; }, name,
      descript);
  if (chosen) {
    e.SetDataFieldName(name);
    e.SetDataFieldDescript(descript);
    e.NotifyChanged();
  }
  // The refresh runs on cancel as well as on a choice.
  panel->refreshData();
}

void ChooseMemoField(TGDMultiLineLabel& e) {
  ElementPanel* panel = e.Panel();
  if (!panel) return;
  QString name = e.DataFieldName(), descript = e.DataFieldDescript();
  // The memo chooser's filter keeps only memo fields ('M'), with no tag or visibility test.
  if (ChooseDataField(panel->dataFields(), [](const DataField& f) { return f.type == 'M'; }, name, descript)) {
    e.SetDataFieldName(name);
    e.SetDataFieldDescript(descript);
    e.NotifyChanged();
  }
  panel->refreshData();
}

bool EditSettings(TGCounterLabel& e) {
  TGetCounter form(e);
  if (platform::runModal(form) != QDialog::Accepted) return false;
  e.SetStartingnumber(form.StartingNumber->value());
  e.SetRepeatEach(form.RepeatEach->value());
  // The layout file keeps the files' code page: a letter it lacks shows and is kept in its closest form.
  const QString kept = platform::keptAsTyped(form.TextBefore->text() + QLatin1Char('\n') + form.TextAfter->text(),
                                             QStringLiteral("The text"));
  e.SetTextBefore(kept.section(QLatin1Char('\n'), 0, 0));
  e.SetTextAfter(kept.section(QLatin1Char('\n'), 1));
  e.SetLeadingZeros(form.LeadingZeros->value());
  // Only an unrotated counter is resized; a rotated one keeps its bounds.
  if (e.Angle() == 0) {
    // Shrinks to the new text: AutoSize only ever grows.
    e.SetWidth(10);
    e.AutoSize();
  }
  e.Repaint();
  e.NotifyChanged();
  return true;
}

bool SelectSymbol(TGSymbolLabel& e) {
  TGetSymbol form(e.Font(), e.Caption());
  if (platform::runModal(form) != QDialog::Accepted) return false;
  // The form's sample font and selected character become the element's font and caption;
  // BoundsChanged follows before the repaint.
  e.SetFont(form.SampleFont());
  e.SetCaption(form.SelectedCharacter());
  e.BoundsChanged();
  e.Repaint();
  return true;
}

bool EditLayout(TGDMultiLineAddressLabel& e) {
  TAddressLayout form(e.Options());
  if (platform::runModal(form) != QDialog::Accepted) return false;
  e.SetOptions(form.Options());
  return true;
}

bool EditReturnAddress(TGReturnAddressLabel& e) {
  // A cancelled return address form changes nothing and returns false.
  if (!editReturnAddress()) return false;
  // Read afresh from the settings file.
  e.ClearData();
  e.RefreshData();
  // Other return addresses on the panel print the same lines.
  if (e.Panel()) e.Panel()->refreshData();
  return true;
}

void LoadImageFromDisk(TGImage& e) {
  // The working directory is saved before the browser opens and put back afterwards, whatever the
  // browser did to it.
  const QString remembered = QDir::currentPath();
  TGImageBrowser form(e.Stretch(), e.AutoSize());
  // The two boxes already exclude each other.
  if (platform::runModal(form) == QDialog::Accepted && !form.SelectedFile().isEmpty())
    e.TakeChosenFile(form.SelectedFile(), form.StretchBox->isChecked(), form.AutoSizeBox->isChecked());
  QDir::setCurrent(remembered);
}

bool EditSettings(TGIntelligentMailBarCode& e) {
  TIntelligentMailForm form(e);
  if (platform::runModal(form) != QDialog::Accepted) return false;
  // ApplyTo writes the form's values, and SettingsEdited then tells the element that they changed.
  form.ApplyTo(e);
  e.SettingsEdited();
  return true;
}

bool EditSettings(TGSymbolBarCode& e) {
  TSymbolBarcodeForm form(e);
  if (platform::runModal(form) != QDialog::Accepted) return false;
  // After ApplyTo, the symbol reloads its data, so the new settings show at once, and then reports
  // the change.
  form.ApplyTo(e);
  e.RefreshData();
  e.NotifyChanged();
  return true;
}

}  // namespace design

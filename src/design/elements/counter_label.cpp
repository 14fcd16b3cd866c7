/*
 * Builds the counter's caption and keeps it current. Each setter that changes the texts, the
 * number format or the start stores the value and calls rebuild, which formats TextBefore, the
 * current number and TextAfter through CounterText and sets the caption quietly. ResetCount
 * returns to the starting number, and each Advance counts one item, stepping the number after
 * every RepeatEach items. WriteProperties and ReadProperty store the settings under their property
 * names, and reading clamps their ranges.
 */
#include "counter_label.h"

#include "design/layout_stream.h"
#include "platform/ansi_text.h"

namespace design {

QString CounterText(const QString& before, int number, int leadingZeros, const QString& after) {
  // The magnitude goes through long long so that even the lowest int has a positive value; it is
  // padded with zeros, and then the sign goes in front. For example, "No. ", -7 and 3 leading
  // zeros give "No. -007".
  QString digits = QString::number(std::abs(static_cast<long long>(number)));
  if (leadingZeros > 0 && digits.size() < leadingZeros) digits = QString(leadingZeros - digits.size(), u'0') + digits;
  if (number < 0) digits.prepend(u'-');
  return before + digits + after;
}

TGCounterLabel::TGCounterLabel(QObject* owner) : TGBaseLabel(owner) { rebuild(); }

void TGCounterLabel::rebuild() { SetCaptionQuietly(CounterText(textBefore_, current_, leadingZeros_, textAfter_)); }

void TGCounterLabel::SetTextBefore(const QString& value) {
  if (value == textBefore_) return;
  textBefore_ = value;
  rebuild();
  Repaint();
}

void TGCounterLabel::SetTextAfter(const QString& value) {
  if (value == textAfter_) return;
  textAfter_ = value;
  rebuild();
  Repaint();
}

// A new start also restarts the count, so the number shown jumps to it at once.
void TGCounterLabel::SetStartingnumber(int value) {
  if (value == startingNumber_) return;
  startingNumber_ = value;
  ResetCount();
}

// Only the pace changes, not the text, so nothing is rebuilt.
void TGCounterLabel::SetRepeatEach(int value) {
  if (value == repeatEach_) return;
  repeatEach_ = value;
  Repaint();
}

void TGCounterLabel::SetLeadingZeros(int value) {
  if (value == leadingZeros_) return;
  leadingZeros_ = value;
  rebuild();
  Repaint();
}

// With RepeatEach 3 and start 1, three calls bring count_ to 3, which steps the number to 2 and
// restarts the count. The caption is rebuilt on every call, but the repaint happens only on a
// step.
void TGCounterLabel::Advance() {
  ++count_;
  if (count_ == repeatEach_) {
    ++current_;
    count_ = 0;
    Repaint();
  }
  rebuild();
}

void TGCounterLabel::ResetCount() {
  current_ = startingNumber_;
  count_ = 0;
  rebuild();
  Repaint();
}

// Empty texts are left out; the three numbers are always written.
void TGCounterLabel::WriteProperties(LayoutWriter& w) const {
  TGBaseLabel::WriteProperties(w);
  if (!textBefore_.isEmpty()) w.string("TextBefore", platform::toFileText(textBefore_));
  if (!textAfter_.isEmpty()) w.string("TextAfter", platform::toFileText(textAfter_));
  w.integer("Startingnumber", startingNumber_);
  w.integer("RepeatEach", repeatEach_);
  w.integer("LeadingZeros", leadingZeros_);
}

bool TGCounterLabel::ReadProperty(const StoredProperty& p) {
  // Reading clamps RepeatEach to 1..999 and LeadingZeros to 0..9. Each value goes through its
  // setter, so the caption is rebuilt as it is read, and a starting number also resets the count.
  if (p.name == "TextBefore") SetTextBefore(platform::fromFileText(stringOf(p.value)));
  else if (p.name == "TextAfter") SetTextAfter(platform::fromFileText(stringOf(p.value)));
  else if (p.name == "Startingnumber") SetStartingnumber(integerOf(p.value));
  else if (p.name == "RepeatEach") SetRepeatEach(integerIn(p.value, 1, 999));
  else if (p.name == "LeadingZeros") SetLeadingZeros(integerIn(p.value, 0, 9));
  else return TGBaseLabel::ReadProperty(p);
  return true;
}

}  // namespace design

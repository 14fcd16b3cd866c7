/*
 * Produces the captions of two stamp labels. The date/time label builds its text from the platform
 * clock in the system locale's short or long formats. The page-number label shows a number only
 * when it is handed the canvas being printed on. Each label recomputes its caption through
 * UpdateCaption, both on construction and whenever a format changes.
 */
#include "stamp_labels.h"

#include <QDateTime>
#include <QLocale>

#include "design/layout_stream.h"
#include "platform/home.h"
#include "print/canvas.h"

namespace design {

namespace {
// Indexed by the enum's integer value, so the order must match DateFormat and TimeFormat; the same
// arrays serve both writing and reading.
const char* const kDateNames[] = {"dtfDateNone", "dtfDateShort", "dtfDateLong"};
const char* const kTimeNames[] = {"dtfTimeNone", "dtfTimeShort", "dtfTimeLong"};
}  // namespace

QString DateTimeText(DateFormat date, TimeFormat time) {
  const platform::DateTime t = platform::now();
  const QDate d(t.year, t.month, t.day);
  const QTime clock(t.hour, t.minute, t.second);
  const QLocale locale = QLocale::system();
  QString text;
  // The date and time parts are chosen independently; when both are None the text is empty.
  if (date != DateFormat::None)
    text = locale.toString(d, date == DateFormat::Short ? QLocale::ShortFormat : QLocale::LongFormat);
  if (time != TimeFormat::None)
    text += QLatin1Char(' ') + locale.toString(clock, time == TimeFormat::Short ? QLocale::ShortFormat : QLocale::LongFormat);
  return text;
}

TGDateTimeLabel::TGDateTimeLabel(QObject* owner) : TGBaseLabel(owner) { UpdateCaption(nullptr); }

void TGDateTimeLabel::SetDateFormat(DateFormat value) {
  date_ = value;
  UpdateCaption(nullptr);
  Repaint();
}

void TGDateTimeLabel::SetTimeFormat(TimeFormat value) {
  time_ = value;
  UpdateCaption(nullptr);
  Repaint();
}

void TGDateTimeLabel::WriteProperties(LayoutWriter& w) const {
  TGBaseLabel::WriteProperties(w);
  w.identifier("DateFormat", kDateNames[int(date_)]);
  w.identifier("TimeFormat", kTimeNames[int(time_)]);
}

bool TGDateTimeLabel::ReadProperty(const StoredProperty& p) {
  // Going through the setters refreshes the caption as each value is read; any other name goes to
  // the base class, whose result is returned.
  if (p.name == "DateFormat") SetDateFormat(DateFormat(enumOf(p.value, kDateNames, 3)));
  else if (p.name == "TimeFormat") SetTimeFormat(TimeFormat(enumOf(p.value, kTimeNames, 3)));
  else return TGBaseLabel::ReadProperty(p);
  return true;
}

TGPageNumberLabel::TGPageNumberLabel(QObject* owner) : TGBaseLabel(owner) { UpdateCaption(nullptr); }

void TGPageNumberLabel::UpdateCaption(const print::Canvas* printingOn) {
  SetCaptionQuietly(printingOn ? QString::number(printingOn->pageNumber()) : QStringLiteral("##"));
}

}  // namespace design

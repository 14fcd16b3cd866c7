#include "web_page.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <QUrl>

#include "platform/ansi_text.h"
#include "platform/rtf/rtf_writer.h"

namespace letters {

namespace {

// The same bounds as pictures in an RTF letter.
constexpr int kMostPictures = 64;
constexpr qint64 kMostPixels = (qint64(256) << 20) / 4;

// A document that loads nothing from outside: a picture given in the page
// itself (data:image/png or jpeg) is decoded in the format it names, every
// other name is noted and left alone.
class SealedPage : public QTextDocument {
 public:
  int leftOut() const { return int(leftOut_.size()); }
  int carriedNotKept() const { return int(notKept_.size()); }

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("data")) {
      // Asked again when the page is written: decoded (and counted) once.
      const QString key = name.toString(QUrl::FullyEncoded);
      if (const auto known = pictures_.constFind(key); known != pictures_.cend()) return *known;
      const QImage image = inlinePicture(key);
      if (!image.isNull()) {
        pictures_.insert(key, image);
        return image;
      }
      notKept_.insert(key);
      return {};
    }
    leftOut_.insert(name.toString());
    return {};
  }

 private:
  QImage inlinePicture(const QString& address) {
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0) return {};
    const QString head = address.mid(5, comma - 5).toLower();  // after "data:"
    // Decoded in the format named, never another the bytes might pass for
    // (an SVG could name other files).
    const char* format = head.startsWith(QLatin1String("image/png"))    ? "png"
                         : head.startsWith(QLatin1String("image/jpeg")) ? "jpeg"
                         : head.startsWith(QLatin1String("image/gif"))  ? "gif"
                                                                        : nullptr;
    if (!format || !head.endsWith(QLatin1String(";base64")) || pictures_.size() >= kMostPictures) return {};
    QByteArray data = QByteArray::fromBase64(QByteArray::fromPercentEncoding(address.mid(comma + 1).toLatin1()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMostPixels - pixels_) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    pixels_ += pixels;
    return image;
  }

  QSet<QString> leftOut_, notKept_;
  QHash<QString, QImage> pictures_;
  qint64 pixels_ = 0;
};

// The page's text by the character set it declares; UTF-8 when it names
// none and reads as such, Windows-1252 (what "ISO-8859-1" pages really
// hold) otherwise.
QString pageText(const QByteArray& bytes, bool unicode) {
  if (unicode) return QString::fromUtf8(bytes);
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QString head = QString::fromLatin1(bytes.left(2048));
  const QString declared = charset.match(head).captured(1).toLower();
  if (declared.isEmpty() || declared == QLatin1String("utf-8") || declared == QLatin1String("utf8")) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
  } else if (declared != QLatin1String("iso-8859-1") && declared != QLatin1String("latin1") &&
             declared != QLatin1String("windows-1252") && declared != QLatin1String("us-ascii")) {
    QStringDecoder named(declared.toLatin1().constData());
    if (named.isValid()) {
      const QString text = named(bytes);
      if (!named.hasError()) return text;
    }
  }
  return platform::fromFileText(bytes.toStdString());
}

// Headings and <big>/<small> carry a size relative to the text's, which
// RTF has no word for: they get their size in points, as the page shows it.
void sizeInPoints(QTextDocument& page) {
  // By the step the page gives, from two smaller to four larger (<h1>: 3).
  static constexpr double kScale[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
  const double base = page.defaultFont().pointSizeF() > 0 ? page.defaultFont().pointSizeF() : 10;
  QTextCursor c(&page);
  for (QTextBlock b = page.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QTextCharFormat format = f.charFormat();
      if (!format.hasProperty(QTextFormat::FontSizeAdjustment) || format.hasProperty(QTextFormat::FontPointSize))
        continue;
      const int step = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
      format.clearProperty(QTextFormat::FontSizeAdjustment);
      format.setFontPointSize(base * kScale[step]);
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(format);
    }
}

}  // namespace

WebPage webPageAsRtf(const QByteArray& bytes, bool unicode, const QFont& base) {
  SealedPage page;
  page.setDefaultFont(base);
  page.setHtml(pageText(bytes, unicode));
  sizeInPoints(page);
  WebPage out;
  out.rtf = platform::rtf::writeRtf(page);
  out.leftOut = page.leftOut();
  out.carriedNotKept = page.carriedNotKept();
  return out;
}

}  // namespace letters

// Turns a Markdown document into an A4 PDF. The help manual and the privacy policy that norva ships
// are kept as Markdown beside this file; the build writes them as PDFs beside the program.
//   norva_doc_pdf <source.md> <target.pdf|target.png> <title>
// A .png target is the first page as an image, for looking at a document without a PDF viewer.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

// One font for both languages: it holds the Latin and the CJK letters, so no fallback is needed.
constexpr const char* kFont = "WenQuanYi Micro Hei";
constexpr int kResolution = 150;  // dots per inch of the page layout

void style(QTextDocument& doc) {
  QFont font(kFont);
  font.setPointSizeF(10.5);
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
}

bool write_pdf(QTextDocument& doc, const QString& target, const QString& title) {
  const QString partial = target + ".partial";
  {
    QPdfWriter writer(partial);
    writer.setTitle(title);
    writer.setCreator("norva");
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                     QPageLayout::Millimeter));
    doc.print(&writer);
  }
  QFile::remove(target);
  return QFile::rename(partial, target);
}

bool write_png(QTextDocument& doc, const QString& target) {
  const QPageSize a4(QPageSize::A4);
  const QSize page = a4.sizePixels(kResolution);
  const int margin = kResolution * 20 / 25;
  doc.setPageSize(QSizeF(page.width() - 2 * margin, page.height() - 2 * margin));
  QImage image(page, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(margin, margin);
  doc.drawContents(&painter, QRectF(QPointF(0, 0), doc.pageSize()));
  painter.end();
  return image.save(target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <source.md> <target.pdf|target.png> <title>\n", argv[0]);
    return 2;
  }
  // No display is needed to lay out text.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString target = QString::fromLocal8Bit(argv[2]);
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  QTextDocument doc;
  style(doc);
  doc.setMarkdown(QString::fromUtf8(file.readAll()));
  const bool written = target.endsWith(".png") ? write_png(doc, target) : write_pdf(doc, target, QString::fromUtf8(argv[3]));
  if (!written) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}

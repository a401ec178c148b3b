#include "ui/grading/grade_page.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace orvex {

QVariant GradePageBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::HtmlResource) {
    // The text browser knows no figure or details elements and would put the
    // diagram into the line before it: they become plain blocks here.
    QFile file((name.isRelative() ? source().resolved(name) : name).toLocalFile());
    if (file.open(QIODevice::ReadOnly)) {
      QString html = QString::fromUtf8(file.readAll());
      for (const auto& [from, to] : {std::pair{"<figure>", "<div>"}, {"</figure>", "</div>"},
                                     {"<figcaption>", "<p>"}, {"</figcaption>", "</p>"},
                                     {"<details>", "<div>"}, {"</details>", "</div>"},
                                     {"<summary>", "<p>"}, {"</summary>", "</p>"}})
        html.replace(QLatin1String(from), QLatin1String(to));
      return html;
    }
  }
  if (type == QTextDocument::ImageResource && name.path().endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    QSvgRenderer renderer(url.toLocalFile());
    if (renderer.isValid()) {
      // Drawn at its own size, where its labels can be read: a long diagram
      // scrolls sideways rather than shrinking to fit. Only a diagram too
      // large to hold as one picture is scaled down.
      QSize size = renderer.defaultSize();
      constexpr int kLargest = 8192;
      if (size.width() > kLargest || size.height() > kLargest)
        size = size.scaled(kLargest, kLargest, Qt::KeepAspectRatio);
      QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter painter(&image);
      renderer.render(&painter);
      return image;
    }
  }
  return QTextBrowser::loadResource(type, name);
}

GradePage::GradePage(const QString& pageFile, std::unique_ptr<QTemporaryDir> folder, QWidget* owner)
    : QWidget(owner, Qt::Window), browser_(new GradePageBrowser(this)), folder_(std::move(folder)) {
  setObjectName(QStringLiteral("PaginaCorreccion"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(800, 640);
  browser_->setSource(QUrl::fromLocalFile(QFileInfo(pageFile).absoluteFilePath()));
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? QStringLiteral("Corrección") : QStringLiteral("Corrección: ") + title);
}

GradePage::~GradePage() = default;

}  // namespace orvex

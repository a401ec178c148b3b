#include "ui/grading/grade_page.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace orvex {

QVariant GradePageBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource && name.path().endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    QSvgRenderer renderer(url.toLocalFile());
    if (renderer.isValid()) {
      // The page's own style fits a diagram to the width; here that is done
      // when it is drawn.
      QSize size = renderer.defaultSize();
      const int room = std::max(200, viewport()->width() - 40);
      if (size.width() > room) size = size.scaled(room, size.height(), Qt::KeepAspectRatio);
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

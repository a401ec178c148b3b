// The page orvex-grade writes for one student, in a window of the program: the
// marks of each check, the first failure of the failed ones and their timing
// diagrams. The diagrams are SVG files beside the page; they are drawn here
// with the SVG renderer at their own size.
#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <memory>

class QTemporaryDir;

namespace orvex {

class GradePageBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

class GradePage : public QWidget {
  Q_OBJECT
 public:
  // Shows the page file; the window keeps folder (the reports) until it closes.
  GradePage(const QString& pageFile, std::unique_ptr<QTemporaryDir> folder, QWidget* owner);
  ~GradePage() override;

  QTextBrowser* browser() const { return browser_; }

 private:
  GradePageBrowser* browser_;
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace orvex

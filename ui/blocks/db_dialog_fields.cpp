/*
 * Builds the rows and controls shared by the data-block dialogs as children of the given parent,
 * leaving their signals for the caller to connect.
 */
#include "ui/blocks/db_dialog_fields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace orvex {

void AddDbNumberRow(QGridLayout* grid, const QString& caption, int number, QWidget* parent) {
  auto* numberLabel = new QLabel(QStringLiteral("%1").arg(number, 3), parent);
  numberLabel->setObjectName(QStringLiteral("101"));
  grid->addWidget(new QLabel(caption, parent), 0, 0);
  grid->addWidget(numberLabel, 0, 1);
}

DbWordFields MakeDbWordFields(QWidget* parent) {
  DbWordFields fields;
  fields.word = new QLineEdit(QStringLiteral("0"), parent);
  fields.word->setObjectName(QStringLiteral("102"));
  fields.scroll = new QScrollBar(Qt::Vertical, parent);
  fields.scroll->setObjectName(QStringLiteral("103"));
  fields.scroll->setRange(0, 255);
  fields.scroll->setInvertedControls(true);
  // A vertical scroll bar has its minimum at the top by default; inverted, 0 lies at the bottom
  // and 255 at the top.
  fields.scroll->setInvertedAppearance(true);
  return fields;
}

}  // namespace orvex

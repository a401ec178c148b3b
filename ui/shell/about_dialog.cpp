/*
 * Builds the whole about box in the constructor: the labels and the single button come first, then
 * nested layouts put the icon beside the texts and the button below. Every widget is a child of
 * the dialog and is deleted with it.
 */
#include "ui/shell/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/pictures.h"

namespace orvex {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DLGABOUT"));
  setWindowTitle(QStringLiteral("Acerca de ...."));

  auto* icon = new QLabel(this);
  icon->setPixmap(NamedIcon(QStringLiteral("ZIZIZEZU")).pixmap(64, 64));
  // A label centres its picture vertically by default; this keeps the icon level with the title
  // beside the taller text column.
  icon->setAlignment(Qt::AlignTop);

  auto* title = new QLabel(QStringLiteral("ZIZIZEZU"), this);
  QFont big = title->font();
  // Scaled from the default font, so a 10 point font gives a 22 point title.
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  big.setLetterSpacing(QFont::PercentageSpacing, 115);
  title->setFont(big);
  title->setObjectName(QStringLiteral("title"));

  auto* lines = new QLabel(QStringLiteral("Simulación de autómatas industriales.\n"
                                          "SMATIC  S5 100 U.  CPU 103"),
                           this);
  lines->setObjectName(QStringLiteral("lines"));

  auto* credits =
      new QLabel(QStringLiteral("Orvex " ORVEX_VERSION " · simulador didáctico para Linux\n"
                                "Hecho por el equipo de Orvex para el aula.\n"
                                "Programa libre: úselo, estúdielo y compártalo."),
                 this);
  credits->setObjectName(QStringLiteral("credits"));
  QFont small = credits->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  credits->setFont(small);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  // The inner layouts start without a parent; addLayout hands them to the outer one, which the
  // dialog owns.
  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(lines);
  text->addSpacing(8);
  text->addWidget(credits);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addSpacing(12);
  row->addLayout(text);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Holds the dialog at its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace orvex

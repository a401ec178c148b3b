// The program's bitmaps by name: each SVG of the artwork (":/art/<name>.svg")
// rendered once to a pixmap of exactly the size the layout relies on, and kept
// for the rest of the run. A name without artwork gets a plain stand-in of the
// same size, so that layout and hit areas never depend on the artwork.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace orvex {

// Registers the resources compiled into the program; called once at start-up
// (and by the tests), harmless when repeated.
void InitResources();

// Pixmaps share their data: the copy is cheap and stays valid.
QPixmap Picture(const QString& name, QSize size);

// ":/icons/<name>.svg", or an empty icon.
QIcon NamedIcon(const QString& name);

// ":/cursors/<name>.svg" at 32 × 32 with its hot spot, or the fallback shape.
QCursor NamedCursor(const QString& name, QPoint hotSpot, Qt::CursorShape fallback);

}  // namespace orvex

// The pictures of the selection dialogs' bitmap buttons, drawn in code: page
// triangles, the yellow bag of a column, the green check mark, the red cross
// and the yellow folder.
#pragma once

#include <QIcon>

namespace orvex {

enum class SelectionArt { PageUp, PageDown, Bag, Check, Cross, Folder };

QIcon SelectionIcon(SelectionArt art);

}  // namespace orvex

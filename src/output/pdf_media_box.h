// Qt writes a PDF page's MediaBox in whole points (A4 as 595 x 842, not
// 595.276 x 841.890), and a printer or viewer that fits the page onto
// the exact paper then moves everything a little. The written box is
// set to the paper's exact size afterwards, in place.
#pragma once

#include <QByteArray>
#include <QSizeF>

// Replaces each "/MediaBox [0 0 W H]" of `pdf` by the box of `exactPt`
// (width x height as the page lies), keeping the top and left edges where
// the drawing has them: the box grows or shrinks at the right and the
// bottom. The text keeps its length, so no offset in the file moves.
// False when no box was found or a new one would not fit.
bool SetExactMediaBox(QByteArray &pdf, QSizeF exactPt);

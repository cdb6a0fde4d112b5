// Drawings with a key colour made smaller without losing their thin lines:
// a freehand drawing is shown at a quarter of its pixels, and picking every
// fourth pixel would drop a line one pixel wide.
#pragma once

#include <QImage>
#include <QSize>

// The picture reduced to `to` (no larger than the picture), transparent
// where it has the key colour. Each result pixel covers a block of the
// picture, partly covered pixels included; it is the darkest pixel of the
// block that is not the key, or transparent when all of them are.
// Format_ARGB32.
QImage ReduceKeepingInk(const QImage &picture, QRgb key, QSize to);

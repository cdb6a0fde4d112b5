// The built-in picture of the check mark: a black tick on white, 42 x 41
// pixels, drawn with white as its key colour. It is the program's own and
// never read from a file.
#pragma once

#include <QImage>

QImage CheckMarkPicture();
